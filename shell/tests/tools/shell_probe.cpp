// Drives the shell library's stored item identifier lists, names and change notification from
// the outside, on the headless display; `shell_probe --help` says how.
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/FolderChangeWatch.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/ChangeNotifier.h"
#include "shell/ChangeNotifierThreads.h"
#include "shell/FileObjects.h"
#include "shell/LockedList.h"
#include "shell/Namespace.h"
#include "shell/PIDLList.h"
#include "shell/PathRoutines.h"
#include "shell/ShellModules.h"
#include "shell/ShellNames.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace {

// Parse gives this one answer for text that is not hex, for bytes the reader rejects and for a
// list that yields no path.
constexpr const char* kInvalid = "invalid item identifier list";
// The library's own words for a path that names no item.
constexpr const char* kNoSuchItem = "Trying to create a TNamespace on a non existant File object";

// main pairs each entry with the one at the same index in kRuns, so a command added, removed or
// moved here needs the same change there.
constexpr display::ProbeCommand Commands[] = {
    {"parse", "HEX"}, {"pidllist", "FILE"}, {"pidl", "PATH"}, {"tokens", "TEXT"}, {"list", "PATH"},
    {"watch", "[--kernel] PATH SECONDS"},
};
// The 64 MiB and 3600 second limits quoted here are enforced by kMaxListBytes and by Watch; change
// them together.
const display::ProbeTool Tool{
    "shell_probe", Commands,
    "parse: HEX is one list's bytes (whitespace ignored), read as one stored record; prints the\n"
    "list's parsing path.\n"
    "pidllist: FILE is a stored list of lists (a regular file of at most 64 MiB); prints \"ok N\" or\n"
    "\"fail N\" (the entries read), then each entry's parsing path, \"(nil)\" or \"(invalid)\".\n"
    "pidl: prints each item's bytes (cb included) of the list PATH parses to in lower-case hex, one\n"
    "item a line, then \"0000\".\n"
    "tokens: prints TEXT with its path tokens expanded, 1 or 0 for whether that changed it, and the\n"
    "parsing path of the item TEXT names (empty when none), tab-separated on one line.\n"
    "list: the children of PATH's folder (\"\" the desktop), folders, others and hidden ones, in the\n"
    "folder's order, one a line: normal name, in-folder name, parsing name, attributes text, size\n"
    "text, type text, 1 or 0 for a folder, size in KB, tab-separated.\n"
    "watch: the change notifier's lists for a hidden control, registered for shell notifications\n"
    "with PATH and each folder directly in it listed, or with --kernel for kernel watches (every\n"
    "filter) of PATH; prints \"ready\" once the watches are in place, then for SECONDS (0 to 3600)\n"
    "of real time one line per event of each list: the list's number from 1, milliseconds since\n"
    "\"ready\", the kind's text and the paths of both items (the two values for free space and\n"
    "image updates), tab-separated.\n"
    "Names and paths print as their file-system bytes, a backslash doubled and bytes below 0x20\n"
    "(tab, newline) and 0x7F as \\xHH; a relative PATH starts at the working directory, a \"::{GUID}\"\n"
    "name is the library's own. Refused: a list or path that is invalid or cannot be\n"
    "reached, a PATH that is no folder for list and watch, a folder list cannot read (the system's\n"
    "reason), a FILE that cannot be read.\n"};

// Input refused: the library's words, after the input they refuse.
int Fail(const std::string& input, const std::string& why) { return display::ReportRefused(Tool.Name, input, why); }

// The largest list file the probe reads.
constexpr size_t kMaxListBytes = size_t(64) << 20;

