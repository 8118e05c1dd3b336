#pragma once
// Published-property reflection: type information for the values properties hold, one table
// per class of its published properties, methods and fields (see Published.h for how a class
// declares them), and the routines that read and write properties by name.
//
//   SetOrdProp(button, "Width", 75);
//   SetSetProp(font, "Style", "[fsBold, fsItalic]");
//   SetMethodProp(button, "OnClick", FindMethod(form, "Button1Click"));
#include <any>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/Set.h"

namespace gui {

QUORVEX_EXCEPTION(EPropertyError, Exception);
QUORVEX_EXCEPTION(EPropertyConvertError, Exception);

enum TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
  tkWString, tkInt64
};
using TTypeKinds = TSet<TTypeKind, 16>;
inline constexpr TTypeKinds tkAny{tkInteger, tkChar,  tkEnumeration, tkFloat,   tkString, tkSet,
                                  tkClass,   tkMethod, tkWChar,       tkWString, tkInt64};
inline constexpr TTypeKinds tkMethods{tkMethod};
inline constexpr TTypeKinds tkProperties = tkAny - tkMethods;
inline constexpr TTypeKinds tkOrdinal{tkInteger, tkChar, tkEnumeration, tkWChar, tkInt64};

enum TMethodKind : uint8_t { mkProcedure, mkFunction };

// What a value of a property's type is. One record per type, made once (TypeInfo<T>()).
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  std::string Name;
  int64_t MinValue = 0;                  // ordinal kinds
  int64_t MaxValue = 0;
  std::vector<std::string> EnumNames;    // tkEnumeration: the names of 0..MaxValue
  const TTypeInfo* CompType = nullptr;   // tkSet: the element enumeration
  TClass ClassType = nullptr;            // tkClass
  TMethodKind MethodKind = mkProcedure;  // tkMethod
};

// A handler as a value: an event of any signature with the object it runs on, so events can be
// read, compared, stored and assigned by name. Empty when no handler is assigned.
class TMethod {
public:
  TMethod() = default;
  template <class R, class... Args>
  TMethod(const TEvent<R(Args...)>& event);

  explicit operator bool() const noexcept { return FType != nullptr; }
  // The object the handler runs on (nullptr for a plain function or when empty).
  const void* Data() const noexcept { return FData; }
  // The event type (tkMethod) of the handler's signature; nullptr when empty.
  const TTypeInfo* Type() const noexcept { return FType; }
  // The handler as an event of signature Sig: an empty event when this is empty, EInvalidCast
  // when the handler has another signature.
  template <class Sig>
  TEvent<Sig> As() const;

  friend bool operator==(const TMethod& a, const TMethod& b);

private:
  const TTypeInfo* FType = nullptr;
  const void* FData = nullptr;
  std::any FEvent;
  bool (*FEquals)(const std::any&, const std::any&) = nullptr;
};

// The value of a property in transit: ordinals (integers, characters, enumerations, sets as
// bits, Int64) as int64_t, floats as double, 8-bit and wide strings, objects and handlers.
using TPropValue = std::variant<int64_t, double, std::string, std::u16string, TObject*, TMethod>;

// One published property: its name, type, accessors, default and stored rule.
class TPropInfo {
public:
  using Getter = TPropValue (*)(TObject* Instance);
  using Setter = void (*)(TObject* Instance, const TPropValue& Value);
  using StoredFunc = bool (*)(TObject* Instance);

  TPropInfo(std::string_view Name, const TTypeInfo* Type, Getter Get, Setter Set)
      : FName(Name), FType(Type), FGet(Get), FSet(Set) {}

  std::string_view Name() const noexcept { return FName; }
  const TTypeInfo* PropType() const noexcept { return FType; }
  TTypeKind Kind() const noexcept { return FType->Kind; }
  bool Writable() const noexcept { return FSet != nullptr; }
  // The class whose table lists the property.
  TClass DeclaringClass() const noexcept { return FClass; }
  // The value an ordinal or float property has when not stored; empty for "no default"
  // (ordinals are then always written; floats and strings default to zero and empty).
  const std::optional<TPropValue>& DefaultValue() const noexcept { return FDefault; }
  bool IsStored(TObject* Instance) const { return FStoredFunc ? FStoredFunc(Instance) : FStored; }

  // Raw access without kind or range checks; the routines below check.
  TPropValue GetValue(TObject* Instance) const { return FGet(Instance); }
  void SetValue(TObject* Instance, const TPropValue& Value) const;

