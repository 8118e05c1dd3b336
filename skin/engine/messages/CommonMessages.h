#pragma once
// The common message handling of skinned objects: window procedures hand messages to their
// skin data here first. Both answer "handled": a caller that gets true returns at once and
// does not pass the message on to the control's own handling.
#include "platform/gui/controls/ControlMessages.h"

namespace skin {

class TsCommonData;

// Answers the skin command (SM_ALPHACMD) for the skin data; false for nil skin data, for any
// other message, for a command meant for another manager and for unknown sub-commands.
bool HandleSkinCommand(gui::TMessage& Message, TsCommonData* Data);
// The skin command through HandleSkinCommand, plus the window and control messages that keep
// the skin state in step: moves and sizes, focus, enabling, hover, showing and hiding.
bool HandleCommonMessage(gui::TMessage& Message, TsCommonData* Data);

}  // namespace skin
