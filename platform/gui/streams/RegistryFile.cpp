/*
 * Keeps a tree of keys with typed values in one INI file, held in memory as FStore. A key path
 * passes through Resolve, which makes it relative to the root, and KeySection, which turns it into
 * a section name. OpenKey, KeyExists, DeleteValue and Change reload FStore first, while the const
 * readers and listings use what was loaded last. Both Write methods end in Change, which refuses
 * when FReadOnly is set.
 */
#include "platform/gui/streams/RegistryFile.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/rtl/StrUtils.h"

namespace gui {

namespace {

struct TRootName {
  HKEY Key;
  const char* Name;
};
constexpr TRootName kRoots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
                                {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                                {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                                {HKEY_USERS, "HKEY_USERS"},
                                {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}};

const char* RootName(HKEY key) {
  for (const TRootName& r : kRoots)
    if (r.Key == key) return r.Name;
  return nullptr;
}

// The store is an INI file: each key a section named by its full path, each value a line
// "name=S:text" or "name=I:number". Characters that INI lines cannot hold as they are (line
// breaks, '=', '\', blanks at the ends, a leading ';', '[' or '@') are written as \xHH.
std::string Escape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control characters.
    const auto c = static_cast<unsigned char>(s[i]);
    // Position decides here: " a b " becomes "\x20a b\x20", its inner blank kept.
    const bool edge = (i == 0 && (c == ';' || c == '[' || c == '@')) || ((i == 0 || i + 1 == s.size()) && c == ' ');
    // Escaping the backslash too keeps the coding reversible: a text reading \x41 is stored as
    // \x5cx41.
    if (c < 0x20 || c == '\\' || c == '=' || edge) out += Format("\\x%.2x", {int(c)});
    else out += char(c);
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int32_t code;
    // A backslash that starts no complete \xHH is copied as it is. In "\x3d" the "$" makes 3d read
    // as hexadecimal, and i += 3 plus the loop's own step passes all four characters.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && TryStrToInt("$" + std::string(s.substr(i + 2, 2)), code)) {
      out += char(code);
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The default value (no name) is stored as "@".
std::string ValueKey(std::string_view name) { return name.empty() ? "@" : Escape(name); }
// A value really named "@" stays distinct from the default one, since Escape stores it as \x40.
std::string ValueName(std::string_view key) { return key == "@" ? std::string() : Unescape(key); }

// KeySection does not escape names, so unsuitable ones are refused instead. The empty test must
// come first, as front and back need a character; it also rejects doubled backslashes in a path.
bool IsKeyName(std::string_view name) {
  return !name.empty() && name.front() != ' ' && name.back() != ' ' &&
         std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

TRegistry::TRegistry() { Reload(); }

TRegistry::~TRegistry() = default;

std::string TRegistry::StoreFileName() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset; without HOME as well, the directory becomes
  // /.config.
  std::string dir = config && *config ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
  return IncludeTrailingPathDelimiter(dir) + "quorvex/registry.ini";
}

void TRegistry::Reload() { FStore = std::make_unique<TMemIniFile>(StoreFileName()); }

void TRegistry::SetRootKey(HKEY Value) {
  if (!RootName(Value)) throw ERegistryException("Invalid root key");
  // The open path belongs to the old root, so it must not survive the change.
  CloseKey();
  FRootKey = Value;
}

std::string TRegistry::KeySection(std::string_view Path) const {
  // Never null here: FRootKey starts valid and SetRootKey refuses unlisted values.
  std::string section = RootName(FRootKey);
  if (!Path.empty()) section += "\\" + std::string(Path);
  return section;
}

// With "Software\App" open, "Main" gives "Software\App\Main", "\Main" gives "Main", an empty Key
// the open key and "\" the root. On false, Path may hold a partial result and must be discarded.
bool TRegistry::Resolve(std::string_view Key, std::string& Path) const {
  const bool absolute = Key.starts_with('\\');
  if (absolute) Key.remove_prefix(1);
  if (Key.ends_with('\\')) Key.remove_suffix(1);
  Path = absolute ? std::string() : FCurrentPath;
  while (!Key.empty()) {
    const size_t slash = std::min(Key.find('\\'), Key.size());
    const std::string_view name = Key.substr(0, slash);
    if (!IsKeyName(name)) return false;
    if (!Path.empty()) Path += '\\';
    Path += name;
    Key.remove_prefix(std::min(slash + 1, Key.size()));
  }
  return true;
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  Reload();
  std::string path;
  if (!Resolve(Key, path)) return false;
  if (!path.empty() && !FStore->SectionExists(KeySection(path))) {
    if (!CanCreate) return false;
    // Adds the keys from the top down: for "Software\App", end is 8 and then npos, giving
    // "Software" and then the whole path. GetKeyNames finds upper keys only through sections of
    // their own.
    for (size_t end = 0; end != std::string::npos;) {
      end = path.find('\\', end + 1);
      FStore->AddSection(KeySection(std::string_view(path).substr(0, end)));
    }
    try {
      ForceDirectories(ExtractFileDir(StoreFileName()));
      FStore->UpdateFile();
    } catch (const EStreamError&) {
      return false;
    }
  }
  // Reached only on success, so a failed call leaves the previously open key and its mode in
  // place.
  FCurrentPath = path;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FReadOnly = false;
}

bool TRegistry::KeyExists(std::string_view Key) {
  Reload();
  std::string path;
  return Resolve(Key, path) && (path.empty() || FStore->SectionExists(KeySection(path)));
}

void TRegistry::GetKeyNames(TStrings* Strings) const {
  TStringList sections, names;
  FStore->ReadSections(&sections);
  // The trailing backslash keeps siblings out: with "Software" open, "Software\App" matches but
  // "Software2" does not. "Software\App\Main" is dropped for its further backslash.
  const std::string prefix = KeySection(FCurrentPath) + "\\";
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string section = sections.Strings(i);
    if (section.size() > prefix.size() && SameText(std::string_view(section).substr(0, prefix.size()), prefix) &&
        section.find('\\', prefix.size()) == std::string::npos)
      names.Add(section.substr(prefix.size()));
  }
  names.Sort();
  Strings->Assign(&names);
}

void TRegistry::GetValueNames(TStrings* Strings) const {
  TStringList keys;
  FStore->ReadSection(KeySection(FCurrentPath), &keys);
  Strings->BeginUpdate();
  Strings->Clear();
  for (int i = 0; i < keys.Count(); ++i) Strings->Add(ValueName(keys.Strings(i)));
  Strings->EndUpdate();
}

bool TRegistry::ValueExists(std::string_view Name) const { return FStore->ValueExists(KeySection(FCurrentPath), ValueKey(Name)); }

bool TRegistry::DeleteValue(std::string_view Name) {
  Reload();
  // False also stands for a key opened read-only, and below for a file that could not be written.
  if (FReadOnly || !ValueExists(Name)) return false;
  FStore->DeleteKey(KeySection(FCurrentPath), ValueKey(Name));
  try {
    FStore->UpdateFile();
  } catch (const EStreamError&) {
    return false;
  }
  return true;
}

void TRegistry::Change(std::string_view Name, std::string_view Stored) {
  if (FReadOnly) throw ERegistryException("Failed to set data for '%s'", {Name});
  // Starting from the file's present content keeps what other instances wrote since the last load.
  Reload();
  FStore->WriteString(KeySection(FCurrentPath), ValueKey(Name), Stored);
  try {
    ForceDirectories(ExtractFileDir(StoreFileName()));
    FStore->UpdateFile();
  } catch (const EStreamError&) {
    throw ERegistryException("Failed to set data for '%s'", {Name});
  }
}

std::string TRegistry::ReadString(std::string_view Name) const {
  // A stored empty string gives the same answer; ValueExists tells the two apart.
  if (!ValueExists(Name)) return {};
  const std::string stored = FStore->ReadString(KeySection(FCurrentPath), ValueKey(Name), "");
  if (!stored.starts_with("S:")) throw ERegistryException("Invalid data type for '%s'", {Name});
  return Unescape(std::string_view(stored).substr(2));
}

void TRegistry::WriteString(std::string_view Name, std::string_view Value) { Change(Name, "S:" + Escape(Value)); }

int32_t TRegistry::ReadInteger(std::string_view Name) const {
  if (!ValueExists(Name)) throw ERegistryException("Failed to get data for '%s'", {Name});
  const std::string stored = FStore->ReadString(KeySection(FCurrentPath), ValueKey(Name), "");
  int32_t value;
  if (!stored.starts_with("I:") || !TryStrToInt(std::string_view(stored).substr(2), value))
    throw ERegistryException("Invalid data type for '%s'", {Name});
  return value;
}

void TRegistry::WriteInteger(std::string_view Name, int32_t Value) { Change(Name, "I:" + IntToStr(Value)); }

}  // namespace gui