  // Modifiers for a class's table (Published.h).
  template <class V>
  TPropInfo Default(V Value) &&;
  TPropInfo Stored(bool Value) && {
    FStored = Value;
    return std::move(*this);
  }
  TPropInfo Stored(StoredFunc Func) && {
    FStoredFunc = Func;
    return std::move(*this);
  }
  // Another type of the same kind, for integers that have identifiers (RegisterIntegerConsts).
  TPropInfo Type(const TTypeInfo* Info) &&;

private:
  friend class TPublishedTable;

  std::string_view FName;
  const TTypeInfo* FType;
  Getter FGet;
  Setter FSet;
  TClass FClass = nullptr;
  std::optional<TPropValue> FDefault;
  bool FStored = true;
  StoredFunc FStoredFunc = nullptr;
};

// A published method: a handler that form descriptions assign to events by its name.
struct TMethodEntry {
  std::string_view Name;
  // The method bound to Instance (an object of the declaring class).
  TMethod (*Bind)(TObject* Instance);
};

// A published field: a pointer member that an owner's component of that name is stored in.
struct TFieldEntry {
  std::string_view Name;
  TClass FieldClass;
  void (*Set)(TObject* Instance, TObject* Value);
  TObject* (*Get)(TObject* Instance);
};

// One class's own published members, in declaration order.
class TPublishedTable {
public:
  using Entry = std::variant<TPropInfo, TMethodEntry, TFieldEntry>;
  TPublishedTable(TClass Owner, std::initializer_list<Entry> Entries);

  TClass ClassType() const noexcept { return FClass; }
  std::span<const TPropInfo> Properties() const noexcept { return FProperties; }
  std::span<const TMethodEntry> Methods() const noexcept { return FMethods; }
  std::span<const TFieldEntry> Fields() const noexcept { return FFields; }

private:
  TClass FClass;
  std::vector<TPropInfo> FProperties;
  std::vector<TMethodEntry> FMethods;
  std::vector<TFieldEntry> FFields;
};

// Type information of a C++ type: integers, bool, characters, floats, std::string,
// std::u16string, enumerations with names (QUORVEX_ENUM), TSet of those, pointers to TObject
// classes, TEvent.
template <class T>
const TTypeInfo* TypeInfo();

// Declares an enumeration whose names reflection knows, at namespace scope:
//   QUORVEX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
// QUORVEX_ENUM_NAMES gives the names of an enumeration declared elsewhere (same namespace).
// Members take the values 0, 1, 2, ... in order, as enumerations in the class library do.
#define QUORVEX_ENUM_NAMES(Name, ...)                                                         \
  [[maybe_unused]] inline const ::gui::TTypeInfo* QuorvexTypeInfo(Name*) {                     \
    static const ::gui::TTypeInfo info = ::gui::typinfo_detail::MakeEnumType(#Name, #__VA_ARGS__); \
    return &info;                                                                              \
  }
#define QUORVEX_ENUM(Name, ...)  \
  enum Name { __VA_ARGS__ };     \
  QUORVEX_ENUM_NAMES(Name, __VA_ARGS__)

namespace typinfo_detail {
TTypeInfo MakeType(TTypeKind Kind, std::string_view Name, int64_t Min, int64_t Max);
// Names is the members' text as written, separated by commas.
TTypeInfo MakeEnumType(std::string_view Name, std::string_view Names);
TTypeInfo MakeSetType(const TTypeInfo* CompType);
TTypeInfo MakeClassType(TClass AClass);
TTypeInfo MakeMethodType(TMethodKind Kind);

template <class T>
struct SetTraits : std::false_type {};
template <class E, size_t Bits>
struct SetTraits<TSet<E, Bits>> : std::true_type {
  using Element = E;
};
template <class T>
struct EventTraits : std::false_type {};
template <class R, class... Args>
struct EventTraits<TEvent<R(Args...)>> : std::true_type {
  using Result = R;
  using Signature = R(Args...);
};
// A type that extends an event, other than the event itself.
template <class T, class = void>
inline constexpr bool IsEventExtension = false;
template <class T>
inline constexpr bool IsEventExtension<T, std::enable_if_t<EventTraits<T>::value>> =
    !std::is_same_v<T, TEvent<typename EventTraits<T>::Signature>>;
template <class T>
inline constexpr bool IsObjectPointer = std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;
}  // namespace typinfo_detail

// Identifiers for the values of an integer type (colours: "clRed"), used by form descriptions.
using TIdentToInt = bool (*)(std::string_view Ident, int32_t& Int);
using TIntToIdent = bool (*)(int32_t Int, std::string& Ident);
void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);
TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType);
TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType);

