/*
 * Reads a symbolic link and presents it as a shortcut object. Load is where the link itself is
 * read: it turns the name into a POSIX path, has readlink give the target and keeps both name and
 * target. GetPath, GetIDList, GetCurFile and Resolve then answer from those two fields, so a link
 * changed on disk is seen at the next Load. The wide and narrow interfaces share one set of
 * templates, which differ only in the character type. Objects are created through the class
 * factory handed out at the end, and they take no lock around their state.
 */
#include "platform/win/shell/ShellLink.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/com/ClassTable.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/shell/ShellFolder.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

// The path as the caller's kind of text: wide with stray bytes kept, or the bytes themselves.
std::u16string AsText(const std::string& path, WCHAR) { return PosixPathToWide(path); }
std::string AsText(const std::string& path, char) { return path; }

template <class Char>
HRESULT CopyOut(const std::basic_string<Char>& text, Char* out, int size) {
  // The size is checked before it is converted: a size of 0 or less would otherwise become a huge
  // unsigned count. Text that does not fit is cut without an error; "abcdef" with size 4 gives
  // "abc", the terminator and S_OK.
  if (!out || size < 1) return E_INVALIDARG;
  const size_t n = std::min(text.size(), size_t(size) - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return S_OK;
}

// The link's target, absolute; nothing when `path` is not a symbolic link.
std::optional<std::string> ReadTarget(const std::string& path) {
  // readlink adds no terminator and does not report a cut text, so a completely filled buffer may
  // hold only part of the target. It counts as too small even when the target fits exactly: 300
  // bytes fill the first 256, then fit in 512.
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (size_t(n) < target.size()) {
      target.resize(size_t(n));
      break;
    }
    target.resize(target.size() * 2);
  }
  if (target.starts_with('/')) return target;
  // A relative target starts from the folder part of the link's path: "/a/link" to "b" gives
  // "/a/b". For a link directly in the root the folder part is already "/", so no second slash is
  // added: "/link" to "b" gives "/b".
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash)) +
         (slash == 0 ? "" : "/") + target;
}

template <class Char, class FindData>
HRESULT GetPathOf(const std::optional<std::string>& target, Char* file, int size, FindData* data) {
  // The find data is filled before the text buffer is checked, so it is set even when the call
  // then fails with E_INVALIDARG.
  if (data) {
    *data = FindData{};
    if (target) FindDataFromPath(*target, *data);
  }
  // The Char() argument only selects the AsText overload; its value is not used. An error from the
  // copy comes before S_FALSE, which reports that no link is loaded.
  const HRESULT hr = CopyOut(target ? AsText(*target, Char()) : std::basic_string<Char>(), file, size);
  return FAILED(hr) ? hr : target ? S_OK : S_FALSE;
}

