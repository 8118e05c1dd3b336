#pragma once
// Published properties reached by name, so the skinning library can read and set properties
// of controls it does not know. A property that does not exist (or is of another kind) is
// not an error: reads give the empty answer and writes do nothing.
#include <cstdint>
#include <string_view>

#include "platform/gui/rtl/Object.h"

namespace graphics {

bool HasPublishedProp(const gui::TObject* Instance, std::string_view Name);
// The object held by a class-typed property; nullptr when absent.
gui::TObject* GetObjectPropByName(const gui::TObject* Instance, std::string_view Name);
// The value of an ordinal or set property; -1 when absent.
int64_t GetOrdPropByName(const gui::TObject* Instance, std::string_view Name);
// Sets a writable ordinal or set property; a value outside its type's range raises ERangeError.
void SetOrdPropByName(gui::TObject* Instance, std::string_view Name, int64_t Value);

// Whether the set property holds the element of exactly that name.
bool SetPropContains(const gui::TObject* Instance, std::string_view PropName, std::string_view ElementName);
// Adds (Include) or removes the element of that name, matching whole element names. Callers
// have always been told False, whatever changed; an element name the set's type does not
// know changes nothing.
bool ChangeSetProp(gui::TObject* Instance, std::string_view PropName, std::string_view ElementName, bool Include);

}  // namespace graphics
