#pragma once
// The skinning library's messages: a message kind and a set of wanted buttons mapped onto the
// platform's indirect message box, with a help button wired to the application's help and an
// optional place on screen for the box.
#include <string_view>

#include "platform/gui/forms/Dialogs.h"

namespace graphics {

// Kinds 0..4 (mtWarning .. mtCustom) give the default caption and the icon. A Help button in
// Buttons becomes the box's help button. X, Y (-1: no request) go to MessageBoxPosition for
// the time the box is up. Returns the id of the pressed button (IDOK ...).
int ShowMessageBoxByType(std::string_view Caption, std::string_view Text, gui::TMsgDlgType Kind,
                         gui::TMsgDlgButtons Buttons, int HelpContext, int X, int Y, int Unused = 0);
// With the kind's default caption and no place requested.
int ShowMessageBoxSimple(std::string_view Text, gui::TMsgDlgType Kind, gui::TMsgDlgButtons Buttons,
                         int HelpContext);
// An error box with an OK button.
int ShowErrorBox(std::string_view Text);

}  // namespace graphics
