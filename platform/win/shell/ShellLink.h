#pragma once
// Shortcuts: the shell-link class (CLSID_ShellLink), made with CoCreateInstance without any
// registration, over this system's links, the symbolic links. It answers IShellLinkW,
// IShellLinkA and IPersistFile:
//  - Load reads a symbolic link (anything else fails) and never writes it;
//  - GetPath gives the target as an absolute path: a relative target is taken from the
//    link's folder and not resolved any further;
//  - GetIDList gives the target's item list, and fails when the target is missing;
//  - arguments, description, working folder and icon location are empty, the hot key is 0,
//    the show command SW_SHOWNORMAL;
//  - links are read-only here: the setters answer E_NOTIMPL and Save changes nothing.
#include "platform/win/kernel/FindData.h"
#include "platform/win/shell/ShellDetails.h"

namespace win {

inline constexpr CLSID CLSID_ShellLink = GUIDOf("00021401-0000-0000-C000-000000000046");

// GetPath flags; all give the same path here.
inline constexpr DWORD SLGP_SHORTPATH = 0x1, SLGP_UNCPRIORITY = 0x2, SLGP_RAWPATH = 0x4;

struct IPersistFile : IPersist {
  using Base = IPersist;
  static constexpr IID iid = GUIDOf("0000010B-0000-0000-C000-000000000046");
  // S_FALSE: nothing changed since the load.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(const WCHAR* fileName, DWORD mode) = 0;
  virtual HRESULT Save(const WCHAR* fileName, BOOL remember) = 0;
  virtual HRESULT SaveCompleted(const WCHAR* fileName) = 0;
  // The loaded file's name, allocated with CoTaskMemAlloc; S_FALSE before a load.
  virtual HRESULT GetCurFile(WCHAR** fileName) = 0;
};
inline constexpr IID IID_IPersistFile = IPersistFile::iid;

// The texts are copied into the caller's buffer of `size` characters, cut to fit and always
// terminated; a size below 1 is E_INVALIDARG.
template <class Char, class FindData>
struct ShellLinkOf : IUnknown {
  using Base = IUnknown;
  // S_FALSE (and an empty text) before a link was loaded. `data`, when given, receives the
  // target's find data (zeroed when the target is missing).
  virtual HRESULT GetPath(Char* file, int size, FindData* data, DWORD flags) = 0;
  // The caller frees the list with CoTaskMemFree.
  virtual HRESULT GetIDList(PIDLIST_ABSOLUTE* pidl) = 0;
  virtual HRESULT SetIDList(PCIDLIST_ABSOLUTE pidl) = 0;
  virtual HRESULT GetDescription(Char* name, int size) = 0;
  virtual HRESULT SetDescription(const Char* name) = 0;
  virtual HRESULT GetWorkingDirectory(Char* dir, int size) = 0;
  virtual HRESULT SetWorkingDirectory(const Char* dir) = 0;
  virtual HRESULT GetArguments(Char* args, int size) = 0;
  virtual HRESULT SetArguments(const Char* args) = 0;
  virtual HRESULT GetHotkey(WORD* hotkey) = 0;
  virtual HRESULT SetHotkey(WORD hotkey) = 0;
  virtual HRESULT GetShowCmd(int* showCmd) = 0;
  virtual HRESULT SetShowCmd(int showCmd) = 0;
  virtual HRESULT GetIconLocation(Char* iconPath, int size, int* index) = 0;
  virtual HRESULT SetIconLocation(const Char* iconPath, int index) = 0;
  virtual HRESULT SetRelativePath(const Char* path, DWORD reserved) = 0;
  virtual HRESULT Resolve(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetPath(const Char* file) = 0;
};
struct IShellLinkW : ShellLinkOf<WCHAR, WIN32_FIND_DATAW> {
  static constexpr IID iid = GUIDOf("000214F9-0000-0000-C000-000000000046");
};
struct IShellLinkA : ShellLinkOf<char, WIN32_FIND_DATAA> {
  static constexpr IID iid = GUIDOf("000214EE-0000-0000-C000-000000000046");
};
inline constexpr IID IID_IShellLinkW = IShellLinkW::iid;
inline constexpr IID IID_IShellLinkA = IShellLinkA::iid;

}  // namespace win