class ShellLink final : public ComObject<IShellLinkW, IShellLinkA, IPersistFile> {
public:
  // IPersistFile. A load replaces what an earlier one read; a failed load forgets it.
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_ShellLink;
    return S_OK;
  }
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(const WCHAR* fileName, DWORD) override {
    // Both fields are emptied before the first check, so every way out but the last leaves the
    // object as if nothing had been loaded.
    file_.clear();
    target_.reset();
    if (!fileName) return E_INVALIDARG;
    const std::string path = WidePathToPosix(fileName);
    target_ = ReadTarget(path);
    // errno still holds readlink's reason here; a call placed in between could overwrite it. An
    // existing entry that is not a link ends as E_FAIL.
    if (!target_) return errno == ENOENT ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : E_FAIL;
    file_ = fileName;
    return S_OK;
  }
  HRESULT Save(const WCHAR*, BOOL) override { return S_OK; }
  HRESULT SaveCompleted(const WCHAR*) override { return S_OK; }
  HRESULT GetCurFile(WCHAR** fileName) override {
    // The buffer holds one character more than the name, for the terminator. With nothing loaded
    // the caller still gets an allocated empty string to free, along with S_FALSE.
    if (!fileName) return E_POINTER;
    *fileName = static_cast<WCHAR*>(CoTaskMemAlloc((file_.size() + 1) * sizeof(WCHAR)));
    if (!*fileName) return E_OUTOFMEMORY;
    std::copy_n(file_.c_str(), file_.size() + 1, *fileName);
    return file_.empty() ? S_FALSE : S_OK;
  }

  // IShellLinkW and IShellLinkA.
  HRESULT GetPath(WCHAR* file, int size, WIN32_FIND_DATAW* data, DWORD) override {
    return GetPathOf(target_, file, size, data);
  }
  HRESULT GetPath(char* file, int size, WIN32_FIND_DATAA* data, DWORD) override {
    return GetPathOf(target_, file, size, data);
  }
  HRESULT GetIDList(PIDLIST_ABSOLUTE* pidl) override {
    if (!pidl) return E_POINTER;
    *pidl = nullptr;
    // The result is already null at this point, so S_FALSE and a failure to get the desktop leave
    // the caller no stale pointer.
    if (!target_) return S_FALSE;
    ComPtr<IShellFolder> desktop;
    HRESULT hr = SHGetDesktopFolder(desktop.GetAddressOf());
    if (SUCCEEDED(hr))
      hr = desktop->ParseDisplayName(nullptr, nullptr, PosixPathToWide(*target_).c_str(), nullptr, pidl, nullptr);
    return hr;
  }
  HRESULT GetDescription(WCHAR* text, int size) override { return CopyOut(std::u16string(), text, size); }
  HRESULT GetDescription(char* text, int size) override { return CopyOut(std::string(), text, size); }
  HRESULT GetWorkingDirectory(WCHAR* text, int size) override { return CopyOut(std::u16string(), text, size); }
  HRESULT GetWorkingDirectory(char* text, int size) override { return CopyOut(std::string(), text, size); }
  HRESULT GetArguments(WCHAR* text, int size) override { return CopyOut(std::u16string(), text, size); }
  HRESULT GetArguments(char* text, int size) override { return CopyOut(std::string(), text, size); }
  HRESULT GetIconLocation(WCHAR* text, int size, int* index) override { return IconLocation(text, size, index); }
  HRESULT GetIconLocation(char* text, int size, int* index) override { return IconLocation(text, size, index); }
  HRESULT GetHotkey(WORD* hotkey) override { return hotkey ? (*hotkey = 0, S_OK) : E_POINTER; }
  HRESULT GetShowCmd(int* showCmd) override { return showCmd ? (*showCmd = SW_SHOWNORMAL, S_OK) : E_POINTER; }
  // Answers from the loaded state alone: the target is not looked up and no window is shown.
  HRESULT Resolve(HWND, DWORD) override { return target_ ? S_OK : E_FAIL; }

  HRESULT SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
  HRESULT SetDescription(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT SetDescription(const char*) override { return E_NOTIMPL; }
  HRESULT SetWorkingDirectory(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT SetWorkingDirectory(const char*) override { return E_NOTIMPL; }
  HRESULT SetArguments(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT SetArguments(const char*) override { return E_NOTIMPL; }
  HRESULT SetHotkey(WORD) override { return E_NOTIMPL; }
  HRESULT SetShowCmd(int) override { return E_NOTIMPL; }
  HRESULT SetIconLocation(const WCHAR*, int) override { return E_NOTIMPL; }
  HRESULT SetIconLocation(const char*, int) override { return E_NOTIMPL; }
  HRESULT SetRelativePath(const WCHAR*, DWORD) override { return E_NOTIMPL; }
  HRESULT SetRelativePath(const char*, DWORD) override { return E_NOTIMPL; }
  HRESULT SetPath(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT SetPath(const char*) override { return E_NOTIMPL; }

private:
  template <class Char>
  HRESULT IconLocation(Char* text, int size, int* index) {
    // The index is set before the text is copied, so it is 0 even when the text buffer is refused.
    if (!index) return E_POINTER;
    *index = 0;
    return CopyOut(std::basic_string<Char>(), text, size);
  }

  std::u16string file_;
  std::optional<std::string> target_;
};

}  // namespace

namespace detail {

ComPtr<IClassFactory> SystemClassFactory(REFCLSID clsid) {
  if (clsid == CLSID_DragDropHelper) return DragDropHelperFactory();
  if (clsid != CLSID_ShellLink) return nullptr;
  // One factory is made at the first request and shared by later ones. The cast inside names one
  // of the three interfaces because each brings its own IUnknown, which makes a direct conversion
  // ambiguous.
  static const ComPtr<IClassFactory> shellLinks = MakeClassFactory([](REFIID riid, void** object) {
    ComPtr<IUnknown> link(static_cast<IShellLinkW*>(new ShellLink));
    return link->QueryInterface(riid, object);
  });
  return shellLinks;
}

}  // namespace detail
}  // namespace win
