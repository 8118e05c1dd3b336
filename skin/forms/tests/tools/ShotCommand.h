#pragma once
// `skin_probe shot SKIN OUT.png [--form demo|dialog|menu] [--state active|inactive] [--extended]`
//
// Loads SKIN (as `info` does), shows a skinned form on the headless screen and saves the
// screen, cut to the union of the form's window, its border window and an open pop-up, as
// OUT.png. The demo form is DemoForm.h's; `--state inactive` activates another, unskinned
// 100 x 100 window at (900, 800) after it; `--extended` turns the manager's ExtendedBorders
// on. The mouse rests at the screen's bottom-right pixel. Prints, in image pixels:
//   image W H
//   form l t r b
//   client l t r b
//   control NAME CLASS l t r b      one a control, in creation order
//   popup l t r b                   when a pop-up is open
// and exits 0. `--form menu` opens the demo form's first main-menu pop-up with the mouse and
// takes the picture while it is open. `--form dialog` shows the demo dialog (DemoDialog.h)
// instead, skinned by the window hook, and prints "dialog" for "form" and a control line
// "control ID CLASS l t r b" per child. A skin that fails to load: message, exit 2, no PNG.
namespace display {
class HeadlessSession;
}

namespace skin::probe {

int Shot(int argc, char** argv, display::HeadlessSession& Session);

}  // namespace skin::probe
