#pragma once
// The live preview of the external skin editor. Started with "/acpreview" as its first
// argument, the program announces its main form's window to the editor's top-level window
// (titled "SheenSkins Editor") with message 0xA400; the editor then sends skins to that
// form as WM_COPYDATA records and commands as 0xA400. GUI thread only.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/Types.h"

namespace skin {

class TsSkinProvider;

inline constexpr win::UINT WM_SKINEDITOR = 0xA400;
// wParam of WM_SKINEDITOR: from the editor, close the form / are you there (answered 1);
// to the editor, here is the preview window (lParam; the editor answers 1 when it took it).
inline constexpr win::WPARAM EditorClose = 1, EditorAnnounce = 3, EditorAlive = 4;
inline constexpr char SkinEditorTitle[] = "SheenSkins Editor";
// How often the editor is told before the handshake gives up on an answer of 1.
inline constexpr int HandshakeTries = 101;

// "/acpreview" was the first argument and no form has been announced since.
extern bool PreviewPending;
// The announced form's window; nil until the handshake ran.
extern win::HWND PreviewWindow;
// Set while an editor record is being applied: a record arriving meanwhile is not taken.
extern bool EditorDataGuard;

// The first command-line argument is exactly "/acpreview".
bool PreviewRequested();

// Announces Wnd to the editor, once: nothing unless a handshake is pending, and with a main
// form only for the main form's window. Wnd becomes PreviewWindow even when no editor is
// found.
void PreviewHandshake(win::HWND Wnd);

// The skinned form's handling of the editor's messages.
// WM_SKINEDITOR: EditorClose closes the form, EditorAlive is answered 1, EditorAnnounce is
// passed on; anything else is swallowed.
void EditorCommand(TsSkinProvider& Provider, gui::TMessage& Message);
// WM_COPYDATA: passed on first; unanswered there, the preview form applies a record sent by
// the editor's window as its manager's skin.
void EditorCopyData(TsSkinProvider& Provider, gui::TMessage& Message);
// CM_RECREATEWND: passed on; the preview form announces its new window, so the editor keeps
// sending to a window that exists.
void RecreatePreviewWindow(TsSkinProvider& Provider, gui::TMessage& Message);

}  // namespace skin
