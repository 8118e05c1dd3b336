// Drives the shell library's stored item identifier lists from the outside, on the headless
// display:
//   shell_probe parse HEX       one list's bytes (whitespace ignored), read as one stored
//                               record and named: prints its parsing path
//   shell_probe pidllist FILE   a stored list of lists: "ok N" or "fail N" (entries read),
//                               then each entry's parsing path, "(nil)" or "(invalid)"
//   shell_probe pidl PATH       the list PATH parses to: each item's bytes (cb included) in
//                               lower-case hex, one item a line, then "0000"
//   shell_probe tokens TEXT     TEXT with its path tokens expanded, 1 or 0 for whether that
//                               changed it, and the parsing path of the item TEXT names
//                               (empty when none), tab-separated on one line
//   shell_probe list PATH       the children of PATH's folder ("" the desktop), folders,
//                               others and hidden ones, in the folder's order, one a line:
//                               normal name, in-folder name, parsing name, attributes text,
//                               size text, type text, 1 or 0 for a folder, size in KB,
//                               tab-separated; "not a folder" on stderr (exit 2) for a file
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
#include "shell/Namespace.h"
#include "shell/PIDLList.h"
#include "shell/ShellModules.h"
#include "shell/ShellNames.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace {

constexpr const char* kInvalid = "invalid item identifier list";
// The library's own words for a path that names no item.
constexpr const char* kNoSuchItem = "Trying to create a TNamespace on a non existant File object";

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

int PrintPIDL(const std::string& path) {
  shell::PItemIDList pidl = shell::ParsePathToPIDL(shell::PosixPathToWide(path), nullptr, false);
  if (!pidl) return Fail(kNoSuchItem);
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const uint8_t*>(pidl);
  for (size_t at = 0;;) {
    const size_t cb = bytes[at] | size_t(bytes[at + 1]) << 8;
    if (cb == 0) break;
    std::string line;
    for (size_t i = 0; i < cb; ++i) line += {kHex[bytes[at + i] >> 4], kHex[bytes[at + i] & 15]};
    std::cout << line << "\n";
    at += cb;
  }
  std::cout << "0000\n";
  shell::GlobalPIDLManager->FreePIDL(pidl);
  return 0;
}

int Tokens(const std::string& text) {
  const std::u16string wide = shell::PosixPathToWide(text);
  std::u16string expanded = wide;
  const bool changed = shell::ExpandPathTokens(expanded);
  shell::TNamespace* ns = nullptr;
  std::u16string named;
  if (shell::PathToNamespace(wide, ns)) named = ns->DisplayNameForParsing();
  delete ns;
  std::cout << shell::WideToPosixPath(expanded) << "\t" << (changed ? 1 : 0) << "\t" << shell::WideToPosixPath(named)
            << "\n";
  return 0;
}

int List(const std::string& path) {
  std::unique_ptr<shell::TNamespace> folder;
  try {
    folder.reset(path.empty() ? new shell::TNamespace(nullptr, nullptr)
                              : shell::TNamespace::CreateFromFileName(shell::PosixPathToWide(path)));
  } catch (const gui::Exception& e) {
    return Fail(e.Message());
  }
  if (!folder->IsFolder()) return Fail("not a folder");
  std::string out;
  auto field = [&out](const std::u16string& text, char end) {
    out += shell::WideToPosixPath(text);
    out += end;
  };
  folder->EnumerateChildrenEx(nullptr, {shell::foFolders, shell::foNonFolders, shell::foHidden},
                              [&](win::HWND, shell::PItemIDList child, shell::TNamespace* parent, void*, bool&) {
                                shell::TNamespace item(child, parent);
                                field(item.DisplayNameNormal(), '\t');
                                field(item.DisplayNameInFolder(), '\t');
                                field(item.DisplayNameForParsing(), '\t');
                                field(item.AttributesText(), '\t');
                                field(item.SizeText(), '\t');
                                field(item.FileTypeText(), '\t');
                                out += item.IsFolder() ? "1\t" : "0\t";
                                field(item.SizeKBText(), '\n');
                                return true;
                              },
                              nullptr);
  std::cout << out;
  return 0;
}

using TCommand = int (*)(const std::string&);
struct TCommandEntry {
  std::string_view Name;
  TCommand Run;
};
const TCommandEntry kCommands[] = {
    {"parse", [](const std::string& a) { return Parse(a); }},
    {"pidllist", PIDLList},
    {"pidl", PrintPIDL},
    {"tokens", Tokens},
    {"list", List},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: shell_probe parse HEX | pidllist FILE | pidl PATH | tokens TEXT | list PATH");
  const std::string_view name = argv[1];
  const TCommandEntry* command = nullptr;
  for (const TCommandEntry& entry : kCommands)
    if (entry.Name == name) command = &entry;
  if (!command) return Fail("unknown command " + std::string(name));
  display::HeadlessSession session;
  const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule, shell::CommonUtilitiesModule,
                              shell::ShellUtilitiesModule, shell::CommonObjectsModule, shell::ThreadManagerModule, shell::VirtualResourcesModule};
  gui::InitializeModules(modules);
  const int status = command->Run(argv[2]);
  std::cout.flush();
  gui::FinalizeModules();
  return status;
}
