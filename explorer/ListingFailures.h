#pragma once
// A folder that could not be listed, told to the user: the application's error handler gets
// "Cannot list the folder F: the system's reason." as Sender's failure.
#include <string>

#include "platform/gui/rtl/Object.h"
#include "platform/win/Types.h"

namespace vet {

void ReportListingFailure(gui::TObject* Sender, const std::u16string& Folder, win::DWORD Error);

}  // namespace vet
