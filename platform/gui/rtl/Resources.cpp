/*
 * Serves resources from tables of entries linked into the program. TModules turns a module handle
 * into its table. FindResource scans that table and returns the address of the matching entry as
 * the HRSRC, which LoadResource and SizeofResource check against the same module before reading
 * it. String entries are parsed on the first request into one map per module, from which LoadStr
 * and LoadString answer. The module list and the maps share one mutex.
 */
#include "platform/gui/rtl/Resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"

extern const gui::TResourceModule QuorvexMainResources;

namespace gui {

// The value 1 is the handle of index 0, so it relies on the TModules constructor putting
// QuorvexMainResources first.
const win::HINSTANCE HInstance = reinterpret_cast<win::HINSTANCE>(uintptr_t(1));

namespace {

using TStringTable = std::map<uint32_t, std::string>;

// Module handles are 1 + the index of the module here; the program's own is always first.
class TModules {
public:
  static TModules& Instance() {
    static TModules modules;
    return modules;
  }

  // A table is recognised by its address, not its contents, and only the pointer is kept, so it
  // must outlive its use. Modules are not removed or reordered, which keeps earlier handles valid.
  win::HINSTANCE Register(const TResourceModule& module) {
    std::lock_guard lock(FMutex);
    auto it = std::find(FModules.begin(), FModules.end(), &module);
    if (it == FModules.end()) it = FModules.insert(FModules.end(), &module);
    return Handle(size_t(it - FModules.begin()));
  }

  const TResourceModule* Find(win::HINSTANCE handle) const {
    std::lock_guard lock(FMutex);
    // A null handle wraps round to the largest uintptr_t and fails the bound check like one past
    // the end.
    const uintptr_t index = reinterpret_cast<uintptr_t>(handle) - 1;
    return index < FModules.size() ? FModules[index] : nullptr;
  }

  // Returns a copy so that the caller can call Find, which locks the same non-recursive mutex,
  // while looping.
  std::vector<win::HINSTANCE> Handles() const {
    std::lock_guard lock(FMutex);
    std::vector<win::HINSTANCE> handles;
    for (size_t i = 0; i < FModules.size(); ++i) handles.push_back(Handle(i));
    return handles;
  }

  // The module's string tables, read once.
  const TStringTable& Strings(const TResourceModule* module);

private:
  TModules() : FModules{&QuorvexMainResources} {}
  static win::HINSTANCE Handle(size_t index) { return reinterpret_cast<win::HINSTANCE>(uintptr_t(index + 1)); }

  mutable std::mutex FMutex;
  std::vector<const TResourceModule*> FModules;
  std::map<const TResourceModule*, std::unique_ptr<TStringTable>> FStrings;
};

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// Blanks around the id are dropped but those of the text are kept: " 7 = Open" stores " Open"
// under 7. All string entries of a module fill the same map, so an id repeated in another entry is
// an error too.
void ParseStringTable(const TResourceEntry& entry, TStringTable& table) {
  const std::string_view text(reinterpret_cast<const char*>(entry.Begin), size_t(entry.End - entry.Begin));
  int line = 0;
  for (size_t start = 0; start < text.size();) {
    // Without a final line break find gives npos; the minimum then ends the row at the text's end,
    // and start moves past it to stop the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view row = text.substr(start, end - start);
    start = end + 1;
    ++line;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (Trim(row).empty() || row.front() == ';') continue;
    const size_t eq = row.find('=');
    int64_t id = -1;
    if (eq == std::string_view::npos || !TryStrToInt64(Trim(row.substr(0, eq)), id) || id < 0 || id > UINT32_MAX ||
        !table.emplace(uint32_t(id), Unescape(row.substr(eq + 1))).second)
      throw EReadError("Invalid string table entry on line %d of %s", {line, entry.Name});
  }
}

// The module must not be null. The map is filled aside and stored only when complete, so after a
// parse error the next call parses again. The reference outlives the lock because a stored map is
// not replaced or erased.
const TStringTable& TModules::Strings(const TResourceModule* module) {
  std::lock_guard lock(FMutex);
  auto& table = FStrings[module];
  if (!table) {
    auto strings = std::make_unique<TStringTable>();
    for (size_t i = 0; i < module->Count; ++i)
      if (module->Entries[i].Type == RT_STRING) ParseStringTable(module->Entries[i], *strings);
    table = std::move(strings);
  }
  return *table;
}

const TResourceEntry* Entry(win::HINSTANCE Module, HRSRC ResInfo) {
  const TResourceModule* module = TModules::Instance().Find(Module);
  if (!module || !ResInfo) return nullptr;
  const auto* entry = reinterpret_cast<const TResourceEntry*>(ResInfo);
  // std::less orders even pointers into unrelated arrays, which the built-in < does not guarantee,
  // so a handle from another module can be tested here.
  return std::less_equal<>()(module->Entries, entry) && std::less<>()(entry, module->Entries + module->Count) ? entry : nullptr;
}

}  // namespace

win::HINSTANCE RegisterResourceModule(const TResourceModule& Module) { return TModules::Instance().Register(Module); }

win::HINSTANCE FindResourceHInstance(std::string_view Name, TResourceType Type) {
  for (win::HINSTANCE module : TModules::Instance().Handles())
    if (FindResource(module, Name, Type)) return module;
  return nullptr;
}

HRSRC FindResource(win::HINSTANCE Module, std::string_view Name, TResourceType Type) {
  const TResourceModule* module = TModules::Instance().Find(Module);
  if (!module) return nullptr;
  for (size_t i = 0; i < module->Count; ++i) {
    const TResourceEntry& e = module->Entries[i];
    if (e.Type == Type && SameText(e.Name, Name)) return reinterpret_cast<HRSRC>(const_cast<TResourceEntry*>(&e));
  }
  return nullptr;
}

const void* LoadResource(win::HINSTANCE Module, HRSRC ResInfo) {
  const TResourceEntry* entry = Entry(Module, ResInfo);
  return entry ? entry->Begin : nullptr;
}

uint32_t SizeofResource(win::HINSTANCE Module, HRSRC ResInfo) {
  const TResourceEntry* entry = Entry(Module, ResInfo);
  return entry ? uint32_t(entry->End - entry->Begin) : 0;
}

TResourceStream::TResourceStream(win::HINSTANCE Instance, std::string_view ResName, TResourceType ResType) {
  const HRSRC info = FindResource(Instance, ResName, ResType);
  if (!info) throw EResNotFound("Resource %s not found", {ResName});
  SetPointer(LoadResource(Instance, info), SizeofResource(Instance, info));
}

std::string LoadStr(int Ident) {
  const TStringTable& table = TModules::Instance().Strings(TModules::Instance().Find(HInstance));
  const auto it = table.find(uint32_t(Ident));
  return it == table.end() ? std::string() : it->second;
}

int LoadString(win::HINSTANCE Instance, uint32_t ID, char* Buffer, int BufferMax) {
  const TResourceModule* module = TModules::Instance().Find(Instance);
  // These cases leave the buffer untouched, whereas an unknown id below still writes the
  // terminator.
  if (!module || !Buffer || BufferMax <= 0) return 0;
  const TStringTable& table = TModules::Instance().Strings(module);
  const auto it = table.find(ID);
  if (it == table.end()) {
    Buffer[0] = '\0';
    return 0;
  }
  // With BufferMax 4, "Cancel" is cut to "Can" and 3 is returned.
  const size_t n = std::min(it->second.size(), size_t(BufferMax - 1));
  std::memcpy(Buffer, it->second.data(), n);
  Buffer[n] = '\0';
  return int(n);
}

}  // namespace gui
