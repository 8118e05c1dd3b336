#pragma once
// TRegistry over the user's key store, a file of this machine ($XDG_CONFIG_HOME/quorvex/
// registry.ini, or ~/.config/quorvex/registry.ini): keys below the root keys, each holding
// named string and integer values. All root keys live in that one file. Key and value names
// are matched without regard to case; a path starting with '\' starts at the root key, others
// at the open key. Every change is written to the file at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Object.h"
#include "platform/gui/streams/IniFiles.h"

namespace gui {

QUORVEX_EXCEPTION(ERegistryException, Exception);

using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

class TRegistry : public TObject {
  QUORVEX_CLASS(TRegistry, TObject)

public:
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const noexcept { return FRootKey; }
  // Closes the open key. ERegistryException "Invalid root key" for another value.
  void SetRootKey(HKEY Value);
  // The open key's path below the root key, without a leading '\'.
  const std::string& CurrentPath() const noexcept { return FCurrentPath; }

  // Opens the key, creating it (and the keys above it) when CanCreate; false when it is not
  // there (or the path is not a key's).
  bool OpenKey(std::string_view Key, bool CanCreate);
  // Opens an existing key for reading only: writing then raises ERegistryException.
  bool OpenKeyReadOnly(std::string_view Key);
  void CloseKey();
  bool KeyExists(std::string_view Key);
  // The keys right below the open key (by name), and its value names.
  void GetKeyNames(TStrings* Strings) const;
  void GetValueNames(TStrings* Strings) const;
  bool ValueExists(std::string_view Name) const;
  // False when there was no such value.
  bool DeleteValue(std::string_view Name);

  // An empty string for a missing value; ERegistryException "Invalid data type for '%s'" for
  // a value of another type.
  std::string ReadString(std::string_view Name) const;
  void WriteString(std::string_view Name, std::string_view Value);
  // ERegistryException "Failed to get data for '%s'" for a missing value, "Invalid data type
  // for '%s'" for a value of another type.
  int32_t ReadInteger(std::string_view Name) const;
  void WriteInteger(std::string_view Name, int32_t Value);
  bool ReadBool(std::string_view Name) const { return ReadInteger(Name) != 0; }

  // The store file in use.
  static std::string StoreFileName();

private:
  std::string KeySection(std::string_view Path) const;
  // The absolute path below the root of Key; false for a malformed one.
  bool Resolve(std::string_view Key, std::string& Path) const;
  void Reload();
  void Change(std::string_view Name, std::string_view Stored);

  HKEY FRootKey = HKEY_CURRENT_USER;
  std::string FCurrentPath;
  bool FReadOnly = false;
  std::unique_ptr<TMemIniFile> FStore;
};

}  // namespace gui
