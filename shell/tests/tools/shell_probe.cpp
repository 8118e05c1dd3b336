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
//   shell_probe watch [--kernel] PATH SECONDS
//                               the change notifier's lists for a hidden control: registered
//                               for shell notifications with PATH and each folder directly in
//                               it listed, or with --kernel for kernel watches (every filter)
//                               of PATH; "ready" once the watches are in place, then for
//                               SECONDS of real time one line per event of each list: the
//                               list's number from 1, milliseconds since "ready", the kind's
//                               text, the paths of both items (the two values for free space
//                               and image updates), tab-separated
// Paths print as their file-system bytes. Bad usage: one line on stderr, exit 1. Input refused
// (a list or path that is invalid or cannot be reached, a FILE that is not a regular file or
// is larger than 64 MiB): one line on stderr, naming FILE for a file, exit 2.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/shell/FolderChangeWatch.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/ChangeNotifier.h"
#include "shell/ChangeNotifierThreads.h"
#include "shell/LockedList.h"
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
  std::cerr << display::OneLine(std::string(message)) << "\n";
  return display::ProbeRefused;
}

int Misused(std::string_view message) {
  std::cerr << message << "\n";
  return display::ProbeUsage;
}

// The largest list file the probe reads.
constexpr size_t kMaxListBytes = size_t(64) << 20;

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
  std::unique_ptr<gui::TStringStream> stream;
  try {
    stream = std::make_unique<gui::TStringStream>(display::ReadProbeInput(file, kMaxListBytes));
  } catch (const display::EInputRefused& e) {
    return Fail(e.what());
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

// Prints each list it receives, one line per event, and releases it.
class TWatchReceiver : public gui::TWinControl {
  QUORVEX_CLASS(TWatchReceiver, gui::TWinControl)

public:
  explicit TWatchReceiver(win::HWND Host) : TWinControl(nullptr) {
    SetParentWindow(Host);
    HandleNeeded();
  }
  uint64_t ReadyUs = 0;
  int Lists = 0;

  void Dispatch(gui::TMessage& Message) override {
    if (Message.Msg != shell::WM_SHELLNOTIFY) return inherited::Dispatch(Message);
    auto* list = reinterpret_cast<shell::TVirtualShellEventList*>(Message.WParam);
    const uint64_t ms = (win::clock::NowUs() - ReadyUs) / 1000;
    ++Lists;
    {
      shell::TLockedList<shell::TVirtualShellEvent> events(*list);
      for (int i = 0; i < events->Count(); ++i) {
        const shell::TVirtualShellEvent* e = events.At(i);
        std::cout << Lists << "\t" << ms << "\t" << shell::WideToPosixPath(std::u16string(shell::ShellChangeKindNames[e->Kind]));
        if (shell::CarriesValues(e->Kind))
          std::cout << "\t" << e->Param1 << "\t" << e->Param2 << "\n";
        else
          std::cout << "\t" << PathOf(e->PIDL1) << "\t" << PathOf(e->PIDL2) << "\n";
      }
    }
    std::cout.flush();
    shell::ReleaseEventList(list);
  }

private:
  static std::string PathOf(shell::PItemIDList PIDL) {
    return PIDL ? shell::WideToPosixPath(shell::PIDLToParsingPath(PIDL)) : std::string();
  }
};

// Serves the thread's messages until `done` holds or `ms` of the clock passed.
template <class Done>
bool PumpFor(uint64_t ms, Done done) {
  const uint64_t until = win::clock::NowUs() + ms * 1000;
  win::MSG msg;
  for (;;) {
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    const uint64_t now = win::clock::NowUs();
    if (done() || now >= until) return done();
    win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, win::DWORD(std::min<uint64_t>(20, (until - now) / 1000 + 1)),
                                   win::QS_ALLINPUT);
  }
}

