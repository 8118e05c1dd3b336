/*
 * Loads a shortcut file through the shell's link object and copies its answers into public fields.
 * ReadLink tries the wide interface, then the 8-bit one if that attempt falls short; both run the
 * same template, ReadWith, and add to the same fields. The two link objects are cached, so
 * successive reads reuse them. TargetIDList is owned memory, released before a new list is fetched
 * and again on destruction.
 */
#include "shell/VirtualShellLink.h"

#include <array>
#include <type_traits>
#include <vector>

#include "platform/win/com/ClassTable.h"
#include "platform/win/com/Stream.h"
#include "platform/win/com/TaskMemory.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

// Buffers of the longest path the system takes, and of the other texts.
constexpr int kPathChars = 4096, kTextChars = 1024;

// Both overloads stop at the first NUL, so the buffer must hold one; ReadText sees to that before
// calling them.
std::u16string ToWide(const std::vector<WCHAR>& text) { return text.data(); }
std::u16string ToWide(const std::vector<char>& text) { return PosixPathToWide(text.data()); }

template <class I>
ComPtr<I> CreateLink(ComPtr<I>& Cache) {
  if (!Cache &&
      FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, I::iid,
                              reinterpret_cast<void**>(Cache.ReleaseAndGetAddressOf()))))
    Cache = nullptr;
  return Cache;
}

// One text of the link: the call fills a buffer of `size` characters; the field is replaced
// only when the call succeeds.
template <class Char, class Call>
void ReadText(std::u16string& Field, int Size, Call call) {
  // The character type selects the ToWide overload: WCHAR text is taken as it is, char text is
  // converted as a path.
  std::vector<Char> buffer(size_t(Size), Char(0));
  if (SUCCEEDED(call(buffer.data(), Size))) {
    // A call that fills the whole buffer may leave no terminator, and ToWide would then run past
    // the end.
    buffer.back() = 0;
    Field = ToWide(buffer);
  }
}

}  // namespace

TShellLinkHotKeyModifiers HotKeyModifiersOf(uint8_t Flags) {
  // Flags are tested one by one because the enum's order differs from the bit order. For example,
  // 0x06 has 0x4 and 0x2 set and gives hkmAlt and hkmControl.
  static constexpr std::array<std::pair<uint8_t, TShellLinkHotKeyModifier>, 4> kFlags = {
      {{0x4, hkmAlt}, {0x2, hkmControl}, {0x8, hkmExtendedKey}, {0x1, hkmShift}}};
  TShellLinkHotKeyModifiers modifiers;
  for (const auto& [flag, modifier] : kFlags)
    if (Flags & flag) modifiers.Include(modifier);
  return modifiers;
}

bool ShowCmdOf(int WindowShow, TShellLinkShowCmd& ShowCmd) {
  // Indexed by the window-show value; the enum is in another order, so a cast would not do. Value
  // 3 gives swMaximize, whose own number is 1.
  static constexpr std::array<TShellLinkShowCmd, 11> kByValue = {
      swHide,           swShowNormal, swShowMinimized, swMaximize, swShowNoActivate, swShow,
      swMinimize,       swShowMinNoActive, swShowNA,   swRestore,  swShowDefault};
  if (WindowShow < 0 || WindowShow >= int(kByValue.size())) return false;
  ShowCmd = kByValue[size_t(WindowShow)];
  return true;
}

TVirtualShellLink::~TVirtualShellLink() { FreeTargetIDList(); }

ComPtr<IShellLinkA> TVirtualShellLink::ShellLinkA() { return CreateLink(FShellLinkA); }
ComPtr<IShellLinkW> TVirtualShellLink::ShellLinkW() { return CreateLink(FShellLinkW); }

void TVirtualShellLink::FreeTargetIDList() {
  // CoTaskMemFree accepts null, so this may run when no list is held.
  CoTaskMemFree(TargetIDList);
  TargetIDList = nullptr;
}

template <class I>
bool TVirtualShellLink::ReadWith(const ComPtr<I>& Link, const std::u16string& LinkFile, bool& Loaded) {
  using Char = std::conditional_t<std::is_same_v<I, IShellLinkW>, WCHAR, char>;
  ComPtr<IPersistFile> file;
  if (!Link || FAILED(Link->QueryInterface(IPersistFile::iid, reinterpret_cast<void**>(file.GetAddressOf()))) || !file)
    return false;
  FileName = LinkFile;
  // Read-only: a reader never changes the user's shortcut, and never saves it back.
  if (FAILED(file->Load(FileName.c_str(), STGM_READ))) {
    FileName.clear();
    return false;
  }
  // Set apart from the return value: a later failure can still send ReadLink to the 8-bit
  // interface, while the caller learns that the file loaded.
  Loaded = true;
  ReadText<Char>(TargetPath, kPathChars,
                 [&](Char* text, int size) { return Link->GetPath(text, size, nullptr, SLGP_UNCPRIORITY); });
  ReadText<Char>(Arguments, kTextChars, [&](Char* text, int size) { return Link->GetArguments(text, size); });
  ReadText<Char>(Description, kTextChars, [&](Char* text, int size) { return Link->GetDescription(text, size); });
  ReadText<Char>(WorkingDirectory, kTextChars,
                 [&](Char* text, int size) { return Link->GetWorkingDirectory(text, size); });
  ReadText<Char>(IconLocation, kTextChars, [&](Char* text, int size) {
    int index = 0;
    const HRESULT hr = Link->GetIconLocation(text, size, &index);
    // Taken under the same condition as the text in ReadText, so path and index change together.
    if (SUCCEEDED(hr)) LinkIconIndex = index;
    return hr;
  });
  FreeTargetIDList();
  PIDLIST_ABSOLUTE target = nullptr;
  if (SUCCEEDED(Link->GetIDList(&target))) TargetIDList = target;
  WORD hotKey = 0;
  if (SUCCEEDED(Link->GetHotkey(&hotKey))) {
    // The low byte is the key, the high byte the modifiers: 0x0641 gives key 0x41 with Alt and
    // Control.
    HotKey = uint8_t(hotKey);
    HotKeyModifiers = HotKeyModifiersOf(uint8_t(hotKey >> 8));
  }
  int show = 0;
  if (FAILED(Link->GetShowCmd(&show))) return false;
  // A value outside the table leaves ShowCmd unchanged and does not fail the read.
  ShowCmdOf(show, ShowCmd);
  return true;
}

bool TVirtualShellLink::ReadLink(const std::u16string& LinkFile) {
  bool loaded = false;
  if (!ReadWith(ShellLinkW(), LinkFile, loaded)) ReadWith(ShellLinkA(), LinkFile, loaded);
  return loaded;
}

}  // namespace shell
