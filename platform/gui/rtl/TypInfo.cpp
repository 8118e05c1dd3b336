/*
 * Builds type descriptions, merges the published properties, methods and fields of a class with
 * its ancestors', and reads or writes properties by name or descriptor. Lookups by class go
 * through Members, which caches one merged table per class. The typed getters and setters use
 * Expect to resolve the property and check its kind, and writes end in TPropInfo::SetValue, which
 * checks the value against the declared type before it calls the setter. GetPropValue and
 * SetPropValue choose a text conversion by kind. The member cache and the registered integer
 * identifiers are shared between threads, each under its own mutex.
 */
#include "platform/gui/rtl/TypInfo.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/UnicodeStrings.h"

namespace gui {

namespace typinfo_detail {

TTypeInfo MakeType(TTypeKind Kind, std::string_view Name, int64_t Min, int64_t Max) {
  TTypeInfo info;
  info.Kind = Kind;
  info.Name = Name;
  info.MinValue = Min;
  info.MaxValue = Max;
  return info;
}

TTypeInfo MakeEnumType(std::string_view Name, std::string_view Names) {
  // The range starts out empty and is set once the names are counted, so an empty list keeps a
  // maximum of -1 and SetValue refuses every number.
  TTypeInfo info = MakeType(tkEnumeration, Name, 0, -1);
  while (!Names.empty()) {
    // A missing comma counts as one at the end of the text. "a, b" yields "a", then " b", which is
    // trimmed; the clamp on remove_prefix below then leaves nothing and ends the loop.
    const size_t comma = std::min(Names.find(','), Names.size());
    const std::string name = Trim(Names.substr(0, comma));
    // A name's value is its position in the list, so an explicit "x=4" cannot be represented.
    // "a,,b" is refused for its empty name, while a single comma after the last name passes,
    // because nothing is left to read.
    if (name.empty() || name.find('=') != std::string::npos)
      throw EPropertyError("Enumeration %s must list plain names", {Name});
    info.EnumNames.push_back(name);
    Names.remove_prefix(std::min(comma + 1, Names.size()));
  }
  info.MaxValue = int64_t(info.EnumNames.size()) - 1;
  return info;
}

TTypeInfo MakeSetType(const TTypeInfo* CompType) {
  // A set is handed around as the bits of an int64_t.
  if (CompType->MaxValue >= 64) throw EPropertyError("Set of %s has too many elements", {CompType->Name});
  TTypeInfo info = MakeType(tkSet, "set of " + CompType->Name, 0, 0);
  // Kept by pointer, so the element type must outlive the set type. Range checks on a set use the
  // element type's maximum, not the zeros given above.
  info.CompType = CompType;
  return info;
}

TTypeInfo MakeClassType(TClass AClass) {
  TTypeInfo info = MakeType(tkClass, AClass->ClassName(), 0, 0);
  info.ClassType = AClass;
  return info;
}

TTypeInfo MakeMethodType(TMethodKind Kind) {
  TTypeInfo info = MakeType(tkMethod, Kind == mkProcedure ? "procedure" : "function", 0, 0);
  info.MethodKind = Kind;
  return info;
}

}  // namespace typinfo_detail

namespace {

// A class's published members with its ancestors', merged once per class.
struct TClassMembers {
  // Ancestors' properties come first; a redeclared one keeps its ancestor's position.
  std::vector<const TPropInfo*> Props;
  std::unordered_map<std::string, size_t> PropIndex;  // by upper-case name
  std::vector<const TMethodEntry*> Methods;
  std::vector<const TFieldEntry*> Fields;
};

// An own entry replaces the inherited one of the same name, compared without case, in its old
// position; new names go to the end. The list stores the addresses of the entries, so the span's
// storage must outlive it.
template <class Entry>
void MergeByName(std::vector<const Entry*>& list, std::span<const Entry> own) {
  for (const Entry& e : own) {
    const auto same = std::find_if(list.begin(), list.end(), [&](const Entry* x) { return SameText(x->Name, e.Name); });
    if (same == list.end()) list.push_back(&e);
    else *same = &e;
  }
}

// The reference returned stays valid because entries are never erased and each table sits behind
// its own pointer, which a rehash of the map does not move. The mutex is not held while a table is
// built, since the call for the parent class locks it again and it is not recursive.
const TClassMembers& Members(TClass AClass) {
  static std::mutex mutex;
  static std::unordered_map<TClass, std::unique_ptr<TClassMembers>> cache;
  {
    std::lock_guard lock(mutex);
    if (const auto it = cache.find(AClass); it != cache.end()) return *it->second;
  }
  auto members = std::make_unique<TClassMembers>();
  // Starts from a copy of the parent's finished table, so that the entries below can override
  // inherited ones without changing the parent's.
  if (AClass->ClassParent()) *members = Members(AClass->ClassParent());
  if (const TPublishedTable* table = AClass->OwnPublished()) {
    for (const TPropInfo& p : table->Properties()) {
      const std::string key = UpperCase(p.Name());
      if (const auto it = members->PropIndex.find(key); it != members->PropIndex.end()) {
        // Only the pointer changes, so the position stored in PropIndex remains right.
        members->Props[it->second] = &p;
      } else {
        members->PropIndex.emplace(key, members->Props.size());
        members->Props.push_back(&p);
      }
    }
    MergeByName(members->Methods, table->Methods());
    MergeByName(members->Fields, table->Fields());
  }
  std::lock_guard lock(mutex);
  // Two threads may have built the same table at once. emplace keeps the one that is already there
  // and drops the other, so both callers get the same reference.
  return *cache.emplace(AClass, std::move(members)).first->second;
}

struct TIntegerConsts {
  TIdentToInt IdentToInt;
  TIntToIdent IntToIdent;
};

// Built on first use, so a registration made during static initialisation finds the map
// constructed. Callers hold gIntegerConstsMutex while they use the reference.
std::map<const TTypeInfo*, TIntegerConsts>& IntegerConsts() {
  static std::map<const TTypeInfo*, TIntegerConsts> consts;
  return consts;
}
std::mutex gIntegerConstsMutex;

[[noreturn]] void InvalidValue() { throw EPropertyConvertError("Invalid property value"); }

// Resolve raises for a null instance or an unknown property, so callers can use the result without
// a null check. The kind check also ensures that the std::get calls in the typed getters ask for
// the alternative that belongs to the kind.
const TPropInfo* Expect(const TObject* Instance, const TPropRef& Prop, TTypeKinds Kinds) {
  const TPropInfo* info = Prop.Resolve(Instance);
  if (!Kinds.Contains(info->Kind())) throw EPropertyConvertError("Invalid property type: %s", {info->PropType()->Name});
  return info;
}

// Lets the getters take a const object although the property accessors are called with a non-const
// one.
TObject* Mutable(const TObject* Instance) { return const_cast<TObject*>(Instance); }

constexpr TTypeKinds kOrdinalsAndSets = tkOrdinal + TTypeKinds{tkSet};
constexpr TTypeKinds kStrings{tkString, tkWString};

}  // namespace

bool operator==(const TMethod& a, const TMethod& b) {
  // Types are compared first, so FEquals is handed two events of one type only. Two methods
  // without a type are equal.
  if (a.FType != b.FType) return false;
  return !a.FType || a.FEquals(a.FEvent, b.FEvent);
}

// Checks come before FSet, so a refused value leaves the object untouched. The variant must hold
// exactly the alternative that belongs to the kind; nothing is converted here.
void TPropInfo::SetValue(TObject* Instance, const TPropValue& Value) const {
  if (!FSet) throw EPropertyError("Property is read-only");
  switch (Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkInt64: {
      if (!std::holds_alternative<int64_t>(Value)) InvalidValue();
      const int64_t v = std::get<int64_t>(Value);
      // Both limits are inclusive: an enumeration of three names has the range 0 to 2, so 3
      // raises.
      if (v < FType->MinValue || v > FType->MaxValue) throw ERangeError("Range check error");
      break;
    }
    case tkSet: {
      if (!std::holds_alternative<int64_t>(Value)) InvalidValue();
      const uint64_t bits = uint64_t(std::get<int64_t>(Value));
      // Refuses bits beyond the last element: with a maximum of 2, bits 0 to 2 may be set, and 8
      // >> 3 leaves 1 and raises. With a maximum of 63 every bit is an element, and a shift by 64
      // would be undefined.
      if (FType->CompType->MaxValue < 63 && (bits >> (FType->CompType->MaxValue + 1)) != 0)
        throw ERangeError("Range check error");
      break;
    }
    case tkFloat:
      if (!std::holds_alternative<double>(Value)) InvalidValue();
      break;
    case tkString:
      if (!std::holds_alternative<std::string>(Value)) InvalidValue();
      break;
    case tkWString:
      if (!std::holds_alternative<std::u16string>(Value)) InvalidValue();
      break;
    case tkClass: {
      if (!std::holds_alternative<TObject*>(Value)) InvalidValue();
      const TObject* object = std::get<TObject*>(Value);
      // A null object passes, which is how a reference is cleared.
      if (object && !object->InheritsFrom(FType->ClassType)) InvalidValue();
      break;
    }
    case tkMethod: {
      if (!std::holds_alternative<TMethod>(Value)) InvalidValue();
      const TMethod& method = std::get<TMethod>(Value);
      // Method types are compared by address, so events of one signature must share a single type
      // description. An empty method passes for a property of any method type.
      if (method && method.Type() != FType) InvalidValue();
      break;
    }
    default:
      InvalidValue();
  }
  FSet(Instance, Value);
}

// Swaps in another description of the same kind, for instance one with a narrower range. The kind
// must match because it decides which variant alternative SetValue and the getters expect.
// Callable on a temporary only, and the result is moved out of it.
TPropInfo TPropInfo::Type(const TTypeInfo* Info) && {
  if (Info->Kind != FType->Kind) throw EPropertyError("Invalid property type: %s", {Info->Name});
  FType = Info;
  return std::move(*this);
}

TPublishedTable::TPublishedTable(TClass Owner, std::initializer_list<Entry> Entries) : FClass(Owner) {
  for (const Entry& e : Entries) {
    if (const auto* p = std::get_if<TPropInfo>(&e)) {
      FProperties.push_back(*p);
      // Set on the stored copy, since the entries of an initializer list are const. Resolve needs
      // the declaring class to check that a descriptor fits an object.
      FProperties.back().FClass = Owner;
    } else if (const auto* m = std::get_if<TMethodEntry>(&e)) {
      FMethods.push_back(*m);
    } else {
      FFields.push_back(std::get<TFieldEntry>(e));
    }
  }
}

void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  std::lock_guard lock(gIntegerConstsMutex);
  // Keyed by the address of the type description, not by its name; registering the same type again
  // replaces both functions.
  IntegerConsts()[IntegerType] = {IdentToInt, IntToIdent};
}

