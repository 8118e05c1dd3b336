#pragma once
// Names of shell items: the parsing name of an absolute PIDL, the text of a STRRET, and the
// documents folder's PIDL.
#include <string>

#include "platform/win/shell/ShellFolder.h"
#include "shell/PIDLManager.h"

namespace shell {

// The parsing name (a POSIX path here, stray bytes kept as PathText.h says); empty for nil
// and when the shell cannot name it.
std::u16string PIDLToParsingPath(PItemIDList PIDL);
// The text of a name a folder handed out: a wide string (which is then freed), 8-bit text
// at an offset inside PIDL (empty when PIDL is nil or the offset lies outside it), or
// inline 8-bit text; empty for any other type.
std::u16string StrRetToWide(win::STRRET& StrRet, PItemIDList PIDL);
// The documents folder, parsed by its class id; nil when it cannot be. The caller frees it.
PItemIDList MyDocumentsPIDL();

}  // namespace shell
