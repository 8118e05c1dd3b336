#pragma once
// Two small services of the skin engine: the glyph of one class-library tool button painted
// into the button's off-screen image, and the window classes that the dialog hook never
// gives a skin provider.
#include <cstdint>

#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/Set.h"

namespace gui {
class TBitmap;
class TCustomImageList;
class TStringList;
}  // namespace gui

namespace skin {

// A tool button's custom-draw state.
enum TCustomDrawStateFlag : uint8_t {
  cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot, cdsMarked, cdsIndeterminate
};
using TCustomDrawState = gui::TSet<TCustomDrawStateFlag, 16>;

// What the painter reads of a tool bar and one of its buttons.
struct TToolButtonGlyphInfo {
  bool ListLayout = false;  // captions beside the images
  bool ShowCaptions = false;
  gui::TCustomImageList* Images = nullptr;
  gui::TCustomImageList* HotImages = nullptr;
  int ButtonWidth = 0, ButtonHeight = 0;
  int ImageIndex = -1;
  bool DropDown = false;  // the button has the drop-down style
};

// 0 (normal) for an empty state or one that is only disabled, 2 (pressed) when selected or
// checked, 1 (hot) otherwise.
int ToolButtonGlyphState(TCustomDrawState State);
// Where the glyph goes in the button: centred (8 pixels further left on a drop-down button,
// above the caption when captions show), at the left in list layout; one pixel right and down
// when pressed. CaptionHeight is the text height of "A" in the tool bar's font.
gui::TRect ToolButtonGlyphRect(const TToolButtonGlyphInfo& Button, int GlyphState, int CaptionHeight);
// The hot list for a state other than normal when it holds the button's image, else the
// normal list.
gui::TCustomImageList* ToolButtonGlyphList(const TToolButtonGlyphInfo& Button, int GlyphState);
// Paints the button's glyph into Target (the button's image, its canvas font the tool bar's).
// Nothing without an image list or for an image the list does not hold.
void PaintToolButtonGlyph(const TToolButtonGlyphInfo& Button, TCustomDrawState State, gui::TBitmap* Target);

// Sorted, holding "TApplication" and "TfcPopup" from the module's start-up to its shutdown;
// nil outside.
gui::TStringList* HookSkipClasses();

extern const gui::TModule ToolButtonGlyphsModule;

}  // namespace skin
