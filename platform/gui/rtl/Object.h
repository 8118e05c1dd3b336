#pragma once
// TObject, class references and the class registry.
//
// A class reference (TClass) points to the class's one TClassInfo record: its name, its
// parent's record and its virtual constructor. A class declares itself with one line,
// first in its body:
//
//   class TShape : public TGraphicControl {
//     QUORVEX_CLASS(TShape, TGraphicControl)
//   public:
//     ...
//   };
//
// which gives it StaticClass(), the ClassType() override and the alias `inherited`.
//
// Two optional members of a class feed its record (both are inherited by derived classes):
//   using TCreateArg = TComponent*;   the argument of its virtual constructor (CreateWith)
//   QUORVEX_PUBLISHED(...)            its published properties, methods and fields (TypInfo.h)
#include <concepts>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

class TObject;
class TClassInfo;
class TPublishedTable;
using TClass = const TClassInfo*;

class TClassInfo {
public:
  // The record for class T. Every field is derived from T here, in one place, so a class's
  // one-line declaration never has to change when the record learns more about classes.
  template <class T>
  static TClassInfo Make(std::string_view name, TClass parent) noexcept {
    TClassInfo info(name, parent);
    if constexpr (!std::is_abstract_v<T>) {
      if constexpr (std::is_default_constructible_v<T>) info.FNewInstance = []() -> TObject* { return new T(); };
      if constexpr (requires { typename T::TCreateArg; })
        if constexpr (std::is_constructible_v<T, typename T::TCreateArg>)
          info.FNewWith = [](TObject* arg) -> TObject* { return new T(static_cast<typename T::TCreateArg>(arg)); };
    }
    if constexpr (requires { typename T::QuorvexPublishedOf; })
      if constexpr (std::is_same_v<typename T::QuorvexPublishedOf, T>) info.FPublished = &T::QuorvexPublished;
    return info;
  }

  std::string_view ClassName() const noexcept { return FName; }
  TClass ClassParent() const noexcept { return FParent; }
  // True for the class itself and for every class derived from ancestor.
  bool InheritsFrom(TClass ancestor) const noexcept;

  // The virtual constructor: a new instance of the class this record describes, as T.
  // Raises EInvalidOperation for a class without a default constructor (an abstract one) and
  // EInvalidCast when the class is not a T.
  template <class T = TObject>
  std::unique_ptr<T> Create() const;
  // The virtual constructor of classes built with one argument (T::TCreateArg): a component's
  // owner, a collection item's collection. A non-nil argument owns the new object.
  template <class T>
  T* CreateWith(typename T::TCreateArg arg) const;

  // The published properties, methods and fields this class adds itself; nullptr when it
  // adds none.
  const TPublishedTable* OwnPublished() const { return FPublished ? &FPublished() : nullptr; }

private:
  TClassInfo(std::string_view name, TClass parent) noexcept : FName(name), FParent(parent) {}
  TObject* NewInstance() const;
  TObject* NewInstanceWith(TObject* arg) const;

  std::string_view FName;
  TClass FParent;
  TObject* (*FNewInstance)() = nullptr;
  TObject* (*FNewWith)(TObject* arg) = nullptr;
  const TPublishedTable& (*FPublished)() = nullptr;
};

#define QUORVEX_CLASS(Class, Parent)                                                              \
 public:                                                                                          \
  using inherited [[maybe_unused]] = Parent;                                                      \
  using QuorvexSelf [[maybe_unused]] = Class;                                                     \
  static ::gui::TClass StaticClass() noexcept {                                                   \
    static_assert(std::is_base_of_v<Parent, Class>, #Class " must derive from " #Parent);         \
    static const ::gui::TClassInfo info = ::gui::TClassInfo::Make<Class>(#Class, Parent::StaticClass()); \
    return &info;                                                                                 \
  }                                                                                               \
  ::gui::TClass ClassType() const noexcept override { return StaticClass(); }                     \
                                                                                                  \
 private:

// The root of every class. Objects are not copied: Assign copies state where a class allows it.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static TClass StaticClass() noexcept;
  virtual TClass ClassType() const noexcept { return StaticClass(); }
  std::string_view ClassName() const noexcept { return ClassType()->ClassName(); }
  TClass ClassParent() const noexcept { return ClassType()->ClassParent(); }
  bool InheritsFrom(TClass ancestor) const noexcept { return ClassType()->InheritsFrom(ancestor); }
};

template <class T>
std::unique_ptr<T> TClassInfo::Create() const {
  static_assert(std::derived_from<T, TObject>);
  if (!InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  return std::unique_ptr<T>(static_cast<T*>(NewInstance()));
}

template <class T>
T* TClassInfo::CreateWith(typename T::TCreateArg arg) const {
  static_assert(std::derived_from<T, TObject>);
  if (!InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  return static_cast<T*>(NewInstanceWith(arg));
}

// The registry of classes that can be found by name (form and object streaming). Names are
// matched without regard to case. Registering a class registers its ancestors below TObject
// too; registering a second class under a name already taken raises EFilerError.
void RegisterClass(TClass aClass);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass aClass);
// Raises EClassNotFound ("Class %s not found") when no class of that name is registered.
TClass FindClass(std::string_view className);
// nullptr when no class of that name is registered.
TClass GetClass(std::string_view className);

}  // namespace gui
