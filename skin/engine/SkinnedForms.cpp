/*
 * Keeps the list of forms that have a skin provider and passes messages on to them.
 * BroadcastToForms walks the application's components for forms without a provider and then hands
 * over to BroadcastToSkinnedForms, which covers the registry and the hooked dialogs. Each form is
 * served by DeliverToForm: window first, then controls, then the MDI client. The module also loads
 * the program's two icons at start-up and frees them at shutdown.
 */
#include "skin/engine/SkinnedForms.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/SystemRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

std::string SectionToRefresh;

namespace {

std::vector<gui::TCustomForm*> Registry;
std::unique_ptr<gui::TIcon> IconSmall, IconLarge;

// The window procedure's result is dropped; it is not written back into Message.
void Send(win::HWND Wnd, const gui::TMessage& Message) {
  win::SendMessageA(Wnd, Message.Msg, Message.WParam, Message.LParam);
}

// The form's window, its controls and, for an MDI parent, its client window.
void DeliverToForm(gui::TCustomForm* Form, gui::TMessage& Message) {
  Send(Form->Handle(), Message);
  BroadcastToControls(Form, Message);
  if (Form->FormStyle() == gui::fsMDIForm && Form->ClientHandle()) Send(Form->ClientHandle(), Message);
}

}  // namespace

void RegisterSkinnedForm(gui::TCustomForm* Form) { Registry.push_back(Form); }

void UnregisterSkinnedForm(gui::TCustomForm* Form) {
  // Removal moves the last entry into the gap, so the registry's order is not kept: taking A out
  // of A, B, C leaves C, B.
  const auto it = std::find(Registry.begin(), Registry.end(), Form);
  if (it == Registry.end()) return;
  *it = Registry.back();
  Registry.pop_back();
}

// The span looks straight into the vector, so registering or unregistering a form can make it
// stale.
std::span<gui::TCustomForm* const> SkinnedForms() { return Registry; }

void BroadcastToForms(gui::TMessage& Message) {
  gui::TApplication* application = gui::Application;
  // Counting down keeps the remaining indexes valid when the current component is removed. Without
  // an application the loop starts at -1 and does not run.
  for (int i = application ? application->ComponentCount() - 1 : -1; i >= 0; --i) {
    if (i >= application->ComponentCount()) continue;  // a handler freed forms meanwhile
    auto* form = dynamic_cast<gui::TCustomForm*>(application->Components(i));
    if (!form || form->FormStyle() == gui::fsMDIChild) continue;
    const gui::TComponentState state = form->ComponentState();
    // Forms still loading or already being destroyed are not ready to handle messages.
    if (state.Contains(gui::csDestroying) || state.Contains(gui::csLoading)) continue;
    // Forms with a provider are reached through the registry.
    if (QueryControlCmd(form, SMC_ISSKINNED) == 1) continue;
    DeliverToForm(form, Message);
  }
  BroadcastToSkinnedForms(Message);
}

void BroadcastToSkinnedForms(gui::TMessage& Message) {
  // Handlers may register or unregister forms, so the size and the element are read anew on each
  // pass instead of through iterators.
  for (size_t i = 0; i < Registry.size(); ++i)
    if (!Registry[i]->ComponentState().Contains(gui::csDestroying)) DeliverToForm(Registry[i], Message);
  for (win::HWND dialog : HookedDialogWindows())
    if (win::IsWindowVisible(dialog)) Send(dialog, Message);
}

// The module keeps ownership of both icons; the pointers are valid only until
// FinalizeSkinnedForms.
gui::TIcon* AppIconSmall() { return IconSmall.get(); }
gui::TIcon* AppIconLarge() { return IconLarge.get(); }

namespace {

void InitializeSkinnedForms() {
  // Argument 0 is the program's own path.
  const std::string program = gui::ParamStr(0);
  IconSmall = graphics::GetShellFileIcon(program, win::SHGFI_SMALLICON);
  IconLarge = graphics::GetShellFileIcon(program, win::SHGFI_LARGEICON);
}

void FinalizeSkinnedForms() {
  Registry.clear();
  Registry.shrink_to_fit();
  IconSmall.reset();
  IconLarge.reset();
  SectionToRefresh.clear();
}

}  // namespace

const gui::TModule SkinnedFormsModule{"SkinnedForms", InitializeSkinnedForms, FinalizeSkinnedForms};

}  // namespace skin