// A property given by its record or by its name. Names are matched without regard to case;
// an unknown name raises EPropertyError "Unknown property: '%s'".
class TPropRef {
public:
  TPropRef(const TPropInfo* Info) : FInfo(Info) {}
  TPropRef(std::string_view Name) : FName(Name) {}
  TPropRef(const char* Name) : FName(Name) {}
  TPropRef(const std::string& Name) : FName(Name) {}
  const TPropInfo* Resolve(const TObject* Instance) const;

private:
  const TPropInfo* FInfo = nullptr;
  std::string_view FName;
};

// Every published property of the class, ancestors' first, each in declaration order; a
// property a class declares again (to change its default) keeps its ancestor's place.
std::vector<const TPropInfo*> GetPropInfos(TClass AClass);
// The same, only properties of the given kinds, sorted by name when SortList is set.
std::vector<const TPropInfo*> GetPropList(TClass AClass, TTypeKinds TypeKinds = tkAny, bool SortList = false);
const TPropInfo* GetPropInfo(TClass AClass, std::string_view PropName, TTypeKinds AKinds = tkAny);
const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view PropName, TTypeKinds AKinds = tkAny);
bool IsPublishedProp(TClass AClass, std::string_view PropName);
bool IsPublishedProp(const TObject* Instance, std::string_view PropName);
bool IsStoredProp(const TObject* Instance, TPropRef Prop);
bool PropIsType(const TObject* Instance, TPropRef Prop, TTypeKind TypeKind);
TTypeKind PropType(const TObject* Instance, TPropRef Prop);

// Typed access. A property of another kind raises EPropertyConvertError "Invalid property
// type: %s"; writing a read-only one EPropertyError "Property is read-only"; an ordinal out of
// its type's range ERangeError.
int64_t GetOrdProp(const TObject* Instance, TPropRef Prop);
void SetOrdProp(TObject* Instance, TPropRef Prop, int64_t Value);
std::string GetEnumProp(const TObject* Instance, TPropRef Prop);
// An unknown name raises EPropertyConvertError "Invalid property element: %s".
void SetEnumProp(TObject* Instance, TPropRef Prop, std::string_view Value);
// Sets as text: the element names separated by commas, in brackets when asked.
std::string GetSetProp(const TObject* Instance, TPropRef Prop, bool Brackets = false);
// Brackets are optional; blanks around names are ignored; names are whole element names.
void SetSetProp(TObject* Instance, TPropRef Prop, std::string_view Value);
std::string GetStrProp(const TObject* Instance, TPropRef Prop);
void SetStrProp(TObject* Instance, TPropRef Prop, std::string_view Value);
std::u16string GetWideStrProp(const TObject* Instance, TPropRef Prop);
void SetWideStrProp(TObject* Instance, TPropRef Prop, std::u16string_view Value);
double GetFloatProp(const TObject* Instance, TPropRef Prop);
void SetFloatProp(TObject* Instance, TPropRef Prop, double Value);
int64_t GetInt64Prop(const TObject* Instance, TPropRef Prop);
void SetInt64Prop(TObject* Instance, TPropRef Prop, int64_t Value);
// With MinClass, nullptr unless the object is of that class.
TObject* GetObjectProp(const TObject* Instance, TPropRef Prop, TClass MinClass = nullptr);
TClass GetObjectPropClass(const TObject* Instance, TPropRef Prop);
// Value must be nil or of the property's class, else EPropertyConvertError "Invalid property value".
void SetObjectProp(TObject* Instance, TPropRef Prop, TObject* Value);
TMethod GetMethodProp(const TObject* Instance, TPropRef Prop);
// A handler of another signature raises EPropertyConvertError "Invalid property value".
void SetMethodProp(TObject* Instance, TPropRef Prop, const TMethod& Value);
// Any property but objects and handlers as text: numbers, enumeration names, sets in
// brackets, strings. Text that does not convert raises EPropertyConvertError "Invalid
// property value".
std::string GetPropValue(const TObject* Instance, TPropRef Prop);
void SetPropValue(TObject* Instance, TPropRef Prop, std::string_view Value);

