#pragma once
// The forms that have a skin provider, the delivery of one message to every form and control
// of the application, and the application's icons made at start-up.
#include <span>
#include <string>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace gui {
class TCustomForm;
class TIcon;
}  // namespace gui

namespace skin {

// A provider registers its form when it takes the form over and unregisters it when it goes.
void RegisterSkinnedForm(gui::TCustomForm* Form);
// Fills the form's slot with the last entry and shortens the list; a form that is not in the
// list changes nothing.
void UnregisterSkinnedForm(gui::TCustomForm* Form);
std::span<gui::TCustomForm* const> SkinnedForms();

// Every form of the application without a skin provider, with its controls (and its MDI
// client), then BroadcastToSkinnedForms: each form gets the message once.
void BroadcastToForms(gui::TMessage& Message);
// The registered forms with their controls (and MDI clients), then the visible dialogs the
// dialog hook adapts.
void BroadcastToSkinnedForms(gui::TMessage& Message);

// The program file's small and large shell icons; nil when it has none.
gui::TIcon* AppIconSmall();
gui::TIcon* AppIconLarge();

// Names a section to repaint on SMC_REFRESHSECTION; nothing sets it.
extern std::string SectionToRefresh;

extern const gui::TModule SkinnedFormsModule;

}  // namespace skin
