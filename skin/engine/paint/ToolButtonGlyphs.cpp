/*
 * Paints the image of a tool button and keeps a list of window class names. The draw state is
 * first reduced to a glyph state, which selects the image list and shifts the position. Alpha
 * image lists are then drawn straight into the target, others by way of a temporary bitmap with a
 * key colour.
 */
#include "skin/engine/paint/ToolButtonGlyphs.h"

#include <memory>

#include "graphics/AlphaImageList.h"
#include "graphics/Blending.h"
#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/StringList.h"

namespace skin {

// Disabled counts only when it is the sole flag: together with checked the result is 2, together
// with focused it is 1.
int ToolButtonGlyphState(TCustomDrawState State) {
  if (State.Empty() || State == TCustomDrawState{cdsDisabled}) return 0;
  if (State.Contains(cdsSelected) || State.Contains(cdsChecked)) return 2;
  return 1;
}

// The size comes from the normal list even when the hot one is drawn. A 16 x 16 image in a 40 x 40
// button without captions lands at (13, 12), with a drop-down at (5, 12).
gui::TRect ToolButtonGlyphRect(const TToolButtonGlyphInfo& Button, int GlyphState, int CaptionHeight) {
  const int iw = Button.Images ? Button.Images->Width() : 0, ih = Button.Images ? Button.Images->Height() : 0;
  int left, top;
  if (Button.ListLayout) {
    left = 5;
    top = (Button.ButtonHeight - ih) / 2;
  } else {
    left = (Button.ButtonWidth - iw) / 2 + 1 - (Button.DropDown ? 8 : 0);
    top = (Button.ButtonHeight - ih - (Button.ShowCaptions ? CaptionHeight + 3 : 0)) / 2;
  }
  if (GlyphState == 2) ++left, ++top;
  return gui::Rect(left, top, left + iw, top + ih);
}

gui::TCustomImageList* ToolButtonGlyphList(const TToolButtonGlyphInfo& Button, int GlyphState) {
  if (GlyphState != 0 && Button.HotImages && Button.HotImages->Count() > Button.ImageIndex) return Button.HotImages;
  return Button.Images;
}

void PaintToolButtonGlyph(const TToolButtonGlyphInfo& Button, TCustomDrawState State, gui::TBitmap* Target) {
  const int glyphState = ToolButtonGlyphState(State);
  gui::TCustomImageList* list = ToolButtonGlyphList(Button, glyphState);
  // The normal list is required even if the hot one is drawn, since position and key colour are
  // taken from it.
  if (!Target || !Button.Images || !list || Button.ImageIndex < 0 || Button.ImageIndex >= list->Count()) return;
  const gui::TRect r = ToolButtonGlyphRect(Button, glyphState, Target->Canvas()->TextHeight("A"));
  // Hot is tested before checked here, so a button that is both passes 1, while its rectangle is
  // already shifted for state 2.
  if (dynamic_cast<graphics::TsAlphaImageList*>(list)) {
    // One state: the whole image in every state.
    const int passed = State.Contains(cdsHot) ? 1 : State.Contains(cdsChecked) ? 2 : 0;
    gui::TSize size{};
    graphics::DrawStateGlyph(list, Target, r.left, r.top, Button.ImageIndex, 0, gui::clNone, passed, 1, false, size);
    return;
  }
  const gui::TColor back = Button.Images->BkColor();
  const gui::TColor key = back == gui::clNone ? 0xFF00FF : gui::ColorToRGB(back);
  auto image = graphics::MakeBitmap32(list->Width(), list->Height());
  // The fill must come before the drawing: pixels the image leaves untouched keep the key colour
  // and are skipped when pasting.
  graphics::FillDCRect(image->Canvas()->Handle(), gui::Rect(0, 0, list->Width(), list->Height()), key);
  list->Draw(image->Canvas(), 0, 0, Button.ImageIndex);
  graphics::PasteSkippingKey(Target, image.get(), r.left, r.top, key);
}

namespace {

// Counts the initialisations not yet matched by a finalisation; the list exists while it is above
// 0.
int ModuleUsers = 0;
std::unique_ptr<gui::TStringList> SkipClasses;

void InitializeToolButtonGlyphs() {
  if (ModuleUsers++ > 0) return;
  SkipClasses = std::make_unique<gui::TStringList>();
  SkipClasses->SetSorted(true);
  SkipClasses->Add("TApplication");
  SkipClasses->Add("TfcPopup");
}

void FinalizeToolButtonGlyphs() {
  // Testing for 0 first keeps a surplus call from taking the count below zero.
  if (ModuleUsers == 0 || --ModuleUsers > 0) return;
  SkipClasses.reset();
}

}  // namespace

// The module keeps ownership, so the pointer must not be deleted or used after the last
// finalisation.
gui::TStringList* HookSkipClasses() { return SkipClasses.get(); }

const gui::TModule ToolButtonGlyphsModule{"ToolButtonGlyphs", InitializeToolButtonGlyphs, FinalizeToolButtonGlyphs};

}  // namespace skin
