/*
 * Each access first looks the property up by name and accepted kind through Find, then reads or
 * writes through the descriptor found. A null instance and a failed lookup both come back as a
 * null descriptor, so the callers need a single test. Set elements are changed through the set's
 * text form, a comma-separated list of names.
 */
#include "graphics/PropertyAccess.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/rtl/TypInfo.h"

namespace graphics {
namespace {

using namespace gui;

const TPropInfo* Find(const TObject* Instance, std::string_view Name, TTypeKinds Kinds) {
  return Instance ? GetPropInfo(Instance, Name, Kinds) : nullptr;
}

const TTypeKinds kOrdinalOrSet = tkOrdinal + TTypeKinds{tkSet};

std::vector<std::string> SplitNames(const std::string& Text) {
  std::vector<std::string> names;
  for (size_t from = 0; from < Text.size();) {
    // A missing comma counts as the end of the text, which ends the loop after the last name.
    // Empty pieces are dropped, so "a,,b" gives "a" and "b".
    const size_t comma = std::min(Text.find(',', from), Text.size());
    if (comma > from) names.push_back(Text.substr(from, comma - from));
    from = comma + 1;
  }
  return names;
}

}  // namespace

bool HasPublishedProp(const TObject* Instance, std::string_view Name) {
  return Instance && IsPublishedProp(Instance, Name);
}

TObject* GetObjectPropByName(const TObject* Instance, std::string_view Name) {
  const TPropInfo* prop = Find(Instance, Name, {tkClass});
  return prop ? GetObjectProp(Instance, prop) : nullptr;
}

int64_t GetOrdPropByName(const TObject* Instance, std::string_view Name) {
  const TPropInfo* prop = Find(Instance, Name, kOrdinalOrSet);
  // A stored value of -1 looks the same as an absent property.
  return prop ? GetOrdProp(Instance, prop) : -1;
}

void SetOrdPropByName(TObject* Instance, std::string_view Name, int64_t Value) {
  const TPropInfo* prop = Find(Instance, Name, kOrdinalOrSet);
  if (prop && prop->Writable()) SetOrdProp(Instance, prop, Value);
}

bool SetPropContains(const TObject* Instance, std::string_view PropName, std::string_view ElementName) {
  const TPropInfo* prop = Find(Instance, PropName, {tkSet});
  if (!prop) return false;
  const TTypeInfo* elements = prop->PropType()->CompType;
  const int64_t value = GetOrdProp(Instance, prop);
  // The name is looked up only for bits that are set, and elements beyond the first 32 are not
  // examined.
  for (int bit = 0; bit < 32; ++bit)
    if (value & (int64_t(1) << bit) && GetEnumName(elements, bit) == ElementName) return true;
  return false;
}

bool ChangeSetProp(TObject* Instance, std::string_view PropName, std::string_view ElementName, bool Include) {
  const TPropInfo* prop = Find(Instance, PropName, {tkSet});
  // The element name is checked against the set's type first, so an unknown one never reaches
  // SetSetProp.
  if (!prop || !prop->Writable() || GetEnumValue(prop->PropType()->CompType, ElementName) < 0) return false;
  std::vector<std::string> names = SplitNames(GetSetProp(Instance, prop));
  const auto found = std::ranges::find(names, ElementName);
  // If the element is already in the wanted state, nothing is written and the property's setter
  // does not run.
  if (Include == (found != names.end())) return false;
  if (Include) names.emplace_back(ElementName);
  else names.erase(found);
  std::string text;
  // Rebuilds the list with commas only between names: adding "c" to "a,b" gives "a,b,c", and
  // removing "a" gives "b".
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  SetSetProp(Instance, prop, text);
  return false;
}

}  // namespace graphics
