#pragma once
// TBriskCollectionItem: what items, groups and columns share — the 16-bit State word with
// one permission-checked setter per flag, the caller's Data and data interface, the display
// rectangle, the index and visible index, and the link to the collection and the control.
//
// State-change protocol of the flag setters (Bold, Checked, Enabled, Focused, Hot, Selected,
// Visible): an unchanged value does nothing; while the object is being destroyed every
// request clears the flag without asking; otherwise the CanChange… query may refuse; True
// sets the flag and calls …Set, False clears it and calls …Cleared.
#include <cstdint>
#include <memory>
#include <string>

#include "listview/BriskCollection.h"
#include "listview/PaintInfo.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/com/ComPtr.h"

namespace gui {
class TStream;
class TCanvas;
class TCustomImageList;
}  // namespace gui

namespace lv {

class TBriskAlphaBlender;
struct TBriskRectArrayObject;

// Flags of the State word; the streamed ones are part of the stream format.
enum : uint16_t {
  esosChecked = 0x0001,
  esosCheckPressed = 0x0002,
  esosCheckHot = 0x0004,
  esosClicking = 0x0008,
  esosCut = 0x0010,
  esosDestroying = 0x0020,
  esosHighlighted = 0x0040,
  esosEnabled = 0x0080,
  esosFocused = 0x0100,
  esosInitialized = 0x0200,
  esosSelected = 0x0400,
  esosVisible = 0x0800,
  esosHot = 0x1000,
  esosBold = 0x2000,
  esosDropMarked = 0x4000,
  esosGhosted = 0x8000,
};
inline constexpr uint16_t StreamedStateMask = 0x2C81;

// A data source makes the object repaint, or drops its link to the source, through this.
struct IBriskItemNotify : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("e4f0d3de-b2bd-4ec0-b24b-8a9b85b23a63");
  virtual void InvalidateItem(bool ImmediateUpdate) = 0;
  virtual void UnRegister() = 0;  // clears the object's data interface
};

// A data interface that wants to know which objects it is attached to.
struct IBriskDataHook : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("F10150F9-17E3-43B6-8C05-33283FF1B14E");
  virtual void Attached(IBriskItemNotify* Item) = 0;
  virtual void Detached(IBriskItemNotify* Item) = 0;
};

class TBriskCollectionItem : public TBriskPersistent, public IBriskItemNotify {
  QUORVEX_CLASS(TBriskCollectionItem, TBriskPersistent)

public:
  using TCreateArg = TBriskCollection*;
  // CreateOwned: visible and enabled, visible index -1.
  explicit TBriskCollectionItem(TBriskCollection* ACollection);
  ~TBriskCollectionItem() override;
  // How collections free their objects: BeforeDestruction while the whole object still
  // answers its virtual operations, then the destructors.
  void Free();

  TBriskCollection* Collection() const { return FCollection; }
  TCustomBriskListview* OwnerListview() const { return FCollection ? FCollection->OwnerListview() : nullptr; }

  uint16_t State() const { return FState; }
  bool Bold() const { return FState & esosBold; }
  bool Checked() const { return GetChecked(); }
  bool CheckHot() const { return FState & esosCheckHot; }
  bool CheckPressed() const { return FState & esosCheckPressed; }
  bool Clicking() const { return FState & esosClicking; }
  bool Cut() const { return FState & esosCut; }
  bool Destroying() const { return FState & esosDestroying; }
  bool DropMarked() const { return FState & esosDropMarked; }
  bool Enabled() const { return FState & esosEnabled; }
  bool Focused() const { return FState & esosFocused; }
  bool Ghosted() const { return FState & esosGhosted; }
  bool Highlighted() const { return FState & esosHighlighted; }
  bool Hot() const { return FState & esosHot; }
  bool Initialized() const { return FState & esosInitialized; }
  bool Selected() const { return FState & esosSelected; }
  bool Visible() const { return FState & esosVisible; }

  void SetBold(bool Value);
  virtual void SetChecked(bool Value);
  void SetEnabled(bool Value);
  void SetFocused(bool Value);
  void SetHot(bool Value, gui::TPoint MousePos = {});
  void SetSelected(bool Value);
  void SetVisible(bool Value);
  void SetGhosted(bool Value);
  void SetCut(bool Value);
  void SetCheckHot(bool Value);
  virtual void SetInitialized(bool Value);
  // The flags the control sets itself (pressed check box, clicking, highlight, drop mark).
  void SetControlFlag(uint16_t Flag, bool Value);

