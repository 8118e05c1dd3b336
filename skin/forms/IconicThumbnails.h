#pragma once
// The taskbar thumbnail and the live preview of a skinned form: the form skinning hands the
// window manager its own pictures of the form (the form image, or the picture the minimise
// animation saved), because the window's own pixels lack the skinned frame.
#include "platform/win/Types.h"
#include "skin/engine/paint/IconicBitmaps.h"

namespace skin {

class TsSkinProvider;

// The thumbnail fitted into MaxWidth x MaxHeight keeping the picture's aspect; false on older
// systems, for a maximum of 0, without the window manager's function or a picture, or when
// the window manager refused it.
bool SendFormThumbnail(win::HWND Wnd, TsSkinProvider& Provider, int MaxWidth, int MaxHeight);
// The live preview at full size; true only when the window manager took it.
bool SendFormLivePreview(win::HWND Wnd, TsSkinProvider& Provider);

}  // namespace skin
