#pragma once
// The text the user selected last, which a middle click pastes, as in every X program: the
// program's own selection, offered to other programs through the display, or another
// program's when that came later.
#include <optional>
#include <string>

namespace win {

void SetPrimarySelection(std::string utf8);
// None: nothing selected, or the other program did not answer in time.
std::optional<std::string> PrimarySelection();

}  // namespace win
