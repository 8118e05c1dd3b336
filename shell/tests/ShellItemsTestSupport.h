#pragma once
// What the shell-item tests share: a user's folders in a temporary tree (the library started
// again over them), a fake folder that counts what it is asked and can refuse, and the way
// tests put such a folder where an item would keep the shell's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/win/com/ComObject.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/tests/TempDir.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {

struct TNamespaceAccess {
  static void SetShellFolder(TNamespace* ns, win::IShellFolder* folder) { ns->FShellFolder = folder; }
};

namespace testing {

// Sets environment variables for a scope and puts the old values back.
class ScopedEnvironment {
public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() { Restore(); }
  void Restore() {
    for (const auto& [name, old] : FSaved)
      old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
    FSaved.clear();
    tzset();
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!FSaved.count(name)) {
      const char* old = getenv(name.c_str());
      FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<std::string>> FSaved;
};

// Starts the library's special folders again over the environment as it is now.
inline void RestartShellUtilities() {
  FinalizeShellUtilities();
  InitializeShellUtilities();
}

// A user whose home, desktop, documents, configuration, templates and temporary folder lie in
// a fresh tree; the library's special folders are made over them and remade afterwards.
class ShellUserTest : public ShellTest {
protected:
  void SetUp() override {
    for (const char* folder : {"home/Desktop", "docs", "config", "templates", "tmp"})
      std::filesystem::create_directories(Tree / folder);
    env.Set("HOME", Tree / "home");
    env.Set("XDG_DESKTOP_DIR", std::nullopt);
    env.Set("XDG_DOCUMENTS_DIR", Tree / "docs");
    env.Set("XDG_CONFIG_HOME", Tree / "config");
    env.Set("XDG_TEMPLATES_DIR", Tree / "templates");
    env.Set("TMPDIR", Tree / "tmp");
    RestartShellUtilities();
  }
  void TearDown() override {
    env.Restore();
    RestartShellUtilities();
  }

  std::u16string Wide(const std::string& path) const { return win::PosixPathToWide(path); }
  std::string Narrow(const std::u16string& path) const { return win::WidePathToPosix(path); }
  TNamespace* Item(const std::string& path) const { return TNamespace::CreateFromFileName(Wide(path)); }

  gui::testing::TempDir Tree;
  ScopedEnvironment env;
};

// Passes every call of IShellFolder to the folder it wraps; fakes override what they change.
template <class I>
class ForwardingFolder : public win::ComObject<I> {
public:
  explicit ForwardingFolder(win::ComPtr<win::IShellFolder> inner) : FInner(std::move(inner)) {}

  win::HRESULT ParseDisplayName(win::HWND owner, win::IBindCtx* context, const win::WCHAR* name, win::ULONG* eaten,
                                win::PIDLIST_RELATIVE* pidl, win::ULONG* attributes) override {
    return FInner->ParseDisplayName(owner, context, name, eaten, pidl, attributes);
  }
  win::HRESULT EnumObjects(win::HWND owner, win::SHCONTF flags, win::IEnumIDList** items) override {
    return FInner->EnumObjects(owner, flags, items);
  }
  win::HRESULT BindToObject(win::PCUIDLIST_RELATIVE pidl, win::IBindCtx* context, win::REFIID riid,
                            void** object) override {
    return FInner->BindToObject(pidl, context, riid, object);
  }
  win::HRESULT BindToStorage(win::PCUIDLIST_RELATIVE pidl, win::IBindCtx* context, win::REFIID riid,
                             void** object) override {
    return FInner->BindToStorage(pidl, context, riid, object);
  }
  win::HRESULT CompareIDs(win::LPARAM column, win::PCUIDLIST_RELATIVE a, win::PCUIDLIST_RELATIVE b) override {
    return FInner->CompareIDs(column, a, b);
  }
  win::HRESULT CreateViewObject(win::HWND owner, win::REFIID riid, void** object) override {
    return FInner->CreateViewObject(owner, riid, object);
  }
  win::HRESULT GetAttributesOf(win::UINT count, win::PCUITEMID_CHILD_ARRAY items, win::SFGAOF* attributes) override {
    return FInner->GetAttributesOf(count, items, attributes);
  }
  win::HRESULT GetUIObjectOf(win::HWND owner, win::UINT count, win::PCUITEMID_CHILD_ARRAY items, win::REFIID riid,
                             win::UINT* reserved, void** object) override {
    return FInner->GetUIObjectOf(owner, count, items, riid, reserved, object);
  }
  win::HRESULT GetDisplayNameOf(win::PCUITEMID_CHILD pidl, win::SHGDNF flags, win::STRRET* name) override {
    return FInner->GetDisplayNameOf(pidl, flags, name);
  }
  win::HRESULT SetNameOf(win::HWND owner, win::PCUITEMID_CHILD pidl, const win::WCHAR* name, win::SHGDNF flags,
                         win::PITEMID_CHILD* renamed) override {
    return FInner->SetNameOf(owner, pidl, name, flags, renamed);
  }

protected:
  win::ComPtr<win::IShellFolder> FInner;
};

// Counts what it is asked; with Refuse set, GetAttributesOf fails without touching the word
// it was given, as a folder that lost its item may.
class CountingFolder : public ForwardingFolder<win::IShellFolder> {
public:
  using ForwardingFolder::ForwardingFolder;

  int Folder2Queries = 0, Compares = 0, AttributeCalls = 0;
  bool Refuse = false;

  win::HRESULT QueryInterface(win::REFIID riid, void** object) override {
    if (riid == win::IShellFolder2::iid) ++Folder2Queries;
    return ForwardingFolder::QueryInterface(riid, object);
  }
  win::HRESULT CompareIDs(win::LPARAM column, win::PCUIDLIST_RELATIVE a, win::PCUIDLIST_RELATIVE b) override {
    ++Compares;
    return ForwardingFolder::CompareIDs(column, a, b);
  }
  win::HRESULT GetAttributesOf(win::UINT count, win::PCUITEMID_CHILD_ARRAY items, win::SFGAOF* attributes) override {
    ++AttributeCalls;
    return Refuse ? win::E_FAIL : ForwardingFolder::GetAttributesOf(count, items, attributes);
  }
};

// Puts a counting folder in place of the folder `ns` keeps for itself.
inline win::ComPtr<CountingFolder> CountFolderOf(TNamespace* ns) {
  win::ComPtr<CountingFolder> fake(new CountingFolder(ns->ShellFolderIntf()));
  TNamespaceAccess::SetShellFolder(ns, fake.Get());
  return fake;
}

}  // namespace testing
}  // namespace shell
