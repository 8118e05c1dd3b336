#pragma once
// Internal: the string list behind combo boxes, with the index rules (and error answers)
// their messages share. Strings are 8-bit text in the system code page (UTF-8).
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win::detail {

class StringItems {
public:
  int Count() const { return int(items_.size()); }
  bool Valid(intptr_t index) const { return index >= 0 && index < Count(); }
  const std::string& At(int index) const { return items_[size_t(index)]; }
  // Appends (or, sorted, inserts in case-insensitive order); answers the new index.
  int Add(const char* text, bool sorted);
  // -1 appends; an index past the end answers -1 and inserts nothing.
  int Insert(intptr_t index, const char* text);
  // Answers the remaining count, -1 for an index out of range.
  int Delete(intptr_t index);
  void Clear() { items_.clear(); }
  // Copies the item with its terminator into buffer; answers its length, -1 when out of range.
  int CopyText(intptr_t index, char* buffer) const;

private:
  std::vector<std::string> items_;
};

}  // namespace win::detail
