/*
 * Assign hands the copy to the source's AssignTo, whose default calls AssignError on the
 * destination, so a pair neither class handles ends in EConvertError.
 */
#include "platform/gui/rtl/Persistent.h"

namespace gui {

void TPersistent::Assign(const TPersistent* Source) {
  // AssignError never returns, so Source is non-null below.
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  const std::string_view sourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a %s to a %s", {sourceName, ClassName()});
}

std::string TPersistent::GetNamePath() const {
  std::string path(ClassName());
  if (const TPersistent* owner = GetOwner()) {
    const std::string ownerPath = owner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    if (!ownerPath.empty()) path = ownerPath + "." + path;
  }
  return path;
}

}  // namespace gui