// Null when nothing is registered, which SetPropValue takes to mean that only numbers are
// accepted.
TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType) {
  std::lock_guard lock(gIntegerConstsMutex);
  const auto it = IntegerConsts().find(IntegerType);
  return it == IntegerConsts().end() ? nullptr : it->second.IdentToInt;
}

TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType) {
  std::lock_guard lock(gIntegerConstsMutex);
  const auto it = IntegerConsts().find(IntegerType);
  return it == IntegerConsts().end() ? nullptr : it->second.IntToIdent;
}

// A descriptor is returned as it is once the object descends from its declaring class, even if a
// descendant redeclares the property. A name is looked up from the object's own class and so finds
// the redeclared one.
const TPropInfo* TPropRef::Resolve(const TObject* Instance) const {
  if (!Instance) throw EInvalidPointer("Invalid pointer operation");
  if (FInfo) {
    if (!Instance->InheritsFrom(FInfo->DeclaringClass())) throw EPropertyError("Unknown property: '%s'", {FInfo->Name()});
    return FInfo;
  }
  if (const TPropInfo* info = GetPropInfo(Instance->ClassType(), FName)) return info;
  throw EPropertyError("Unknown property: '%s'", {FName});
}

std::vector<const TPropInfo*> GetPropInfos(TClass AClass) { return Members(AClass).Props; }

