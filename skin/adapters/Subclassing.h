#pragma once
// Attaching adapters to windows and detaching them, and finding a window's adapter. A window
// keeps its adapter under the property "ACSBSC".
#include "platform/win/Types.h"

namespace skin {

class TacMainWnd;

inline constexpr const char* kAdapterProp = "ACSBSC";

// Attaches a plain adapter: a raw window gets the adapter's procedure as GWLP_WNDPROC, a
// class-library control (or a skin provider's form) as its WindowProc. When no procedure is
// left to give a raw window, nothing is attached (TacMainWnd::Attached answers false).
void SubclassWindow(TacMainWnd* Adapter, win::HWND Wnd);
// Gives the replaced procedure back when the adapter's is still the window's own (else
// another procedure sits on top and nothing is written); answers whether it was given back.
bool GiveProcBack(TacMainWnd* Adapter, win::HWND Wnd);
// Detaches a plain adapter: procedure given back (when nothing sits on top), property
// removed, own look restored, frame redrawn (Repaint, when visible). Detached tells whether
// the procedure was given back. With FreeIt the adapter is freed and Adapter set to nil.
void UnsubclassAdapter(win::HWND Wnd, bool FreeIt, bool Repaint, TacMainWnd*& Adapter);
// The adapter stored under "ACSBSC", or nil.
TacMainWnd* GetWndAdapter(win::HWND Wnd);

}  // namespace skin