// Enumerations and sets.
std::string GetEnumName(const TTypeInfo* TypeInfo, int64_t Value);
// -1 when Name is not one of the type's names (matched without regard to case).
int GetEnumValue(const TTypeInfo* TypeInfo, std::string_view Name);
std::string SetToString(const TTypeInfo* SetType, int64_t Value, bool Brackets = false);
int64_t StringToSet(const TTypeInfo* SetType, std::string_view Value);

// Published methods and fields, found by name through the class tree.
const TMethodEntry* MethodAddress(TClass AClass, std::string_view Name);
// The method Name of Instance's class bound to Instance; empty when there is none.
TMethod FindMethod(TObject* Instance, std::string_view Name);
// The name of Instance's published method that Method runs on Instance; empty when none.
std::string MethodName(const TObject* Instance, const TMethod& Method);
const TFieldEntry* FieldAddress(TClass AClass, std::string_view Name);
// Every published field of the class, ancestors' first.
std::vector<const TFieldEntry*> GetFieldList(TClass AClass);

template <class T>
const TTypeInfo* TypeInfo() {
  using namespace typinfo_detail;
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<U>) {
    return QuorvexTypeInfo(static_cast<U*>(nullptr));
  } else if constexpr (IsEventExtension<U>) {
    // A type that extends an event is that event to forms: one record per signature, so a
    // handler named in a form matches the property it is assigned to.
    return TypeInfo<TEvent<typename EventTraits<U>::Signature>>();
  } else {
    static const TTypeInfo info = [] {
      if constexpr (std::is_same_v<U, bool>) return MakeEnumType("Boolean", "False, True");
      else if constexpr (std::is_same_v<U, char>) return MakeType(tkChar, "Char", 0, 255);
      else if constexpr (std::is_same_v<U, char16_t>) return MakeType(tkWChar, "WideChar", 0, 0xFFFF);
      else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) return MakeType(tkInt64, std::is_signed_v<U> ? "Int64" : "UInt64", INT64_MIN, INT64_MAX);
      else if constexpr (std::is_integral_v<U>) {
        constexpr const char* names[2][3] = {{"Byte", "Word", "Cardinal"}, {"ShortInt", "SmallInt", "Integer"}};
        constexpr int size = sizeof(U) == 1 ? 0 : sizeof(U) == 2 ? 1 : 2;
        return MakeType(tkInteger, names[std::is_signed_v<U>][size], std::numeric_limits<U>::min(), std::numeric_limits<U>::max());
      } else if constexpr (std::is_floating_point_v<U>) {
        TTypeInfo t;
        t.Kind = tkFloat;
        t.Name = sizeof(U) == 4 ? "Single" : sizeof(U) == 8 ? "Double" : "Extended";
        return t;
      } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        return MakeType(tkString, "string", 0, 0);
      } else if constexpr (std::is_same_v<U, std::u16string> || std::is_same_v<U, std::u16string_view>) {
        return MakeType(tkWString, "WideString", 0, 0);
      } else if constexpr (SetTraits<U>::value) {
        return MakeSetType(TypeInfo<typename SetTraits<U>::Element>());
      } else if constexpr (IsObjectPointer<U>) {
        return MakeClassType(std::remove_cv_t<std::remove_pointer_t<U>>::StaticClass());
      } else if constexpr (EventTraits<U>::value) {
        return MakeMethodType(std::is_void_v<typename EventTraits<U>::Result> ? mkProcedure : mkFunction);
      } else {
        static_assert(sizeof(U) == 0, "no type information for this type");
      }
    }();
    return &info;
  }
}

template <class R, class... Args>
TMethod::TMethod(const TEvent<R(Args...)>& event) {
  if (!event) return;
  FType = TypeInfo<TEvent<R(Args...)>>();
  FData = event.Data();
  FEvent = event;
  FEquals = [](const std::any& a, const std::any& b) {
    using E = TEvent<R(Args...)>;
    return std::any_cast<const E&>(a) == std::any_cast<const E&>(b);
  };
}

template <class Sig>
TEvent<Sig> TMethod::As() const {
  if (!FType) return {};
  if (FType != TypeInfo<TEvent<Sig>>()) throw EInvalidCast("Invalid class typecast");
  return std::any_cast<const TEvent<Sig>&>(FEvent);
}

}  // namespace gui
