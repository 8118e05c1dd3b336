#pragma once
// The finder's messages about a file it could not load name that file: a decoder's message
// ("JPEG error #...", "Picture is too large to compare") knows no file name.
#include <string>

namespace gui {
class Exception;
}

namespace app {

// Puts "PATH: " in front of Failure's message unless the message names Path already (as
// "Cannot open file \"PATH\"" does). Used while the failure is rethrown.
void NameFileIn(gui::Exception& Failure, const std::string& Path);

}  // namespace app