  gui::TObject* Data() const { return FData; }
  virtual void SetData(gui::TObject* Value) { FData = Value; }
  win::IUnknown* DataInf() const { return FDataInf.Get(); }
  // Detaches from the old data interface and attaches to the new one (IBriskDataHook).
  void SetDataInf(win::IUnknown* Value);

  const gui::TRect& DisplayRect() const { return FDisplayRect; }
  void SetDisplayRect(const gui::TRect& Value) { FDisplayRect = Value; }
  // Asks the cache for the fields a layout pass reads and writes: the state, the visible
  // index, the cell and what a descendant places right after it.
  void PrefetchPlacement() const {
    __builtin_prefetch(&FState, 1);
    __builtin_prefetch(&FDisplayRect + 1, 1);
  }
  int VisibleIndex() const { return FVisibleIndex; }
  void SetVisibleIndex(int Value) { FVisibleIndex = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  int Index() const { return GetIndex(); }
  // The cached index, set by the collection's re-index.
  void SetIndexCache(int Value) { FIndex = Value; }
  win::IUnknown* Accessible() const { return FAccessible.Get(); }

  // The object's own paint settings (owned when Owned), nil for the control's default.
  TBriskPaintInfoBasic* OwnPaintInfo() const { return FOwnPaintInfo; }
  void SetOwnPaintInfo(TBriskPaintInfoBasic* Value, bool Owned);
  // The own paint info when set, else the control's default for this kind of object.
  TBriskPaintInfoBasic* PaintInfo() const;
  gui::TAlignment Alignment() const;
  int CaptionIndent() const;
  int CheckExtent() const;
  uint8_t CheckKind() const;
  int CheckSpacing() const;
  bool FlatCheck() const;
  gui::TColor FrameColor() const;
  int FrameWidth() const;
  int ImageIndent() const;
  TCommonVAlignment VAlignment() const;

  std::u16string Caption() const { return GetCaption(); }
  void SetCaption(const std::u16string& Value) { SetCaptions(0, Value); }
  int ImageIndex() const { return GetImageIndexes(0); }
  void SetImageIndex(int Value) { SetImageIndexes(0, Value); }
  int ImageOverlayIndex() const { return GetImageOverlayIndexes(0); }
  void SetImageOverlayIndex(int Value) { SetImageOverlayIndexes(0, Value); }

  virtual bool AllowDrag(gui::TPoint) { return true; }
  virtual gui::TCustomImageList* GetDefaultImageList(int ImageSize) const;
  virtual bool GetChecked() const { return FState & esosChecked; }
  // The caption, or the class name when the caption is empty.
  virtual std::u16string GetDisplayName() const;
  virtual std::u16string GetCaption() const { return GetCaptions(0); }
  virtual std::u16string GetCaptions(int Column) const = 0;
  virtual void SetCaptions(int Column, const std::u16string& Value) = 0;
  virtual int GetImageIndexes(int Column) const = 0;
  virtual void SetImageIndexes(int Column, int Value) = 0;
  virtual int GetImageOverlayIndexes(int Column) const = 0;
  virtual void SetImageOverlayIndexes(int Column, int Value) = 0;
  virtual gui::TCustomImageList* GetImageList(int Column, int ImageSize) const = 0;
  virtual int GetIndex() const;
  virtual int GetDetailCount() const = 0;
  virtual void SetDetailCount(int Value) = 0;
  virtual int GetDetails(int Line) const = 0;
  virtual void SetDetails(int Line, int Value) = 0;
  virtual void ImageDraw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                         TBriskAlphaBlender* AlphaBlender) = 0;
  virtual void ImageDrawGetSize(int Column, int& Width, int& Height) = 0;
  virtual void ImageDrawIsCustom(int Column, bool& IsCustom) = 0;
  virtual void ThumbnailDraw(gui::TCanvas* Canvas, const gui::TRect& Rect, TBriskAlphaBlender* AlphaBlender,
                             bool& DoDefault) = 0;
  virtual bool CaptionHitTest(gui::TPoint Point) = 0;
  virtual bool SelectionHitRect(const gui::TRect& Rect, bool ImageOnly) = 0;
  virtual bool SelectionHitPoint(gui::TPoint Point, bool ImageOnly) = 0;
  // Repaints the object's part of the window; nothing inside an update or without a window.
  void InvalidateItem(bool ImmediateUpdate) override;
  virtual void MakeVisible(int /*Position*/) {}
  // The record: its head, then what descendants add. Reading applies the stored flags
  // through their setters (Selected, Enabled, Visible, Checked, Bold), so permission events
  // and notifications run, and sets Version to the record's own.
  virtual void ReadFromStream(gui::TStream& Stream, int& Version);
  virtual void WriteToStream(gui::TStream& Stream, int Version);
  // The version of the record the object was read from; 0 for an object not read.
  int StreamVersion() const { return FStreamVersion; }

