#pragma once
// The program's command line as the class library hands it out, and the locale facts it
// keeps. main passes its arguments on at start-up; tests set their own.
#include <span>
#include <string>

namespace gui {

// The arguments after the program's name (argv[1...]).
void SetCommandLine(int argc, const char* const* argv);
void SetCommandLine(std::span<const std::string> Arguments);

// How many arguments follow the program's name.
int ParamCount();
// 0: the program's full path; 1..ParamCount: the arguments; anything else: empty.
std::string ParamStr(int Index);

struct TSysLocale {
  // Right-to-left reading (Arabic, Hebrew) is in use. Our system has none; tests set it.
  bool MiddleEast = false;
};
extern TSysLocale SysLocale;

}  // namespace gui
