// Drives the shell library's stored item identifier lists from the outside, on the headless
// display:
//   shell_probe parse HEX       one list's bytes (whitespace ignored), read as one stored
//                               record and named: prints its parsing path
//   shell_probe pidllist FILE   a stored list of lists: "ok N" or "fail N" (entries read),
//                               then each entry's parsing path, "(nil)" or "(invalid)"
// Paths print as their file-system bytes. Errors: one line on stderr, exit 2.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/Headless.h"
#include "platform/gui/Exceptions.h"
#include "platform/gui/ModuleInit.h"
#include "platform/gui/Streams.h"
#include "shell/PIDLList.h"
#include "shell/ShellModules.h"
#include "shell/ShellNames.h"
#include "shell/WideStrings.h"

namespace {

constexpr const char* kInvalid = "invalid item identifier list";

int Fail(std::string_view message) {
  std::cerr << message << "\n";
  return 2;
}

std::optional<std::string> FromHex(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(digits[i])) || !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return std::nullopt;
    bytes += char(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

void PrintPath(const std::u16string& path) { std::cout << shell::WideToPosixPath(path) << "\n"; }

int Parse(std::string_view hex) {
  const std::optional<std::string> bytes = FromHex(hex);
  if (!bytes || bytes->empty()) return Fail(kInvalid);
  gui::TMemoryStream record;
  const int32_t size = int32_t(bytes->size());
  const uint8_t prefix[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  record.WriteBuffer(prefix, 4);
  record.WriteBuffer(bytes->data(), size);
  record.SetPosition(0);
  shell::TCommonPIDLManager manager;
  shell::PItemIDList pidl = nullptr;
  try {
    pidl = manager.LoadPIDLFromStream(&record);
  } catch (const gui::Exception&) {
    return Fail(kInvalid);
  }
  const std::u16string path = shell::PIDLToParsingPath(pidl);
  manager.FreePIDL(pidl);
  if (path.empty()) return Fail(kInvalid);
  PrintPath(path);
  return 0;
}

int PIDLList(const std::string& file) {
  std::unique_ptr<gui::TFileStream> stream;
  try {
    stream = std::make_unique<gui::TFileStream>(file, gui::fmOpenRead);
  } catch (const gui::Exception& e) {
    return Fail(e.Message());
  }
  shell::TCommonPIDLList list;
  const bool ok = list.LoadFromStream(stream.get());
  std::cout << (ok ? "ok " : "fail ") << list.Count() << "\n";
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Items(i)) {
      std::cout << "(nil)\n";
      continue;
    }
    const std::u16string path = shell::PIDLToParsingPath(list.Items(i));
    if (path.empty())
      std::cout << "(invalid)\n";
    else
      PrintPath(path);
  }
  return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: shell_probe parse HEX | shell_probe pidllist FILE");
  const std::string_view command = argv[1];
  if (command != "parse" && command != "pidllist") return Fail("unknown command " + std::string(command));
  display::HeadlessSession session;
  const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule, shell::CommonUtilitiesModule,
                              shell::CommonObjectsModule, shell::VirtualResourcesModule};
  gui::InitializeModules(modules);
  const int status = command == "parse" ? Parse(argv[2]) : PIDLList(argv[2]);
  std::cout.flush();
  gui::FinalizeModules();
  return status;
}
