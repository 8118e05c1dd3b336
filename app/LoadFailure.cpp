/*
 * Edits a load failure's message in place.
 */
#include "app/LoadFailure.h"

#include "platform/gui/rtl/Exceptions.h"

namespace app {

void NameFileIn(gui::Exception& Failure, const std::string& Path) {
  // An empty Path is always found, so it adds nothing.
  if (Failure.Message().find(Path) == std::string::npos) Failure.SetMessage(Path + ": " + Failure.Message());
}

}  // namespace app