  // The object is not reference counted.
  win::HRESULT QueryInterface(win::REFIID, void** Object) override;
  using IBriskItemNotify::QueryInterface;
  win::ULONG AddRef() override { return win::ULONG(-1); }
  win::ULONG Release() override { return win::ULONG(-1); }
  void UnRegister() override { FDataInf = nullptr; }

protected:
  // Marks the object destroying, detaches the data interface, drops the hot-tracking
  // object's references to it and tells Freeing. Descendants set Destroying, do their own
  // clean-up and then call the inherited one.
  virtual void BeforeDestruction();

  virtual bool CanChangeBold(bool NewValue) = 0;
  virtual bool CanChangeCheck(bool NewValue) = 0;
  virtual bool CanChangeEnable(bool NewValue) = 0;
  virtual bool CanChangeFocus(bool NewValue) = 0;
  virtual bool CanChangeHot(bool NewValue) = 0;
  virtual bool CanChangeSelection(bool NewValue) = 0;
  virtual bool CanChangeVisibility(bool NewValue) = 0;
  virtual TBriskPaintInfoBasic* GetDefaultPaintInfo() const = 0;
  virtual void Freeing() = 0;
  virtual void BoldSet() = 0;
  virtual void CheckSet() = 0;
  virtual void EnableSet() = 0;
  virtual void FocusSet() = 0;
  virtual void GhostedSet() = 0;
  virtual void HighlightSet() = 0;
  virtual void HotSet(gui::TPoint MousePos) = 0;
  virtual void SelectionSet() = 0;
  virtual void VisibilitySet() = 0;
  virtual void BoldCleared() = 0;
  virtual void GhostedCleared() = 0;
  virtual void HotCleared() = 0;
  virtual void Initialize() = 0;
  virtual void CheckCleared() = 0;
  virtual void EnableCleared() = 0;
  virtual void FocusCleared() = 0;
  virtual void HighlightCleared() = 0;
  virtual void SelectionCleared() = 0;
  virtual void VisibilityCleared() = 0;

  // For the descendants' notifications: set or clear a flag without the protocol.
  void Include(uint16_t Flag) { FState |= Flag; }
  void Exclude(uint16_t Flag) { FState = uint16_t(FState & ~Flag); }
  const gui::TPersistent* GetOwner() const override { return FCollection; }
  // Makes the object's accessibility object of Class when the control wants them.
  void CreateAccessible(gui::TClass Class);
  int CachedIndex() const { return FIndex; }

private:
  // One flag through the protocol: Set and Cleared are the notifications.
  using TCanChange = bool (TBriskCollectionItem::*)(bool);
  using TNotify = void (TBriskCollectionItem::*)();
  bool MayChange(uint16_t Flag, bool Value, TCanChange CanChange);
  void ApplyFlag(uint16_t Flag, bool Value, TNotify Set, TNotify Cleared);
  // Focus and selection go before disabling or hiding.
  void Unfocus();

  win::ComPtr<win::IUnknown> FAccessible;
  TBriskCollection* FCollection;
  gui::TObject* FData = nullptr;
  win::ComPtr<win::IUnknown> FDataInf;
  TBriskPaintInfoBasic* FOwnPaintInfo = nullptr;
  int FIndex = -1;
  int FStreamVersion = 0;
  int FTag = 0;
  bool FOwnsPaintInfo = false;
  // Last and together, so that a layout pass over many items touches one cache line of each
  // (an item's visible index in its group follows).
  uint16_t FState = 0;
  int FVisibleIndex = -1;
  gui::TRect FDisplayRect{};
};

}  // namespace lv
