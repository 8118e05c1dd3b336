/*
 * Creates four empty bitmaps up front and fills each on first request; callers get borrowed
 * pointers.
 */
#include "listview/Glyphs.h"

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Resources.h"

namespace lv {

TBriskGlyphs::TBriskGlyphs()
    : FExpanded(std::make_unique<gui::TBitmap>()),
      FCollapsed(std::make_unique<gui::TBitmap>()),
      FSortUp(std::make_unique<gui::TBitmap>()),
      FSortDown(std::make_unique<gui::TBitmap>()) {}

// Defined here because unique_ptr needs the complete TBitmap, which the header only
// forward-declares.
TBriskGlyphs::~TBriskGlyphs() = default;

gui::TBitmap* TBriskGlyphs::Loaded(const std::unique_ptr<gui::TBitmap>& Bitmap, std::string_view Name) {
  // A load that leaves the bitmap empty is tried again on the next call.
  if (Bitmap->Empty()) {
    Bitmap->SetTransparent(true);
    Bitmap->SetTransparentColor(gui::TColor(0xFF00FF));
    Bitmap->LoadFromResourceName(gui::HInstance, Name);
  }
  return Bitmap.get();
}

}  // namespace lv
