/*
 * Keeps the boxes' items as UTF-8 and converts at the edges: text comes in through ToUtf8 and goes
 * out through CopyText. Sorting and searching work on the stored bytes and fold ASCII letters
 * alone, so the order doesn't depend on a locale. Indexes are positions in one vector, so
 * inserting or deleting shifts those after it.
 */
#include "platform/win/user/controls/StringItems.h"

#include <algorithm>
#include <cctype>

#include "platform/win/kernel/PathText.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/TextBufferRoom.h"

namespace win::detail {
namespace {

// Bytes are compared unsigned, so non-ASCII text sorts after ASCII.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lx = (x >= 'A' && x <= 'Z') ? char(x + 32) : x, ly = (y >= 'A' && y <= 'Z') ? char(y + 32) : y;
    return static_cast<unsigned char>(lx) < static_cast<unsigned char>(ly);
  });
}

// Items are often file names: a byte that is not UTF-8 (U+DC80 + byte in wide text) is kept,
// and shown as U+FFFD.
std::string ToUtf8(const WCHAR* text) { return text ? WidePathToPosix(text) : std::string(); }

// A prefix test unless exact; an empty prefix matches whatever item is tried first.
bool Matches(std::string_view item, std::string_view wanted, bool exact) {
  const size_t n = wanted.size();
  if (exact ? item.size() != n : item.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(item[i]), b = static_cast<unsigned char>(wanted[i]);
    if ((a < 0x80 ? std::tolower(a) : a) != (b < 0x80 ? std::tolower(b) : b)) return false;
  }
  return true;
}

}  // namespace

int StringItems::Add(const WCHAR* text, bool sorted) {
  std::string s = ToUtf8(text);
  if (!sorted) {
    items_.push_back(std::move(s));
    return Count() - 1;
  }
  // upper_bound puts an equal item after those already there, so duplicates keep their order of
  // arrival.
  const auto at = std::upper_bound(items_.begin(), items_.end(), s, LessNoCase);
  // The insertion may reallocate: measure from the new start.
  const auto inserted = items_.insert(at, std::move(s));
  return int(inserted - items_.begin());
}

int StringItems::Insert(intptr_t index, const WCHAR* text) {
  if (index == -1) return Add(text, false);
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, ToUtf8(text));
  return int(index);
}

int StringItems::Delete(intptr_t index) {
  if (!Valid(index)) return -1;
  items_.erase(items_.begin() + index);
  return Count();
}

int StringItems::CopyText(intptr_t index, WCHAR* buffer) const {
  if (!Valid(index)) return -1;
  // The length is counted after conversion: "é" is two bytes stored but answers 1.
  const std::u16string s = PosixPathToWide(At(int(index)));
  if (buffer) return int(CopyTextOut(s, TextBufferRoom::Of(buffer), reinterpret_cast<LPARAM>(buffer)));
  return int(s.size());
}

int StringItems::Find(intptr_t start, std::string_view wanted, bool exact) const {
  return Search(start, [&](int i) { return Matches(At(i), wanted, exact); });
}

}  // namespace win::detail