// Unsorted, the list follows the merged order, ancestors first; sorting is by name without regard
// to case.
std::vector<const TPropInfo*> GetPropList(TClass AClass, TTypeKinds TypeKinds, bool SortList) {
  std::vector<const TPropInfo*> list;
  for (const TPropInfo* p : Members(AClass).Props)
    if (TypeKinds.Contains(p->Kind())) list.push_back(p);
  if (SortList)
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return CompareText(a->Name(), b->Name()) < 0; });
  return list;
}

// A property of a kind outside AKinds gives null, just as an unknown name or a null class does, so
// callers cannot tell these apart.
const TPropInfo* GetPropInfo(TClass AClass, std::string_view PropName, TTypeKinds AKinds) {
  if (!AClass) return nullptr;
  const TClassMembers& members = Members(AClass);
  const auto it = members.PropIndex.find(UpperCase(PropName));
  if (it == members.PropIndex.end()) return nullptr;
  const TPropInfo* info = members.Props[it->second];
  return AKinds.Contains(info->Kind()) ? info : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view PropName, TTypeKinds AKinds) {
  return Instance ? GetPropInfo(Instance->ClassType(), PropName, AKinds) : nullptr;
}

bool IsPublishedProp(TClass AClass, std::string_view PropName) { return GetPropInfo(AClass, PropName) != nullptr; }
bool IsPublishedProp(const TObject* Instance, std::string_view PropName) { return GetPropInfo(Instance, PropName) != nullptr; }

