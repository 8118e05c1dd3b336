#pragma once
// Skinned menus: main-menu bars, pop-up menus and system menus of the class library drawn from
// the skin. The menus stay the system's; their items become owner-drawn with handlers of this
// object, which measure items with the skin's metrics and draw each one into an image over a
// cached picture of the whole pop-up's skinned background. That picture also gives the pop-up
// window its frame and its region (rounded corners cut out).
//
// Item kinds by caption: "-" is a divider, a caption that begins and ends with "-" ("-Tools-")
// is a heading shown as "Tools", every other item is a normal one.
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace gui {
class TBitmap;
class TCanvas;
class TFont;
}  // namespace gui

namespace skin {

class TsSkinManager;

enum TsMenuItemType : uint8_t { smCaption, smDivider, smNormal, smTopLine };
using TsMenuManagerDrawItemEvent = gui::TEvent<void(gui::TObject* Sender, gui::TCanvas* ACanvas, gui::TRect ARect,
                                                    gui::TOwnerDrawState State, TsMenuItemType ItemType)>;

// The picture of one pop-up level's skinned background, as big as the pop-up window.
struct TMenuBgRecord {
  gui::TMenuItem* FirstItem = nullptr;  // the level's first item: the key
  std::unique_ptr<gui::TBitmap> Image;
  win::HWND Window = nullptr;  // the pop-up window, when known
  bool ExtraLine = false;
};

// Frees every cached background (a pop-up window was destroyed, the form's menus changed).
void ClearMenuCache();
// Drops the background of the level whose first item is being freed.
void ForgetMenuBg(const gui::TMenuItem* FirstItem);
inline void ClearMenuCacheAll() { ClearMenuCache(); }

// Set by every measuring of a skinned pop-up item; cleared when a pop-up opens or closes.
inline bool SkinnedMenuMeasured = false;
// The font menus are measured and drawn with; nil means the screen's menu font.
inline gui::TFont* CustomMenuFont = nullptr;
// Margin + glyph width + Spacing of the last built background: the strip behind the glyphs.
inline int IconLineWidth = 0;

// Messages the drawing posts to the application window when it cannot find the pop-up window
// of an item (lParam the item), and that give a known window (lParam) its region.
inline constexpr win::UINT WM_MENUITEMREGION = 0xBCB3, WM_MENUWINDOWREGION = 0xBCB4;

// The MDI parent shows its active child's icon in its menu line: the child is maximised and has
// a system menu and an icon (its own or the application's).
bool MdiChildIconVisible();

class TsSkinableMenus : public gui::TPersistent {
  QUORVEX_CLASS(TsSkinableMenus, gui::TPersistent)

public:
  explicit TsSkinableMenus(TsSkinManager* Owner);
  ~TsSkinableMenus() override;

  int Margin() const { return FMargin; }
  void SetMargin(int Value) { FMargin = Value; }
  gui::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(gui::TAlignment Value) { FAlignment = Value; }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value) { FBevelWidth = Value; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value; }
  gui::TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(gui::TFont* Value);
  // The width of the skin's pop-up border (its "MAINMENU" border image), worked out once per
  // skin; a negative value asks for it again.
  int GetSkinBorderWidth();
  int SkinBorderWidth() const { return FSkinBorderWidth; }
  void SetSkinBorderWidth(int Value) { FSkinBorderWidth = Value; }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value) { FSpacing = Value; }
  TsMenuManagerDrawItemEvent OnDrawItem;

  // Switching on and off. SyncActive follows the manager's skin; SetActive hooks or unhooks
  // every menu of the application's components.
  bool Active() const { return FActive; }
  void SyncActive();
  void UpdateActive(bool Value);
  void SetActive(bool Value);
  // The bar items of a main menu. Hooking keeps the program's own draw and measure handlers
  // aside and unhooking gives them back.
  void HookMainMenu(gui::TMainMenu* Menu, bool Value);
  // The pop-up items below Item, at every depth; a handler the program set stays.
  void HookSubItems(gui::TMenuItem* Item, bool Value);
  // A pop-up menu component: owner drawing, no animation, all its items.
  void HookMenuComponent(gui::TMenu* Menu, bool Value);
  // One item: a bar item of a main menu gets the bar handlers, others the pop-up ones.
  void HookItem(gui::TMenuItem* Item, bool Value);

  // The handlers items get.
  void MeasurePopupItem(gui::TObject* Sender, gui::TCanvas* ACanvas, int& Width, int& Height);
  void DrawPopupItem(gui::TObject* Sender, gui::TCanvas* ACanvas, gui::TRect ARect, gui::TOwnerDrawState State);
  void MeasureBarItem(gui::TObject* Sender, gui::TCanvas* ACanvas, int& Width, int& Height);
  void DrawBarItem(gui::TObject* Sender, gui::TCanvas* ACanvas, gui::TRect ARect, gui::TOwnerDrawState State);

  // Metrics.
  int ItemHeight(gui::TCanvas* Canvas, gui::TMenuItem* Item);
  // The tallest column of the item's level and the sum of its columns' widths.
  int PopupHeight(gui::TCanvas* Canvas, gui::TMenuItem* Item);
  int PopupWidth(gui::TCanvas* Canvas, gui::TMenuItem* Item);
  static bool IsCaptionItem(const gui::TMenuItem* Item);
  static bool IsTopMainMenuItem(const gui::TMenuItem* Item);
  // The extra line's width for the items of Item's level; 0 without an extra line.
  int ExtraLineWidthFor(gui::TMenuItem* Item);

  // The cached background of Item's level, built at Width x Height when missing and Width is
  // not 0; without an item, the record of Window. Nil when there is none.
  TMenuBgRecord* FindMenuBg(gui::TMenuItem* Item, int Width, win::HWND Window, int Height);
  // Gives the pop-up window the region of its background picture (the corners the border
  // image leaves open cut out), once per drawn border.
  void SetPopupRegion(win::HWND Window, gui::TBitmap* Image);
  // The pop-up window showing Item's level (the window under the middle of the item).
  static win::HWND PopupWindowOfItem(gui::TMenuItem* Item);
  // Whether Item was posted for its window's region and is still alive; forgets it.
  bool TakePendingItem(gui::TMenuItem* Item);

  TsSkinManager* Owner() const { return FOwner; }

  QUORVEX_PUBLISHED_DECL