// Whitespace is dropped before pairing, so "1 4 0 0" and "1400" both give the bytes 14 00. An odd
// digit count or a non-hex character gives nullopt, but empty text gives an empty string, which
// the caller has to refuse itself.
std::optional<std::string> FromHex(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    // Both characters are tested before std::stoi sees them, because it would throw on "zz" and
    // would accept a sign, reading "+5" as 5.
    if (!std::isxdigit(static_cast<unsigned char>(digits[i])) || !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return std::nullopt;
    bytes += char(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// A name or path as printed: its file-system bytes, escaped so that it keeps its line and field.
std::string Printed(const std::u16string& text) { return display::Escaped(shell::WideToPosixPath(text)); }

void PrintPath(const std::u16string& path) { std::cout << Printed(path) << "\n"; }

// Wraps the bytes as a stored record, a four-byte little-endian length followed by the list, so
// that the library's own stream reader does the checking. A list of 22 bytes gets the prefix 16 00
// 00 00.
int Parse(std::string_view hex) {
  const std::optional<std::string> bytes = FromHex(hex);
  if (!bytes || bytes->empty()) return Fail(std::string(hex), kInvalid);
  gui::TMemoryStream record;
  const int32_t size = int32_t(bytes->size());
  const uint8_t prefix[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  record.WriteBuffer(prefix, 4);
  record.WriteBuffer(bytes->data(), size);
  // Writing left the position at the end of the record; the reader has to start at the length.
  record.SetPosition(0);
  shell::TCommonPIDLManager manager;
  shell::PItemIDList pidl = nullptr;
  try {
    pidl = manager.LoadPIDLFromStream(&record);
  } catch (const gui::Exception&) {
    // The throw came before the assignment, so pidl is still null and there is nothing to free.
    return Fail(std::string(hex), kInvalid);
  }
  // The path is an independent string, so the list can be freed before the path is tested and no
  // return below leaks it.
  const std::u16string path = shell::PIDLToParsingPath(pidl);
  manager.FreePIDL(pidl);
  if (path.empty()) return Fail(std::string(hex), kInvalid);
  PrintPath(path);
  return 0;
}

// Prints whatever could be read even when the load fails, so a damaged file still shows the
// entries before the damage. The failure is reported after them through the exit status.
int PIDLList(const std::string& file) {
  std::unique_ptr<gui::TStringStream> stream;
  try {
    // The size limit is applied while reading, before the list loader sees a byte. A refusal
    // already carries its full text in what(), so it goes to ReportRefused without the file name
    // added.
    stream = std::make_unique<gui::TStringStream>(display::ReadProbeInput(file, kMaxListBytes));
  } catch (const display::EInputRefused& e) {
    return display::ReportRefused(Tool.Name, e.what());
  }
  shell::TCommonPIDLList list;
  const bool ok = list.LoadFromStream(stream.get());
  std::cout << (ok ? "ok " : "fail ") << list.Count() << "\n";
  for (int i = 0; i < list.Count(); ++i) {
    // A null entry is a legitimate element of the list and is told apart from one that exists but
    // gives no parsing path.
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
  return ok ? display::ProbeDone : Fail(file, "the stored lists cannot be read whole");
}

// Walks the raw list in memory instead of asking the library for each item, so the output shows
// exactly the bytes that the parse produced.
int PrintPIDL(const std::string& path) {
  shell::PItemIDList pidl = shell::ParsePathToPIDL(shell::ParsingNameOfArgument(path), nullptr, false);
  if (!pidl) return Fail(path, kNoSuchItem);
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const uint8_t*>(pidl);
  for (size_t at = 0;;) {
    // Each item starts with its size as a 16-bit little-endian number that counts those two bytes
    // too, and a size of zero ends the list. For 05 00 61 62 63 00 00 the loop prints 0500616263,
    // moves on by 5, reads 0 and stops.
    const size_t cb = bytes[at] | size_t(bytes[at + 1]) << 8;
    if (cb == 0) break;
    std::string line;
    // High half first, so the byte 0x1F becomes "1f"; the mask 15 keeps the low half.
    for (size_t i = 0; i < cb; ++i) line += {kHex[bytes[at + i] >> 4], kHex[bytes[at + i] & 15]};
    std::cout << line << "\n";
    at += cb;
  }
  std::cout << "0000\n";
  // The parsed list belongs to this function; the early return above has none to free.
  shell::GlobalPIDLManager->FreePIDL(pidl);
  return 0;
}

// ExpandPathTokens edits its argument in place, so it works on a copy. The item lookup gets the
// text as typed, which makes the third field independent of the expansion shown in the first.
int Tokens(const std::string& text) {
  const std::u16string wide = shell::PosixPathToWide(text);
  std::u16string expanded = wide;
  const bool changed = shell::ExpandPathTokens(expanded);
  shell::TNamespace* ns = nullptr;
  std::u16string named;
  if (shell::PathToNamespace(wide, ns)) named = ns->DisplayNameForParsing();
  // ns stays null when no namespace is made, and deleting null does nothing.
  delete ns;
  std::cout << Printed(expanded) << "\t" << (changed ? 1 : 0) << "\t" << Printed(named) << "\n";
  return 0;
}

// Lines are collected in a string and printed only once the whole enumeration succeeded, so a
// refused folder leaves no partial listing on standard output.
int List(const std::string& path) {
  std::unique_ptr<shell::TNamespace> folder;
  try {
    // An empty path must not reach CreateFromFileName: the desktop is made from a null list and a
    // null parent.
    folder.reset(path.empty() ? new shell::TNamespace(nullptr, nullptr)
                              : shell::TNamespace::CreateFromFileName(shell::ParsingNameOfArgument(path)));
  } catch (const gui::Exception& e) {
    // Past the path limit the system's reason says why, where the library's words would not.
    struct stat st;
    // errno means something only after lstat has failed, so the order of the two tests matters.
    if (lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG)
      return Fail(path, shell::WideToPosixPath(win::FileErrorText(int(win::ERROR_FILENAME_EXCED_RANGE))));
    return Fail(path, e.Message());
  }
  if (!folder->IsFolder()) return Fail(path, "not a folder");
  std::string out;
  auto field = [&out](const std::u16string& text, char end) {
    out += Printed(text);
    out += end;
  };
  const shell::TFileObjects objects = {shell::foFolders, shell::foNonFolders, shell::foHidden};
  // An empty folder and an unreadable one both leave the output empty; this flag, set by the last
  // callback, tells them apart.
  bool listed = false;
  folder->EnumerateChildrenEx(nullptr, objects,
                              [&](win::HWND, shell::PItemIDList child, shell::TNamespace* parent, void*, bool&) {
                                // The namespace lives for this one callback, so every text must be
                                // copied into the output before it returns.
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
                              nullptr, [&](shell::TNamespace*) { listed = true; });
  if (!listed) {
    // The folder's own answer says why it could not be listed.
    win::ComPtr<win::IEnumIDList> items;
    // Asks for the same kinds of children again, this time directly from the folder interface,
    // because its HRESULT holds the reason that the enumeration above does not hand back. Without
    // an interface the generic E_FAIL stands in for it.
    const win::ComPtr<win::IShellFolder> shellFolder = folder->ShellFolderIntf();
    const win::HRESULT hr = shellFolder ? shellFolder->EnumObjects(nullptr, shell::FileObjectsToEnumFlags(objects),
                                                                   items.GetAddressOf())
                                        : win::E_FAIL;
    return Fail(path, shell::WideToPosixPath(win::FileErrorText(win::FileErrorOfResult(hr))));
  }
  std::cout << out;
  return 0;
}

// Prints each list it receives, one line per event, and releases it.
class TWatchReceiver : public gui::TWinControl {
  QUORVEX_CLASS(TWatchReceiver, gui::TWinControl)

public:
  explicit TWatchReceiver(win::HWND Host) : TWinControl(nullptr) {
    // The parent has to be set before the handle is made. The handle is forced now because the
    // control is never shown, yet needs a window to receive notifications.
    SetParentWindow(Host);
    HandleNeeded();
  }
  // Serves as both the switch and the time origin: while it is zero, lists are released unprinted;
  // afterwards it is the moment from which the milliseconds count.
  uint64_t ReadyUs = 0;
  // Counts printed lists only, so the first one after "ready" is number 1 however many came during
  // the setting up.
  int Lists = 0;

  void Dispatch(gui::TMessage& Message) override {
    if (Message.Msg != shell::WM_SHELLNOTIFY) return inherited::Dispatch(Message);
    // The message hands over a reference to the list along with the pointer, so each way out of
    // this branch has to release it exactly once.
    auto* list = reinterpret_cast<shell::TVirtualShellEventList*>(Message.WParam);
    // Nothing is printed before "ready": lists of the setting up are no answer to the user.
    if (!ReadyUs) return shell::ReleaseEventList(list);
    // Taken once per list, so its events share one time; 1234567 microseconds after "ready" print
    // as 1234.
    const uint64_t ms = (win::clock::NowUs() - ReadyUs) / 1000;
    ++Lists;
    {
      // The inner block ends the lock before the list is released: the release may free the list,
      // and the lock must not outlive it.
      shell::TLockedList<shell::TVirtualShellEvent> events(*list);
      for (int i = 0; i < events->Count(); ++i) {
        const shell::TVirtualShellEvent* e = events.At(i);
        std::cout << Lists << "\t" << ms << "\t" << Printed(std::u16string(shell::ShellChangeKindNames[e->Kind]));
        // For these kinds the two parameters hold the information, so they take the columns that
        // item paths fill for the others.
        if (shell::CarriesValues(e->Kind))
          std::cout << "\t" << e->Param1 << "\t" << e->Param2 << "\n";
        else
          std::cout << "\t" << PathOf(e->PIDL1) << "\t" << PathOf(e->PIDL2) << "\n";
      }
    }
    // Output to a pipe is buffered, so without the flush a reader would see the events late,
    // perhaps only at exit.
    std::cout.flush();
    shell::ReleaseEventList(list);
  }

private:
  static std::string PathOf(shell::PItemIDList PIDL) {
    // A missing item prints as an empty field, which keeps the number of tabs in the line the
    // same.
    return PIDL ? Printed(shell::PIDLToParsingPath(PIDL)) : std::string();
  }
};

// Serves the thread's messages until `done` holds or `ms` of the clock passed.
template <class Done>
bool PumpFor(uint64_t ms, Done done) {
  // The queue is drained before the deadline is tested, so even a wait of 0 ms serves the messages
  // already there once. The result is that of done, not of the clock: a condition met just as the
  // time runs out still counts as success.
  const uint64_t until = win::clock::NowUs() + ms * 1000;
  win::MSG msg;
  for (;;) {
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    const uint64_t now = win::clock::NowUs();
    if (done() || now >= until) return done();
    // Sleeps until input comes but for 20 ms at most, because done may depend on state that
    // another thread changes without sending a message. With 5500 microseconds left the wait is
    // 5500 / 1000 + 1 = 6 ms; the added one keeps the last fraction of a millisecond from becoming
    // a zero wait that spins.
    win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, win::DWORD(std::min<uint64_t>(20, (until - now) / 1000 + 1)),
                                   win::QS_ALLINPUT);
  }
}

// The system's answer to a watch of the folder at `path` (ERROR_SUCCESS: it would place one).
win::DWORD WatchRefusal(const std::string& path) {
  // Places a real watch with a callback that does nothing and removes it at once; only the answer
  // matters. On failure the last error must be read before any other call can replace it.
  const win::detail::FolderWatchId id = win::detail::WatchFolder(path, IN_CREATE, [](const win::detail::FolderEvents&) {});
  if (!id) return win::GetLastError();
  win::detail::UnwatchFolder(id);
  return win::ERROR_SUCCESS;
}

// Checks the arguments, opens the folder, registers a hidden control with the notifier, waits
// until the watches stand, and then pumps messages while the control prints. Everything that can
// be refused cheaply is refused before a window exists, so only the part after CreateWindowExA
// needs the teardown at the end.
int Watch(const std::vector<std::string>& args) {
  // args[0] exists because main requires at least two arguments for this command.
  const bool kernel = args[0] == "--kernel";
  // The command table allows two or three arguments for either form; this ties the number to the
  // form, so "--kernel 5" without a path and "PATH 5 6" are both usage errors.
  if (args.size() != (kernel ? 3u : 2u))
    return display::ReportUsage(Tool, "watch takes [--kernel] PATH SECONDS", "watch");
  const std::string& path = args[kernel ? 1 : 0];
  const std::string& text = args.back();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it otherwise, so an older ERANGE would be
  // mistaken for one of its own.
  errno = 0;
  const long seconds = std::strtol(text.c_str(), &end, 10);
  // Text that is no number, such as "12x", is a usage error, while a number outside the range is
  // refused input. Empty text needs its own test because strtol then leaves end on the terminating
  // zero, just as after a good number.
  if (text.empty() || *end) return display::ReportUsage(Tool, "SECONDS: a whole number from 0 to 3600", "watch");
  if (errno == ERANGE || seconds < 0 || seconds > 3600)
    return Fail("SECONDS " + text, "not a whole number from 0 to 3600");
  std::unique_ptr<shell::TNamespace> folder;
  try {
    folder.reset(shell::TNamespace::CreateFromFileName(shell::ParsingNameOfArgument(path)));
  } catch (const gui::Exception& e) {
    // Past the path limit the system's reason says why, where the library's words would not.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG)
      return Fail(path, shell::WideToPosixPath(win::FileErrorText(int(win::ERROR_FILENAME_EXCED_RANGE))));
    return Fail(path, e.Message());
  }
  if (!folder->IsFolder()) return Fail(path, "not a folder");
  win::clock::SetVirtual(false);  // the probe watches the real world for real seconds

  win::WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "ShellProbeHost";
  win::RegisterClassA(&wc);
  // A window of no size that is never shown; it is there to be the parent of the receiver.
  win::HWND host = win::CreateWindowExA(0, "ShellProbeHost", "", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  auto receiver = std::make_unique<TWatchReceiver>(host);
  shell::IVirtualChangeNotifier* notifier = shell::GlobalChangeNotifier();
  bool ready = false;
  // A folder the system will not watch is refused at once, not after the wait for its watch.
  const std::string watched = shell::WideToPosixPath(folder->DisplayNameForParsing());
  // Holds the first failure met: the later assignments are guarded by !why, and any value other
  // than zero skips the ten-second waits below.
  win::DWORD why = WatchRefusal(watched);  // else the first listing that failed
  if (kernel) {
    notifier->RegisterKernelChangeNotify(receiver.get(), shell::AllKernelChangeFilters);
    notifier->ChangeWatchFolder(receiver.get(), folder->DisplayNameForParsing());
    // KernelThread is reached through the concrete class, so this cast relies on the global
    // notifier being a TVirtualChangeNotifier.
    shell::TVirtualKernelChangeThread* watcher = static_cast<shell::TVirtualChangeNotifier*>(notifier)->KernelThread();
    // The watching thread takes up the folder in its own time, so its handle count is polled for
    // up to ten seconds. A missing thread counts as not ready.
    ready = !why && watcher && PumpFor(10000, [&] { return watcher->HandleCount() >= 2; });
  } else {
    notifier->RegisterShellChangeNotify(receiver.get());
    // The platform watches the folders the process has listed.
    std::vector<std::string> listed = {watched};
    folder->EnumerateChildrenEx(nullptr, {shell::foFolders}, [&](win::HWND, shell::PItemIDList child, shell::TNamespace* parent, void*, bool&) {
      shell::TNamespace item(child, parent);
      // Called without an item callback, since only the side effect of listing the subfolder is
      // wanted. The last error is read straight afterwards, before other calls can change it.
      item.EnumerateChildrenEx(nullptr, {shell::foFolders, shell::foNonFolders, shell::foHidden}, nullptr, nullptr);
      if (!why) why = win::GetLastError();
      listed.push_back(shell::WideToPosixPath(item.DisplayNameForParsing()));
      return true;
    }, nullptr);
    if (!why) why = win::GetLastError();
    // A folder that could not be listed is not watched: no wait for it.
    ready = !why && PumpFor(10000, [&] {
      // Fetched anew each round, as watches appear one after another. Paths are compared as plain
      // strings, so those in listed must be spelled exactly as the platform reports them; a single
      // absent one keeps the wait going.
      const std::vector<std::string> watched = win::WatchedShellFolders();
      return std::all_of(listed.begin(), listed.end(), [&](const std::string& p) {
        return std::find(watched.begin(), watched.end(), p) != watched.end();
      });
    });
  }
  int status = 0;
  if (!ready) {
    // A zero reason here means that no call reported an error and the wait simply ran out.
    const std::string reason = why ? shell::WideToPosixPath(win::FileErrorText(int(why))) : "no watch came up in time";
    status = Fail(path, "the watches could not be set up: " + reason);
  } else {
    // Timed from before the word goes out: the changes it starts may come at once.
    receiver->ReadyUs = win::clock::NowUs();
    // std::endl flushes, so a program waiting for this word on a pipe can start making changes
    // right away.
    std::cout << "ready" << std::endl;
    // The condition is never true, so this runs for the full time, and the receiver prints from
    // within the message dispatch.
    PumpFor(uint64_t(seconds) * 1000, [] { return false; });
  }
  // The notifier was given a bare pointer to the receiver, so it has to forget it before the
  // receiver is destroyed. The host goes last because the receiver's window is its child.
  notifier->UnregisterChangeNotify(receiver.get());
  receiver.reset();  // lists still on their way to it are released with its window
  win::DestroyWindow(host);
  return status;
}

// Tests make watches fail as the system does when its limit is reached or the folder went: with
// this variable set to "ERRNO FOLDER", every watch of FOLDER fails with ERRNO.
void ArmWatchFailure() {
  const char* setting = std::getenv("QUORVEX_TEST_WATCH_FAILURE");
  if (!setting) return;
  char* end = nullptr;
  const long error = std::strtol(setting, &end, 10);
  // In "28 /tmp/a b" the number ends at the space and the rest, spaces included, is the folder. A
  // setting without a leading positive number followed by a space is ignored.
  if (*end == ' ' && error > 0) win::detail::SetListingFault(end + 1, win::detail::ListingStep::Watch, int(error));
}

using TCommand = int (*)(const std::vector<std::string>&);
// How each of Commands runs, in the same order.
struct TCommandEntry {
  // Bounds on the arguments after the command name; main checks them, so the functions below may
  // index args up to MinArgs without a test.
  size_t MinArgs, MaxArgs;
  TCommand Run;
};
// Sized by Commands, so a surplus row does not compile, but a missing one would leave a null Run
// at the end.
const TCommandEntry kRuns[std::size(Commands)] = {
    {1, 1, [](const std::vector<std::string>& a) { return Parse(a[0]); }},
    {1, 1, [](const std::vector<std::string>& a) { return PIDLList(a[0]); }},
    {1, 1, [](const std::vector<std::string>& a) { return PrintPIDL(a[0]); }},
    {1, 1, [](const std::vector<std::string>& a) { return Tokens(a[0]); }},
    {1, 1, [](const std::vector<std::string>& a) { return List(a[0]); }},
    {2, 3, Watch},
};

}  // namespace

// Help and bad commands are answered before the headless session and the modules are set up, so
// they work without either.
int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  const std::string_view name = argc > 1 ? argv[1] : "";
  // The smaller of argc and 2 keeps the start within argv when no command is given: with argc 1
  // both ends are argv + 1 and the vector is empty.
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const auto* known = std::find_if(std::begin(Commands), std::end(Commands),
                                   [&](const display::ProbeCommand& c) { return c.Name == name; });
  // The position found in Commands is the index into kRuns; an unknown name gives null and falls
  // into the usage answer below.
  const TCommandEntry* command = known == std::end(Commands) ? nullptr : &kRuns[known - std::begin(Commands)];
  if (!command || args.size() < command->MinArgs || args.size() > command->MaxArgs)
    return display::ReportBadCommand(Tool, argc, argv);
  // Has to come before the command runs, so that the fault is in place when the first watch is
  // asked for.
  ArmWatchFailure();
  // Declared before the modules are initialised, so it is still alive when FinalizeModules runs
  // and is destroyed only on return.
  display::HeadlessSession session;
  const std::array modules = {shell::CommonResourcesModule, shell::ShellTypesModule, shell::CommonUtilitiesModule,
                              shell::ShellUtilitiesModule,  shell::CommonObjectsModule, shell::ThreadManagerModule,
                              shell::VirtualResourcesModule, shell::VirtualShellNotifierModule};
  gui::InitializeModules(modules);
  // The command has returned, and its local shell objects are gone, before the modules they depend
  // on are finalised. The status is kept in a variable for that reason instead of being returned
  // directly.
  const int status = display::FinishOutput(Tool.Name, command->Run(args));
  gui::FinalizeModules();
  return status;
}