bool IsStoredProp(const TObject* Instance, TPropRef Prop) { return Prop.Resolve(Instance)->IsStored(Mutable(Instance)); }

bool PropIsType(const TObject* Instance, TPropRef Prop, TTypeKind TypeKind) { return PropType(Instance, Prop) == TypeKind; }

TTypeKind PropType(const TObject* Instance, TPropRef Prop) { return Prop.Resolve(Instance)->Kind(); }

// A set comes back as its bits, element n being bit n.
int64_t GetOrdProp(const TObject* Instance, TPropRef Prop) {
  return std::get<int64_t>(Expect(Instance, Prop, kOrdinalsAndSets)->GetValue(Mutable(Instance)));
}

void SetOrdProp(TObject* Instance, TPropRef Prop, int64_t Value) {
  Expect(Instance, Prop, kOrdinalsAndSets)->SetValue(Instance, Value);
}

std::string GetEnumProp(const TObject* Instance, TPropRef Prop) {
  const TPropInfo* info = Expect(Instance, Prop, {tkEnumeration});
  return GetEnumName(info->PropType(), std::get<int64_t>(info->GetValue(Mutable(Instance))));
}

void SetEnumProp(TObject* Instance, TPropRef Prop, std::string_view Value) {
  const TPropInfo* info = Expect(Instance, Prop, {tkEnumeration});
  // Only names are matched, without regard to case or surrounding blanks; digits such as "1" are
  // not taken as a value.
  const int value = GetEnumValue(info->PropType(), Trim(Value));
  if (value < 0) throw EPropertyConvertError("Invalid property element: %s", {Value});
  info->SetValue(Instance, int64_t(value));
}

std::string GetSetProp(const TObject* Instance, TPropRef Prop, bool Brackets) {
  const TPropInfo* info = Expect(Instance, Prop, {tkSet});
  return SetToString(info->PropType(), std::get<int64_t>(info->GetValue(Mutable(Instance))), Brackets);
}

void SetSetProp(TObject* Instance, TPropRef Prop, std::string_view Value) {
  const TPropInfo* info = Expect(Instance, Prop, {tkSet});
  info->SetValue(Instance, StringToSet(info->PropType(), Value));
}

// Serves both string kinds; a wide value is converted to UTF-8.
std::string GetStrProp(const TObject* Instance, TPropRef Prop) {
  const TPropValue value = Expect(Instance, Prop, kStrings)->GetValue(Mutable(Instance));
  if (const auto* wide = std::get_if<std::u16string>(&value)) return WideToUtf8(*wide);
  return std::get<std::string>(value);
}

void SetStrProp(TObject* Instance, TPropRef Prop, std::string_view Value) {
  const TPropInfo* info = Expect(Instance, Prop, kStrings);
  // The conversion follows the property's kind because SetValue accepts only std::u16string for a
  // wide property and only std::string for a narrow one.
  if (info->Kind() == tkWString) info->SetValue(Instance, Utf8ToWide(Value));
  else info->SetValue(Instance, std::string(Value));
}

std::u16string GetWideStrProp(const TObject* Instance, TPropRef Prop) {
  const TPropValue value = Expect(Instance, Prop, kStrings)->GetValue(Mutable(Instance));
  if (const auto* narrow = std::get_if<std::string>(&value)) return Utf8ToWide(*narrow);
  return std::get<std::u16string>(value);
}

void SetWideStrProp(TObject* Instance, TPropRef Prop, std::u16string_view Value) {
  const TPropInfo* info = Expect(Instance, Prop, kStrings);
  if (info->Kind() == tkString) info->SetValue(Instance, WideToUtf8(Value));
  else info->SetValue(Instance, std::u16string(Value));
}

double GetFloatProp(const TObject* Instance, TPropRef Prop) {
  return std::get<double>(Expect(Instance, Prop, {tkFloat})->GetValue(Mutable(Instance)));
}

void SetFloatProp(TObject* Instance, TPropRef Prop, double Value) {
  Expect(Instance, Prop, {tkFloat})->SetValue(Instance, Value);
}

