#pragma once
// skin_probe's shot command: a skinned form (DemoForm.h) or dialog (DemoDialog.h) as the
// screen shows it; `skin_probe --help` says how.
#include <string_view>

#include "platform/display/ProbeInput.h"

namespace display {
class HeadlessSession;
}

namespace skin::probe {

inline constexpr display::ProbeCommand ShotCommand{
    "shot", "SKIN OUT.png [--form demo|dialog|menu] [--state active|inactive] [--extended]"};
// What --help says of the command.
extern const std::string_view ShotHelp;

// Runs `skin_probe shot ...`; bad usage is reported as Tool's.
int Shot(const display::ProbeTool& Tool, int argc, char** argv, display::HeadlessSession& Session);

}  // namespace skin::probe
