#pragma once
// TPersistent: objects whose state can be copied from one to another with Assign, and which
// can name themselves for the designer and for messages.
#include <string>

#include "platform/gui/rtl/Object.h"

namespace gui {

class TFiler;

class TPersistent : public TObject {
  QUORVEX_CLASS(TPersistent, TObject)

public:
  // Copies Source's state into this object. A class that knows how to copy from Source
  // overrides Assign; one that knows how to copy itself into others overrides AssignTo.
  // When neither does, EConvertError "Cannot assign a <source class or nil> to a <this class>".
  virtual void Assign(const TPersistent* Source);
  // The owner's name path, a '.', then the class name (just the class name without an owner).
  virtual std::string GetNamePath() const;

protected:
  // Declares the stored values that are not published properties (TFiler::DefineProperty),
  // for object streaming.
  virtual void DefineProperties(TFiler*) {}
  virtual void AssignTo(TPersistent* Dest) const;
  virtual const TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(const TPersistent* Source) const;

private:
  friend class TReader;
  friend class TWriter;
};

}  // namespace gui