int64_t GetInt64Prop(const TObject* Instance, TPropRef Prop) {
  return std::get<int64_t>(Expect(Instance, Prop, tkOrdinal)->GetValue(Mutable(Instance)));
}

void SetInt64Prop(TObject* Instance, TPropRef Prop, int64_t Value) {
  Expect(Instance, Prop, tkOrdinal)->SetValue(Instance, Value);
}

TObject* GetObjectProp(const TObject* Instance, TPropRef Prop, TClass MinClass) {
  TObject* object = std::get<TObject*>(Expect(Instance, Prop, {tkClass})->GetValue(Mutable(Instance)));
  // An object that is not a MinClass is reported as null, like an empty property. A null MinClass
  // turns the filter off.
  return object && MinClass && !object->InheritsFrom(MinClass) ? nullptr : object;
}

// Answers the class the property was declared with, not that of the object it holds, so it also
// works while the property is null.
TClass GetObjectPropClass(const TObject* Instance, TPropRef Prop) {
  return Expect(Instance, Prop, {tkClass})->PropType()->ClassType;
}

void SetObjectProp(TObject* Instance, TPropRef Prop, TObject* Value) {
  Expect(Instance, Prop, {tkClass})->SetValue(Instance, Value);
}

TMethod GetMethodProp(const TObject* Instance, TPropRef Prop) {
  return std::get<TMethod>(Expect(Instance, Prop, {tkMethod})->GetValue(Mutable(Instance)));
}

void SetMethodProp(TObject* Instance, TPropRef Prop, const TMethod& Value) {
  Expect(Instance, Prop, {tkMethod})->SetValue(Instance, Value);
}

// Gives the text form that SetPropValue reads back for the usual values. Object and method
// properties have none and raise.
std::string GetPropValue(const TObject* Instance, TPropRef Prop) {
  const TPropInfo* info = Prop.Resolve(Instance);
  const TPropValue value = info->GetValue(Mutable(Instance));
  switch (info->Kind()) {
    case tkInteger:
    case tkInt64:
      return IntToStr(std::get<int64_t>(value));
    case tkChar:
    case tkWChar: {
      std::string text;
      // A character is held as its code number and may take several bytes of UTF-8.
      AppendUtf8(text, char32_t(std::get<int64_t>(value)));
      return text;
    }
    case tkEnumeration:
      return GetEnumName(info->PropType(), std::get<int64_t>(value));
    case tkSet:
      return SetToString(info->PropType(), std::get<int64_t>(value));
    case tkFloat:
      return FloatToStr(std::get<double>(value));
    case tkString:
    case tkWString:
      // Passes the resolved descriptor on, so the name is not looked up a second time.
      return GetStrProp(Instance, info);
    default:
      throw EPropertyConvertError("Invalid property type: %s", {info->PropType()->Name});
  }
}

void SetPropValue(TObject* Instance, TPropRef Prop, std::string_view Value) {
  const TPropInfo* info = Prop.Resolve(Instance);
  switch (info->Kind()) {
    case tkInteger:
    case tkInt64: {
      int64_t number;
      int32_t ident;
      const TIdentToInt identToInt = FindIdentToInt(info->PropType());
      // A number wins over an identifier; the registered function is asked only when the text is
      // not a number. SetValue still applies the type's range to either result.
      if (TryStrToInt64(Value, number)) info->SetValue(Instance, number);
      else if (identToInt && identToInt(Trim(Value), ident)) info->SetValue(Instance, int64_t(ident));
      else InvalidValue();
      return;
    }
    case tkChar:
    case tkWChar: {
      size_t pos = 0;
      const char32_t c = Value.empty() ? InvalidCodePoint : NextUtf8(Value, pos);
      // The text must be exactly one character: "ab" decodes "a" and stops at position 1 of 2, so
      // it is refused, as is empty or malformed text. A character too large for the property's
      // type is caught by the range check in SetValue.
      if (c == InvalidCodePoint || pos != Value.size()) InvalidValue();
      info->SetValue(Instance, int64_t(c));
      return;
    }
    case tkEnumeration:
      return SetEnumProp(Instance, info, Value);
    case tkSet:
      return SetSetProp(Instance, info, Value);
    case tkFloat: {
      double number;
      if (!TryStrToFloat(Value, number)) InvalidValue();
      info->SetValue(Instance, number);
      return;
    }
    case tkString:
    case tkWString:
      return SetStrProp(Instance, info, Value);
    default:
      throw EPropertyConvertError("Invalid property type: %s", {info->PropType()->Name});
  }
}

