#pragma once
// Tree adapters. TacTreeViewWnd: the standard tree view, its background in the skin's colour
// and painted by the adapter. TacVirtualTreeWnd: trees of other vendors, reached only through
// their published properties and events by name: their explorer colours ("VETColors"), their
// info column and header colours, and the header's columns painted from the skin by handlers
// the adapter assigns to the tree's header draw events.
#include <optional>

#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Events.h"
#include "skin/adapters/EditWnd.h"

namespace gui {
class TCanvas;
}

namespace skin {

class TacTreeViewWnd : public TacEditWnd {
public:
  using TacEditWnd::TacEditWnd;
  ~TacTreeViewWnd() override;

  void SaveOwnParams() override;
  void RestoreOwnParams() override;
  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;

  // The tree's background colour before skinning.
  win::COLORREF SavedBkColor = win::COLORREF(-1);

private:
  void WMEraseBkgnd(gui::TMessage& Message);
};

// The header paint elements of a virtual tree, as bits of a set.
inline constexpr int hpeBackground = 1, hpeDropMark = 2, hpeHeaderGlyph = 4, hpeSortGlyph = 8, hpeText = 16;
using THeaderPaintElements = int;

// What a virtual tree tells its header draw events about one column.
struct THeaderPaintInfo {
  gui::TCanvas* TargetCanvas = nullptr;
  // The column, with its published "Text" and "Options"; nil right of the last column.
  gui::TObject* Column = nullptr;
  gui::TRect PaintRectangle{};
  gui::TRect TextRectangle{};
  bool IsHoverIndex = false, IsDownIndex = false, IsEnabled = true;
  bool ShowHeaderGlyph = false, ShowSortGlyph = false, ShowRightBorder = false;
  int DropMark = 0;
  gui::TPoint GlyphPos{}, SortGlyphPos{};
};
using TAdvancedHeaderPaintEvent =
    gui::TEvent<void(gui::TObject* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;
using THeaderPaintQueryElementsEvent =
    gui::TEvent<void(gui::TObject* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;

class TacVirtualTreeWnd : public TacEditWnd {
public:
  using TacEditWnd::TacEditWnd;
  ~TacVirtualTreeWnd() override;

  void SaveOwnParams() override;
  void RestoreOwnParams() override;
  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;

  // The handler assigned to "OnAdvancedHeaderDraw".
  void PaintHeader(gui::TObject* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);
  // The handler assigned to "OnHeaderDrawQueryElements": background, drop mark, sort glyph, text.
  void QueryHeaderElements(gui::TObject* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements);

  // The tree's own values, each kept for as long as the tree has the property.
  std::optional<int64_t> SavedCompressedTextColor, SavedFileTextColor, SavedFolderTextColor;
  std::optional<bool> SavedOwnerDraw;
  std::optional<int64_t> SavedThemed, SavedPaintInfoColor, SavedHeaderColor, SavedHeaderFontColor;

private:
  void WMNCPaint(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  TAdvancedHeaderPaintEvent PaintHandler() { return TAdvancedHeaderPaintEvent::Bind(this, &TacVirtualTreeWnd::PaintHeader); }
  THeaderPaintQueryElementsEvent QueryHandler() {
    return THeaderPaintQueryElementsEvent::Bind(this, &TacVirtualTreeWnd::QueryHeaderElements);
  }
};

}  // namespace skin
