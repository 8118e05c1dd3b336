#pragma once
// Menus: TMenuItem trees stored with a form, shown as a form's menu bar (TMainMenu) or as a
// pop-up menu (TPopupMenu). Each item with children owns the system menu they are shown in;
// choosing an item runs its OnClick.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/OwnerDraw.h"

namespace gui {

// A key with Shift, Ctrl and Alt in the high bits.
using TShortCut = uint16_t;
inline constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(win::WORD Key, TShiftState Shift);
// "Ctrl+S", "Shift+F1"; empty for no shortcut.
std::string ShortCutToText(TShortCut ShortCut);
// The shortcut a text names (modifiers and key case ignored); scNone when it names none.
TShortCut TextToShortCut(std::string_view Text);

QUORVEX_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
QUORVEX_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
QUORVEX_ENUM(TMenuAnimations, maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone)
using TMenuAnimation = TSet<TMenuAnimations, 8>;
enum TOwnerDrawStateFlag : uint8_t {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag, 16>;
enum TFindItemKind : uint8_t { fkCommand, fkHandle, fkShortCut };

using TMenuMeasureItemEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

class TMenu;

class TMenuItem : public TComponent {
  QUORVEX_CLASS(TMenuItem, TComponent)

public:
  explicit TMenuItem(TComponent* AOwner = nullptr);
  // Frees the sub-items too.
  ~TMenuItem() override;

  int Count() const { return int(FItems.size()); }
  // EListError for a bad index.
  TMenuItem* Items(int Index) const;
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  // EMenuError "Menu inserted twice" for an item that has a parent already.
  void Insert(int Index, TMenuItem* Item);
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item with this caption ('&' ignored, case ignored), or null.
  TMenuItem* Find(std::string_view ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  void SetMenuIndex(int Value);
  TMenu* GetParentMenu() const;
  bool IsLine() const { return FCaption == "-"; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value);
  bool Checked() const { return FChecked; }
  // A checked radio item unchecks the others of its group.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string_view Value) { FHint = Value; }
  // The image beside the caption: Bitmap when it is not empty, else image ImageIndex of
  // ImageList(). An item with an image is drawn by the item itself.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(const TBitmap* Value) { FBitmap->Assign(Value); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The images of the sub-items (over the menu's Images).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  // The nearest parent's SubMenuImages, else the menu's Images; null when there are none.
  TCustomImageList* ImageList() const;

  // The system menu of the sub-items, made when first asked for.
  win::HMENU Handle();
  // The id WM_COMMAND carries when the item is chosen.
  win::UINT Command() const { return FCommand; }
  virtual void Click();
  // The owner-drawn item's size and drawing (the events, or a plain item like the system's).
  void MeasureItem(win::MEASUREITEMSTRUCT* Item);
  void DrawItem(const win::DRAWITEMSTRUCT* Item);

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  QUORVEX_PUBLISHED_DECL

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TMenu;
  friend class TMainMenu;
  // Shows a change: the menu the item is in is rebuilt, and the menu told.
  void Changed();
  void RebuildHandle();
  // The visible items as the menu shows them: on a root with a menu merged into it, the
  // merged menu's items replace those of their GroupIndex and go in GroupIndex order.
  std::vector<TMenuItem*> ShownItems() const;
  void AppendTo(win::HMENU Menu);
  bool IsOwnerDrawn() const;
  bool HasImage() const;
  TSize ImageSize() const;
  // The parent menu reads right to left (only where the system's locale does).
  bool RightToLeft() const;

  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  TMenuItem* FMerged = nullptr;  // a root: the root of the menu merged into this one
  std::unique_ptr<TBitmap> FBitmap;
  TCustomImageList* FSubMenuImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  int FImageIndex = -1;
  win::HMENU FHandle = nullptr;
  win::UINT FCommand = 0;
  std::string FCaption;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  uint8_t FGroupIndex = 0;
  TShortCut FShortCut = scNone;
  TMenuBreak FBreak = mbNone;
};

QUORVEX_EXCEPTION(EMenuError, Exception);

class TMenu : public TComponent {
  QUORVEX_CLASS(TMenu, TComponent)

public:
  explicit TMenu(TComponent* AOwner = nullptr);
  ~TMenu() override;

  // The root item; the menu's items are its sub-items.
  TMenuItem* Items() const { return FItems.get(); }
  virtual win::HMENU Handle() { return FItems->Handle(); }
  win::HWND WindowHandle() const { return FWindowHandle; }
  virtual void SetWindowHandle(win::HWND Value) { FWindowHandle = Value; }
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // The images of the items (ImageIndex); a parent item's SubMenuImages go first.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // Reading order; right to left takes effect only where SysLocale.MiddleEast.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  // An item by its command, by the HMENU of its sub-items, or by its shortcut; null when none.
  TMenuItem* FindItem(uintptr_t Value, TFindItemKind Kind) const;
  // Clicks the item of a command (WM_COMMAND); false when it is none of this menu's.
  bool DispatchCommand(win::WORD ACommand);
  // Clicks the item whose sub-menu is about to show (WM_INITMENUPOPUP).
  bool DispatchPopup(win::HMENU AHandle);
  // A key message that is an enabled item's shortcut clicks the item.
  bool IsShortCut(TMessage& Message);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  TNotifyEvent OnChange;

protected:
  friend class TMenuItem;
  virtual void MenuChanged(TMenuItem* Source);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  QUORVEX_PUBLISHED_DECL

private:
  // Every level's items are made again (their type, images or order changed).
  void RebuildAll();

  std::unique_ptr<TMenuItem> FItems;
  win::HWND FWindowHandle = nullptr;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FOwnerDraw = false;
};

// A form's menu bar.
class TMainMenu : public TMenu {
  QUORVEX_CLASS(TMainMenu, TMenu)

public:
  using TMenu::TMenu;
  ~TMainMenu() override;
  // Shows the bar in that window (null: nowhere).
  void SetWindowHandle(win::HWND Value) override;
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }
  // Shows Menu's top items in this bar (see TMenuItem's GroupIndex); its items are found and
  // clicked through this menu until Unmerge (or until it is freed). One menu at a time.
  void Merge(TMainMenu* Menu);
  void Unmerge(TMainMenu* Menu);
  TMainMenu* Merged() const { return FMergedMenu; }

protected:
  void MenuChanged(TMenuItem* Source) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  QUORVEX_PUBLISHED_DECL

private:
  bool FAutoMerge = false;
  TMainMenu* FMergedMenu = nullptr;
};

// A menu shown where asked (Popup), or by a control's context menu (its PopupMenu).
class TPopupMenu : public TMenu {
  QUORVEX_CLASS(TPopupMenu, TMenu)

public:
  explicit TPopupMenu(TComponent* AOwner = nullptr);
  ~TPopupMenu() override;

  // Runs the menu at a screen point until an item is chosen (its OnClick runs) or not.
  virtual void Popup(int X, int Y);
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The control whose context menu it was.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  // How the menu unfolds when it opens (maNone: at once); asked of the system with Popup.
  TMenuAnimation MenuAnimation() const { return FMenuAnimation; }
  void SetMenuAnimation(TMenuAnimation Value) { FMenuAnimation = Value; }
  // The TrackPopupMenu flags Popup uses.
  win::UINT TrackFlags() const;

  TNotifyEvent OnPopup;

  QUORVEX_PUBLISHED_DECL

private:
  TMenuAnimation FMenuAnimation;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
};

}  // namespace gui