std::string GetEnumName(const TTypeInfo* TypeInfo, int64_t Value) {
  // A value without a name falls through to its digits: with three names, 2 gives the last name
  // and 3 gives "3".
  if (TypeInfo->Kind == tkEnumeration && Value >= 0 && Value < int64_t(TypeInfo->EnumNames.size()))
    return TypeInfo->EnumNames[size_t(Value)];
  return IntToStr(Value);
}

// The first match wins, without regard to case. -1 stands for an unknown name, so callers must
// test for it before using the result as a value or a bit number.
int GetEnumValue(const TTypeInfo* TypeInfo, std::string_view Name) {
  const auto& names = TypeInfo->EnumNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], Name)) return int(i);
  return -1;
}

// Lists the elements in ascending order: for names A, B and C the value 5, bits 0 and 2, gives
// "[A,C]", or "A,C" without brackets. Bits above the last element are ignored. The element type
// needs a name for each value up to its maximum.
std::string SetToString(const TTypeInfo* SetType, int64_t Value, bool Brackets) {
  std::string text;
  const TTypeInfo* comp = SetType->CompType;
  for (int64_t i = 0; i <= comp->MaxValue; ++i) {
    if (!((uint64_t(Value) >> i) & 1)) continue;
    if (!text.empty()) text += ',';
    text += comp->EnumNames[size_t(i)];
  }
  return Brackets ? "[" + text + "]" : text;
}

int64_t StringToSet(const TTypeInfo* SetType, std::string_view Value) {
  std::string text = Trim(Value);
  // A view into text, which therefore has to stay alive and unchanged during the parse.
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '[') {
    // Also catches a lone "[", whose last character is the bracket itself, so the size is at least
    // 2 when 2 is subtracted below.
    if (rest.back() != ']') InvalidValue();
    rest = rest.substr(1, rest.size() - 2);
  }
  // "[]" and blank text are the empty set. Past this point an empty element, as in "A,,C" or "A,",
  // matches no name and raises.
  if (Trim(rest).empty()) return 0;
  int64_t bits = 0;
  while (true) {
    const size_t comma = std::min(rest.find(','), rest.size());
    const std::string name = Trim(rest.substr(0, comma));
    const int element = GetEnumValue(SetType->CompType, name);
    if (element < 0) throw EPropertyConvertError("Invalid property element: %s", {name});
    // The one is widened before the shift because an element may be as high as 63. For A, B and C,
    // "[A, C]" gives 1 | 4 = 5, and naming an element twice changes nothing.
    bits |= int64_t(1) << element;
    if (comma == rest.size()) return bits;
    rest.remove_prefix(comma + 1);
  }
}

const TMethodEntry* MethodAddress(TClass AClass, std::string_view Name) {
  if (!AClass) return nullptr;
  for (const TMethodEntry* m : Members(AClass).Methods)
    if (SameText(m->Name, Name)) return m;
  return nullptr;
}

// A null instance or an unknown name gives an empty method rather than an exception.
TMethod FindMethod(TObject* Instance, std::string_view Name) {
  const TMethodEntry* entry = Instance ? MethodAddress(Instance->ClassType(), Name) : nullptr;
  return entry ? entry->Bind(Instance) : TMethod();
}

std::string MethodName(const TObject* Instance, const TMethod& Method) {
  // A method bound to another object is turned away here, before the published methods are
  // searched.
  if (!Instance || !Method || Method.Data() != static_cast<const void*>(Instance)) return {};
  // Entries hold no ready-made method to compare with, so each one is bound to this object and the
  // result compared. An unpublished method matches none and gives an empty name.
  for (const TMethodEntry* m : Members(Instance->ClassType()).Methods)
    if (m->Bind(Mutable(Instance)) == Method) return std::string(m->Name);
  return {};
}

// The merged list already has redeclared fields replaced, so the entry found is the one from the
// most derived class that declares the name.
const TFieldEntry* FieldAddress(TClass AClass, std::string_view Name) {
  if (!AClass || Name.empty()) return nullptr;
  for (const TFieldEntry* f : Members(AClass).Fields)
    if (SameText(f->Name, Name)) return f;
  return nullptr;
}

std::vector<const TFieldEntry*> GetFieldList(TClass AClass) { return AClass ? Members(AClass).Fields : std::vector<const TFieldEntry*>{}; }

}  // namespace gui
