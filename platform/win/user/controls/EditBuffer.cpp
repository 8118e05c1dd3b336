#include "platform/win/user/controls/EditBuffer.h"

#include <algorithm>

#include "platform/win/kernel/Unicode.h"

namespace win::detail {
namespace {

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    AppendUtf8(out, c == InvalidCodePoint ? char32_t(0xFFFD) : c);
  }
  return out;
}

size_t CharStart(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && pos < text.size() && Continuation(text[pos])) --pos;
  return pos;
}

size_t PrevChar(std::string_view text, size_t pos) { return pos == 0 ? 0 : CharStart(text, std::min(pos, text.size()) - 1); }

size_t NextChar(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && Continuation(text[pos])) ++pos;
  return pos;
}

size_t WordLeft(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && Blank(text[pos - 1])) --pos;
  while (pos > 0 && !Blank(text[pos - 1])) --pos;
  return pos;
}

size_t WordRight(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  while (pos < text.size() && !Blank(text[pos])) ++pos;
  while (pos < text.size() && Blank(text[pos])) ++pos;
  return pos;
}

std::pair<size_t, size_t> WordAt(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  if (text.empty()) return {0, 0};
  const size_t probe = pos == text.size() ? pos - 1 : pos;
  const bool blank = Blank(text[probe]);
  size_t from = probe, to = probe;
  while (from > 0 && Blank(text[from - 1]) == blank) --from;
  while (to < text.size() && Blank(text[to]) == blank) ++to;
  return {from, to};
}

void EditBuffer::SetText(std::string_view text) {
  text_ = ValidUtf8(text);
  anchor_ = caret_ = 0;
  canUndo_ = typing_ = false;
}

void EditBuffer::Select(size_t anchor, size_t caret) {
  anchor_ = CharStart(text_, anchor);
  caret_ = CharStart(text_, caret);
}

void EditBuffer::Replace(std::string_view text, bool typing) {
  if (!(typing && typing_ && anchor_ == caret_)) {
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
  }
  const size_t from = SelStart();
  text_.replace(from, SelEnd() - from, text);
  anchor_ = caret_ = from + text.size();
  canUndo_ = true;
  typing_ = typing;
}

bool EditBuffer::Undo() {
  if (!canUndo_) return false;
  std::swap(text_, undoText_);
  // The selection comes back with the text it belonged to.
  const size_t anchor = undoAnchor_, caret = undoCaret_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  typing_ = false;
  return true;
}

}  // namespace win::detail
