#pragma once
// How a class publishes its properties, events, methods and fields: one table in the class
// body, each member one short line.
//
//   class TPanelBox : public TComponent {
//     QUORVEX_CLASS(TPanelBox, TComponent)
//   public:
//     int Width() const;            void SetWidth(int Value);
//     TColor Color() const;         void SetColor(TColor Value);
//     TFont* Font() const;          void SetFont(TFont* Value);
//     TNotifyEvent OnClick;
//     TLabel* Label1 = nullptr;
//     void Label1Click(TObject* Sender);
//
//     QUORVEX_PUBLISHED(
//       QUORVEX_PROPERTY(Width).Default(200),
//       QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
//       QUORVEX_PROPERTY(Font),
//       QUORVEX_EVENT(OnClick),
//       QUORVEX_FIELD(Label1),
//       QUORVEX_METHOD(Label1Click))
//   };
//
// QUORVEX_PROPERTY(X) uses the getter X() and the setter SetX(value); QUORVEX_READONLY(X) has
// no setter (sub-objects whose own properties are stored, collections). .Type() gives an
// integer property a type whose values have names: ColorTypeInfo() (Colors.h) for every
// TColor property, so descriptions hold "clBtnFace" instead of a number. A class lists only
// what it adds; listing an inherited property again replaces it (a new default) in place.
//
// A class declared in a header keeps the table in its source file, so that the table's
// templates are compiled once rather than in every file that includes the header:
//
//   header, in the class body:   QUORVEX_PUBLISHED_DECL
//   source file:                 QUORVEX_PUBLISHED_DEF(TPanelBox, QUORVEX_PROPERTY(Width).Default(200), ...)
#include <tuple>
#include <type_traits>

#include "platform/gui/rtl/TypInfo.h"

namespace gui {

namespace published_detail {

template <class M>
struct MemberFn;
#define QUORVEX_MEMBER_FN(Qualifiers)                   \
  template <class C, class R, class... A>              \
  struct MemberFn<R (C::*)(A...) Qualifiers> {          \
    using Result = R;                                   \
    using Args = std::tuple<A...>;                      \
  };
QUORVEX_MEMBER_FN()
QUORVEX_MEMBER_FN(const)
QUORVEX_MEMBER_FN(noexcept)
QUORVEX_MEMBER_FN(const noexcept)
#undef QUORVEX_MEMBER_FN

template <class T>
TPropValue Encode(const T& Value) {
  using namespace typinfo_detail;
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return int64_t(Value);
  } else if constexpr (SetTraits<U>::value) {
    int64_t bits = 0;
    for (auto e : Value) {
      if (size_t(e) >= 64) throw ERangeError("Range check error");
      bits |= int64_t(1) << size_t(e);
    }
    return bits;
  } else if constexpr (std::is_floating_point_v<U>) {
    return double(Value);
  } else if constexpr (std::is_convertible_v<U, std::string_view>) {
    return std::string(Value);
  } else if constexpr (std::is_convertible_v<U, std::u16string_view>) {
    return std::u16string(Value);
  } else if constexpr (IsObjectPointer<U>) {
    return static_cast<TObject*>(const_cast<std::remove_cv_t<std::remove_pointer_t<U>>*>(Value));
  } else {
    return TMethod(Value);
  }
}

// The value as the setter's parameter type P (string views look into Value).
template <class P>
decltype(auto) Decode(const TPropValue& Value) {
  using namespace typinfo_detail;
  if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
    return static_cast<P>(std::get<int64_t>(Value));
  } else if constexpr (SetTraits<P>::value) {
    using E = typename SetTraits<P>::Element;
    P set;
    const auto bits = uint64_t(std::get<int64_t>(Value));
    for (size_t i = 0; i < 64; ++i)
      if ((bits >> i) & 1) set.Include(E(i));
    return set;
  } else if constexpr (std::is_floating_point_v<P>) {
    return P(std::get<double>(Value));
  } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
    return P(std::get<std::string>(Value));
  } else if constexpr (std::is_same_v<P, std::u16string> || std::is_same_v<P, std::u16string_view>) {
    return P(std::get<std::u16string>(Value));
  } else if constexpr (IsObjectPointer<P>) {
    return static_cast<P>(std::get<TObject*>(Value));
  } else {
    return std::get<TMethod>(Value).template As<typename EventTraits<P>::Signature>();
  }
}

}  // namespace published_detail