int Watch(const std::vector<std::string>& args) {
  const bool kernel = args[0] == "--kernel";
  if (args.size() != (kernel ? 3u : 2u)) return Misused("usage: shell_probe watch [--kernel] PATH SECONDS");
  const std::string& path = args[kernel ? 1 : 0];
  char* end = nullptr;
  const long seconds = std::strtol(args.back().c_str(), &end, 10);
  if (*end || seconds < 0 || seconds > 3600) return Misused("SECONDS: a whole number from 0 to 3600");
  std::unique_ptr<shell::TNamespace> folder;
  try {
    folder.reset(shell::TNamespace::CreateFromFileName(shell::PosixPathToWide(path)));
  } catch (const gui::Exception& e) {
    return Fail(e.Message());
  }
  if (!folder->IsFolder()) return Fail("not a folder");
  win::clock::SetVirtual(false);  // the probe watches the real world for real seconds

  win::WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "ShellProbeHost";
  win::RegisterClassA(&wc);
  win::HWND host = win::CreateWindowExA(0, "ShellProbeHost", "", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  auto receiver = std::make_unique<TWatchReceiver>(host);
  shell::IVirtualChangeNotifier* notifier = shell::GlobalChangeNotifier();
  bool ready = false;
  if (kernel) {
    notifier->RegisterKernelChangeNotify(receiver.get(), shell::AllKernelChangeFilters);
    notifier->ChangeWatchFolder(receiver.get(), folder->DisplayNameForParsing());
    shell::TVirtualKernelChangeThread* watcher = static_cast<shell::TVirtualChangeNotifier*>(notifier)->KernelThread();
    ready = PumpFor(10000, [&] { return watcher->HandleCount() >= 2; });
  } else {
    notifier->RegisterShellChangeNotify(receiver.get());
    // The platform watches the folders the process has listed.
    std::vector<std::string> listed = {shell::WideToPosixPath(folder->DisplayNameForParsing())};
    folder->EnumerateChildrenEx(nullptr, {shell::foFolders}, [&](win::HWND, shell::PItemIDList child, shell::TNamespace* parent, void*, bool&) {
      shell::TNamespace item(child, parent);
      item.EnumerateChildrenEx(nullptr, {shell::foFolders, shell::foNonFolders, shell::foHidden}, nullptr, nullptr);
      listed.push_back(shell::WideToPosixPath(item.DisplayNameForParsing()));
      return true;
    }, nullptr);
    ready = PumpFor(10000, [&] {
      const std::vector<std::string> watched = win::WatchedShellFolders();
      return std::all_of(listed.begin(), listed.end(), [&](const std::string& p) {
        return std::find(watched.begin(), watched.end(), p) != watched.end();
      });
    });
  }
  int status = 0;
  if (!ready) {
    status = Fail("the watches could not be set up");
  } else {
    // Timed from before the word goes out: the changes it starts may come at once.
    receiver->ReadyUs = win::clock::NowUs();
    std::cout << "ready" << std::endl;
    PumpFor(uint64_t(seconds) * 1000, [] { return false; });
  }
  notifier->UnregisterChangeNotify(receiver.get());
  receiver.reset();  // lists still on their way to it are released with its window
  win::DestroyWindow(host);
  return status;
}

using TCommand = int (*)(const std::vector<std::string>&);
struct TCommandEntry {
  std::string_view Name;
  size_t MinArgs, MaxArgs;
  TCommand Run;
};
const TCommandEntry kCommands[] = {
    {"parse", 1, 1, [](const std::vector<std::string>& a) { return Parse(a[0]); }},
    {"pidllist", 1, 1, [](const std::vector<std::string>& a) { return PIDLList(a[0]); }},
    {"pidl", 1, 1, [](const std::vector<std::string>& a) { return PrintPIDL(a[0]); }},
    {"tokens", 1, 1, [](const std::vector<std::string>& a) { return Tokens(a[0]); }},
    {"list", 1, 1, [](const std::vector<std::string>& a) { return List(a[0]); }},
    {"watch", 2, 3, Watch},
};

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: shell_probe parse HEX | pidllist FILE | pidl PATH | tokens TEXT | list PATH | watch [--kernel] PATH SECONDS";
  if (argc < 3) return Misused(kUsage);
  const std::string_view name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  const TCommandEntry* command = nullptr;
  for (const TCommandEntry& entry : kCommands)
    if (entry.Name == name) command = &entry;
  if (!command) return Misused("unknown command " + std::string(name));
  if (args.size() < command->MinArgs || args.size() > command->MaxArgs) return Misused(kUsage);
  display::HeadlessSession session;
  const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule, shell::CommonUtilitiesModule,
                              shell::ShellUtilitiesModule,  shell::CommonObjectsModule, shell::ThreadManagerModule,
                              shell::VirtualResourcesModule, shell::VirtualShellNotifierModule};
  gui::InitializeModules(modules);
  const int status = command->Run(args);
  std::cout.flush();
  gui::FinalizeModules();
  return status;
}
