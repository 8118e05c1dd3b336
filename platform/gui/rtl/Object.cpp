/*
 * Ancestry tests follow the parent links of class records, instances are made through function
 * pointers stored in those records, and one table maps upper-cased class names to records. The
 * free functions at the end forward to that table, whose mutex guards each lookup and change.
 * Records are compared by address, not by name.
 */
#include "platform/gui/rtl/Object.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/gui/rtl/StrUtils.h"

namespace gui {

namespace {

class ClassRegistry {
public:
  static ClassRegistry& Instance() {
    static ClassRegistry registry;
    return registry;
  }

  void Register(TClass aClass) {
    std::lock_guard lock(FMutex);
    // Stops before TObject, so registering TObject itself or null adds nothing.
    for (; aClass && aClass != TObject::StaticClass(); aClass = aClass->ClassParent()) {
      const auto [it, added] = FClasses.emplace(Key(aClass->ClassName()), aClass);
      // The same record may be registered again; a different one under that name throws, and
      // entries added earlier in this walk stay.
      if (!added && it->second != aClass) throw EFilerError("A class named %s already exists", {aClass->ClassName()});
    }
  }

  void Unregister(TClass aClass) {
    std::lock_guard lock(FMutex);
    const auto it = FClasses.find(Key(aClass->ClassName()));
    // Matching the record too keeps a class from removing another that holds its name. Ancestors
    // stay registered.
    if (it != FClasses.end() && it->second == aClass) FClasses.erase(it);
  }

  TClass Find(std::string_view name) const {
    std::lock_guard lock(FMutex);
    const auto it = FClasses.find(Key(name));
    return it == FClasses.end() ? nullptr : it->second;
  }

private:
  static std::string Key(std::string_view name) { return UpperCase(name); }

  mutable std::mutex FMutex;
  std::map<std::string, TClass, std::less<>> FClasses;
};

}  // namespace

bool TClassInfo::InheritsFrom(TClass ancestor) const noexcept {
  for (TClass c = this; c; c = c->FParent)
    if (c == ancestor) return true;
  return false;
}

TObject* TClassInfo::NewInstance() const {
  // Null for an abstract class and for one without a default constructor.
  if (!FNewInstance) throw EInvalidOperation("Cannot create an instance of the abstract class %s", {FName});
  return FNewInstance();
}

TObject* TClassInfo::NewInstanceWith(TObject* arg) const {
  if (!FNewWith) throw EInvalidOperation("Cannot create an instance of the abstract class %s", {FName});
  return FNewWith(arg);
}

TClass TObject::StaticClass() noexcept {
  // The null parent is what ends every walk up the ancestors.
  static const TClassInfo info = TClassInfo::Make<TObject>("TObject", nullptr);
  return &info;
}

void RegisterClass(TClass aClass) { ClassRegistry::Instance().Register(aClass); }

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClass(TClass aClass) {
  if (aClass) ClassRegistry::Instance().Unregister(aClass);
}

TClass FindClass(std::string_view className) {
  if (TClass c = GetClass(className)) return c;
  throw EClassNotFound("Class %s not found", {className});
}

TClass GetClass(std::string_view className) { return ClassRegistry::Instance().Find(className); }

}  // namespace gui
