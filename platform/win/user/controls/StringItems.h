#pragma once
// Internal: the string list behind list and combo boxes, with the index rules (and error
// answers) their messages share. The boxes' messages carry UTF-16; the items are kept as
// UTF-8, the form they are drawn and compared in.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win::detail {

class StringItems {
public:
  int Count() const { return int(items_.size()); }
  bool Valid(intptr_t index) const { return index >= 0 && index < Count(); }
  const std::string& At(int index) const { return items_[size_t(index)]; }
  // Appends (or, sorted, inserts in case-insensitive order); answers the new index.
  int Add(const WCHAR* text, bool sorted);
  // -1 appends; an index past the end answers -1 and inserts nothing.
  int Insert(intptr_t index, const WCHAR* text);
  // Answers the remaining count, -1 for an index out of range.
  int Delete(intptr_t index);
  void Clear() { items_.clear(); }
  // Copies the item in UTF-16 with its terminator into buffer (null: only measures);
  // answers its length in UTF-16 units, -1 when out of range.
  int CopyText(intptr_t index, WCHAR* buffer) const;
  // The first item after `start` (-1, or any index out of range: from the top), wrapping
  // round once, that `hit` accepts; -1 for none.
  template <class Hit>
  int Search(intptr_t start, Hit hit) const {
    const int first = Valid(start) ? int(start) + 1 : 0;
    for (int step = 0; step < Count(); ++step)
      if (const int i = (first + step) % Count(); hit(i)) return i;
    return -1;
  }
  // Search for the item that begins with `wanted`, or (exact) is it, ignoring ASCII case.
  int Find(intptr_t start, std::string_view wanted, bool exact) const;

private:
  std::vector<std::string> items_;
};

}  // namespace win::detail
