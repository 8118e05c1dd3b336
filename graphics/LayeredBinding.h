#pragma once
// The layered-window functions, bound by name at start-up so that the skinning library runs
// where user32 lacks them, and the size of one system check-box glyph.
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/Types.h"

namespace graphics {

extern const gui::TModule LayeredBindingModule;

using TUpdateLayeredWindow = win::BOOL (*)(win::HWND, win::HDC, const win::POINT*, const win::SIZE*, win::HDC,
                                           const win::POINT*, win::COLORREF, const win::BLENDFUNCTION*, win::DWORD);
using TSetLayeredWindowAttributes = win::BOOL (*)(win::HWND, win::COLORREF, win::BYTE, win::DWORD);

// nullptr while not bound (before start-up, or when user32 lacks them).
inline TUpdateLayeredWindow UpdateLayeredWindowProc = nullptr;
inline TSetLayeredWindowAttributes SetLayeredWindowAttributesProc = nullptr;

// True when UpdateLayeredWindow was found at start-up.
bool LayeredApiAvailable();

// One glyph of the system's check-box images, measured at start-up.
inline int CheckBoxWidth = 0;
inline int CheckBoxHeight = 0;
void InitCheckBoxSize();

}  // namespace graphics
