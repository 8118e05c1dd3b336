/*
 * Ties one window of the program to the external editor. PreviewHandshake turns the pending flag
 * into a remembered window and announces it, EditorCopyData accepts records for that window alone,
 * and RecreatePreviewWindow sets the flag again when the window is replaced. The globals below
 * carry this state from call to call.
 */
#include "skin/forms/PreviewHandshake.h"

#include <cstring>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

bool PreviewPending = false;
win::HWND PreviewWindow = nullptr;
bool EditorDataGuard = false;

namespace {

win::HWND FormWindow(const TsSkinProvider& Provider) {
  const gui::TCustomForm* form = Provider.Form();
  return form && form->HandleAllocated() ? form->WindowHandle() : nullptr;
}

// Records come only from the editor's own top-level window: another program's WM_COPYDATA
// could otherwise replace the skin with whatever it sends.
bool SentByEditor(win::HWND Sender) {
  if (!Sender || !win::IsWindow(Sender) || win::GetAncestor(Sender, win::GA_PARENT) != win::GetDesktopWindow())
    return false;
  // The buffer holds one character more than the 17 of the title plus terminator. A longer title
  // therefore yields 18 characters and fails the length test instead of being cut to a match.
  char title[sizeof SkinEditorTitle + 1] = {};
  return win::GetWindowTextA(Sender, title, int(sizeof title)) == int(std::strlen(SkinEditorTitle)) &&
         std::strcmp(title, SkinEditorTitle) == 0;
}

}  // namespace

bool PreviewRequested() { return gui::ParamCount() > 0 && gui::ParamStr(1) == "/acpreview"; }

void PreviewHandshake(win::HWND Wnd) {
  if (!PreviewPending || PreviewWindow) return;
  if (const gui::TCustomForm* main = gui::Application ? gui::Application->MainForm() : nullptr)
    if (!main->HandleAllocated() || main->WindowHandle() != Wnd) return;
  // Stored before the announcement, because the editor may send a record while SendMessageA is
  // still waiting, and EditorCopyData takes it only for this window.
  PreviewWindow = Wnd;
  PreviewPending = false;
  for (int i = 0; i < HandshakeTries; ++i) {
    const win::HWND editor = win::FindWindowA(nullptr, SkinEditorTitle);
    if (!editor || win::SendMessageA(editor, WM_SKINEDITOR, EditorAnnounce, reinterpret_cast<win::LPARAM>(Wnd)) == 1)
      return;
  }
}

void EditorCommand(TsSkinProvider& Provider, gui::TMessage& Message) {
  switch (Message.WParam) {
    case EditorClose:
      Provider.Form()->Close();
      break;
    case EditorAnnounce:
      Provider.FSavedWndProc(Message);
      break;
    case EditorAlive:
      Message.Result = 1;
      break;
    default:
      break;
  }
}

void EditorCopyData(TsSkinProvider& Provider, gui::TMessage& Message) {
  Provider.FSavedWndProc(Message);
  if (Message.Result) return;
  const win::HWND form = FormWindow(Provider);
  if (!form || form != PreviewWindow || EditorDataGuard || !Message.LParam ||
      !SentByEditor(reinterpret_cast<win::HWND>(Message.WParam)))
    return;
  TsSkinManager* manager = Provider.Manager();
  if (!manager) return;
  EditorDataGuard = true;
  // The destructor clears the guard on every way out, including an exception from ApplyEditorData.
  struct TClear {
    ~TClear() { EditorDataGuard = false; }
  } clear;
  Message.Result = manager->ApplyEditorData(reinterpret_cast<const win::COPYDATASTRUCT*>(Message.LParam));
}

void RecreatePreviewWindow(TsSkinProvider& Provider, gui::TMessage& Message) {
  // Decided before the message is passed on, while the form still has its old handle.
  const bool preview = PreviewWindow && FormWindow(Provider) == PreviewWindow;
  // The old window goes: the form is announced again, now or when it next shows.
  if (preview) {
    PreviewWindow = nullptr;
    PreviewPending = true;
  }
  Provider.FSavedWndProc(Message);
  if (preview && FormWindow(Provider)) PreviewHandshake(FormWindow(Provider));
}

}  // namespace skin