private:
  class TItemWatcher;
  struct TSavedBarHandlers {
    gui::TAdvancedMenuDrawItemEvent Draw;
    gui::TMenuMeasureItemEvent Measure;
  };

  struct TExtraLine {
    std::string Section = "EXTRALINE";
    std::string Caption;
    std::unique_ptr<gui::TBitmap> Glyph;
    bool Visible = false;
    bool Asking = false;  // the manager's event is running
  };

  // The extra line is wanted, the last answer shows it and the skin has its section.
  bool ExtraLineShown() const;
  TMenuBgRecord* BuildMenuBg(gui::TMenuItem* FirstItem, int Width, win::HWND Window, int Height);
  void PaintExtraLine(gui::TBitmap* Target, int Height);
  // Asks the manager's OnGetMenuExtraLineData for the level of FirstItem.
  void QueryExtraLine(gui::TMenuItem* FirstItem);
  // Tells this object when Item is freed.
  void Watch(gui::TMenuItem* Item);
  void HookBarItem(gui::TMenuItem* Item, bool Value);
  void HookPopupItem(gui::TMenuItem* Item, bool Value);
  void WalkComponents(gui::TComponent* Owner, bool Value);
  void DrawDivider(gui::TCanvas* Canvas, const gui::TRect& R, int X, gui::TBitmap* Bg);
  void DrawCaptionItem(gui::TCanvas* Canvas, const gui::TRect& R, int X, gui::TBitmap* Bg, gui::TMenuItem* Item);
  void DrawNormalItem(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& R, gui::TOwnerDrawState State,
                      int X, gui::TBitmap* Bg);
  // DrawNormalItem's steps.
  void FillColumnEnd(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& R, gui::TBitmap* Bg);
  gui::TSize DrawItemGlyph(gui::TMenuItem* Item, gui::TBitmap* Image, gui::TOwnerDrawState State, int X, bool Rtl,
                           bool Hot, int MenuItemSection);
  void DrawItemCaption(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& Image, gui::TOwnerDrawState State,
                       int GlyphWidth, int X, bool Rtl, bool Hot, int MenuItemSection);
  // The font items are measured and drawn with, bold for a default item.
  void SelectMenuFont(gui::TCanvas* Canvas, bool Bold) const;
  // An item's text in the section's colours; a skin without the section still shows it, in the
  // system's menu text colours.
  void WriteItemText(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, bool Hot, int Section,
                     win::UINT Format, const gui::TRect& R) const;

  TsSkinManager* FOwner;
  int FMargin = 2;
  gui::TAlignment FAlignment = gui::taLeftJustify;
  int FBevelWidth = 0;
  int FBorderWidth = 3;
  std::unique_ptr<gui::TFont> FCaptionFont;
  int FSkinBorderWidth = -1;
  int FSpacing = 8;
  bool FActive = false;
  bool FDrawingBorder = false;
  // The corners of the last built background that the pop-up region leaves out.
  std::vector<gui::TRect> FOuterRects;
  std::map<gui::TMenuItem*, TSavedBarHandlers> FSavedBarHandlers;
  std::set<gui::TMenuItem*> FPendingItems;
  // Pop-up menu components hooked one by one (a control's menu as it is asked for): they are
  // unhooked when this object goes, wherever their owner is.
  std::set<gui::TMenu*> FHookedMenus;
  std::unique_ptr<TItemWatcher> FWatcher;
  TExtraLine FExtraLine;
};

}  // namespace skin