// The table builders behind the macros; C is the class whose table it is.
template <class C>
struct TPublisher {
  template <auto Get, auto Set>
  static TPropInfo Property(std::string_view Name) {
    using Value = std::remove_cvref_t<typename published_detail::MemberFn<decltype(Get)>::Result>;
    TPropInfo::Setter setter = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(Set)>) {
      using Param = std::remove_cvref_t<std::tuple_element_t<0, typename published_detail::MemberFn<decltype(Set)>::Args>>;
      setter = [](TObject* Instance, const TPropValue& V) {
        (static_cast<C*>(Instance)->*Set)(published_detail::Decode<Param>(V));
      };
    }
    return TPropInfo(Name, TypeInfo<Value>(),
                     [](TObject* Instance) { return published_detail::Encode((static_cast<C*>(Instance)->*Get)()); },
                     setter);
  }

  // An event held in a public TEvent member.
  template <auto Field>
  static TPropInfo Event(std::string_view Name) {
    using Value = std::remove_cvref_t<decltype(std::declval<C&>().*Field)>;
    return TPropInfo(
        Name, TypeInfo<Value>(), [](TObject* Instance) -> TPropValue { return TMethod(static_cast<C*>(Instance)->*Field); },
        [](TObject* Instance, const TPropValue& V) { static_cast<C*>(Instance)->*Field = published_detail::Decode<Value>(V); });
  }

  template <auto Method>
  static TMethodEntry PublishedMethod(std::string_view Name) {
    return {Name, [](TObject* Instance) { return TMethod(Bind(static_cast<C*>(Instance), Method)); }};
  }

  template <auto Field>
  static TFieldEntry PublishedField(std::string_view Name) {
    using Pointer = std::remove_cvref_t<decltype(std::declval<C&>().*Field)>;
    static_assert(typinfo_detail::IsObjectPointer<Pointer>, "a published field points to an object");
    return {Name, std::remove_pointer_t<Pointer>::StaticClass(),
            [](TObject* Instance, TObject* Value) { static_cast<C*>(Instance)->*Field = static_cast<Pointer>(Value); },
            [](TObject* Instance) -> TObject* { return static_cast<C*>(Instance)->*Field; }};
  }

  template <auto Predicate>
  static TPropInfo::StoredFunc StoredBy() {
    return [](TObject* Instance) { return bool((static_cast<C*>(Instance)->*Predicate)()); };
  }
};

template <class V>
TPropInfo TPropInfo::Default(V Value) && {
  if constexpr (std::is_arithmetic_v<V>) {
    if (Kind() == tkFloat) FDefault = double(Value);
    else FDefault = int64_t(Value);
  } else {
    FDefault = published_detail::Encode(Value);
  }
  return std::move(*this);
}

}  // namespace gui

#define QUORVEX_PROPERTY(Name) \
  ::gui::TPublisher<QuorvexSelf>::Property<&QuorvexSelf::Name, &QuorvexSelf::Set##Name>(#Name)
#define QUORVEX_READONLY(Name) ::gui::TPublisher<QuorvexSelf>::Property<&QuorvexSelf::Name, nullptr>(#Name)
#define QUORVEX_EVENT(Name) ::gui::TPublisher<QuorvexSelf>::Event<&QuorvexSelf::Name>(#Name)
#define QUORVEX_METHOD(Name) ::gui::TPublisher<QuorvexSelf>::PublishedMethod<&QuorvexSelf::Name>(#Name)
#define QUORVEX_FIELD(Name) ::gui::TPublisher<QuorvexSelf>::PublishedField<&QuorvexSelf::Name>(#Name)
#define QUORVEX_STORED(Predicate) ::gui::TPublisher<QuorvexSelf>::StoredBy<&QuorvexSelf::Predicate>()

#define QUORVEX_PUBLISHED(...)                                                          \
 public:                                                                                \
  using QuorvexPublishedOf = QuorvexSelf;                                               \
  static const ::gui::TPublishedTable& QuorvexPublished() {                             \
    static const ::gui::TPublishedTable table(StaticClass(), {__VA_ARGS__});             \
    return table;                                                                       \
  }                                                                                     \
                                                                                        \
 private:

#define QUORVEX_PUBLISHED_DECL                            \
 public:                                                  \
  using QuorvexPublishedOf = QuorvexSelf;                 \
  static const ::gui::TPublishedTable& QuorvexPublished(); \
                                                          \
 private:

#define QUORVEX_PUBLISHED_DEF(Class, ...)                                     \
  const ::gui::TPublishedTable& Class::QuorvexPublished() {                   \
    static const ::gui::TPublishedTable table(StaticClass(), {__VA_ARGS__}); \
    return table;                                                             \
  }
