/*
 * Owns the one shared glyph list: InitializeGlyphList fills it from resources, GlyphList lends out
 * the pointer without giving up ownership, and FinalizeGlyphList destroys it, which leaves earlier
 * borrowed pointers dangling.
 */
#include "graphics/GlyphList.h"

#include <memory>

#include "graphics/AlphaImageList.h"
#include "platform/gui/rtl/Resources.h"

extern const gui::TResourceModule QuorvexGraphicsResources;

namespace graphics {
namespace {
std::unique_ptr<TsAlphaImageList> List;
}

TsAlphaImageList* GlyphList() { return List.get(); }

void InitializeGlyphList() {
  const win::HINSTANCE module = gui::RegisterResourceModule(QuorvexGraphicsResources);
  auto list = std::make_unique<TsAlphaImageList>(nullptr);
  list->SetWidth(48);
  list->SetHeight(16);
  for (const char* name : GlyphResourceNames) {
    gui::TResourceStream stream(module, name, gui::RT_RCDATA);
    TsImgListItem* item = list->Items()->Add();
    item->SetImageFormat(ifPNG);
    item->SetPixelFormat(gui::pf32bit);
    item->ImgData().LoadFromStream(stream);
  }
  list->GenerateIcons();
  // Stored only once complete, so an exception while loading leaves List as it was.
  List = std::move(list);
}

void FinalizeGlyphList() { List.reset(); }

}  // namespace graphics
