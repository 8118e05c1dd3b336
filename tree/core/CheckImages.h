#pragma once
// The shared check image lists: strips of 25 images from the module's bitmap resources and
// two sets drawn by the system, all masked. Image layout: 0 empty, 1-8 radio buttons, 9-20
// check boxes, 21-24 push buttons, each group normal, hot, pressed, disabled.
#include <string_view>

#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Colors.h"
#include "tree/TreeTypes.h"

namespace vt {

// Fills the list from the bitmap strip ResourceName of the tree's module: square images as
// high as the strip (width div height of them), masked by the strip's top-left colour; with
// MapColors white, silver and grey follow the desktop colours. A missing or empty strip fails
// the assertion naming it.
void LoadImageStrip(gui::TCustomImageList* ImageList, std::string_view ResourceName, bool MapColors);
// A set drawn with the system's frame controls, (menu check size + 3) square, on white.
void CreateSystemCheckImageSet(gui::TCustomImageList*& List, gui::TColorDepth Depth, bool Flat);
// The list for a kind of check images; nullptr for ckCustom (the tree then uses its own).
gui::TCustomImageList* CheckImageListFor(TCheckImageKind Kind);
// A colour as the image-list functions take it: clNone is CLR_NONE, clDefault CLR_DEFAULT,
// any other colour its RGB value.
win::COLORREF ColorForImageList(gui::TColor Color);

}  // namespace vt
