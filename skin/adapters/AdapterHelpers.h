#pragma once
// Routines the adapters share besides geometry: rebuilding an adapter's background cache,
// and whether a skin data's look changes with its state.
#include "platform/win/Types.h"

namespace skin {

class TsCommonData;

// Rebuilds the skin data's cache for the window when its background changed: the section
// over what lies beneath the window (in DialogMode, with a skin that has a border colour, a
// window-coloured box framed in it), then, for a disabled owner control, the disabled look
// the window asks for with SMC_GETDISABLEDKIND (1 blended, 2 grey). Without a parent, or when
// the window's place cannot be read, the cache stays unpainted and the flag set.
void UpdateBGCache(TsCommonData* Data, win::HWND Wnd, bool DialogMode);
// The skin data has a manager, a section and a border image, and either the image or the
// section has more than one state.
bool HasMultipleStates(const TsCommonData* Data);

}  // namespace skin
