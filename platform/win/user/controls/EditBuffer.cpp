/*
 * Finds character and word boundaries in UTF-8 text by byte offset, and edits a text between two
 * such offsets. The free functions clamp the position they are given and work on any view. Select
 * aligns both ends with CharStart, and Replace then puts new text between them. Before a change
 * Replace saves text and selection, which Undo later swaps back in.
 */
#include "platform/win/user/controls/EditBuffer.h"

#include <algorithm>

#include "platform/win/kernel/Unicode.h"

namespace win::detail {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

size_t CharStart(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  // A well-formed sequence is at most four bytes: one starting up to three bytes back may
  // hold pos; a stray byte is a character of its own.
  for (size_t back = 1; back <= 3 && back <= pos && pos < text.size(); ++back) {
    // In "aé" (61 C3 A9) position 2 is inside the second character: one back, at 1, the sequence
    // ends at 3, past 2, so 1 is the answer.
    size_t end = pos - back;
    if (NextUtf8(text, end) != InvalidCodePoint && end > pos) return pos - back;
  }
  return pos;
}

size_t PrevChar(std::string_view text, size_t pos) { return pos == 0 ? 0 : CharStart(text, std::min(pos, text.size()) - 1); }

size_t NextChar(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t end = pos;
  return NextUtf8(text, end) != InvalidCodePoint ? end : pos + 1;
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
  // No character stands at the text's end, so the last one decides.
  const size_t probe = pos == text.size() ? pos - 1 : pos;
  const bool blank = Blank(text[probe]);
  size_t from = probe, to = probe;
  while (from > 0 && Blank(text[from - 1]) == blank) --from;
  while (to < text.size() && Blank(text[to]) == blank) ++to;
  return {from, to};
}

void EditBuffer::SetText(std::string_view text) {
  text_ = text;
  anchor_ = caret_ = 0;
  canUndo_ = typing_ = false;
}

void EditBuffer::Select(size_t anchor, size_t caret) {
  anchor_ = CharStart(text_, anchor);
  caret_ = CharStart(text_, caret);
}

void EditBuffer::Replace(std::string_view text, bool typing) {
  // Typing on from typing, with nothing selected, keeps the older saved state: "abc" typed in one
  // go is undone as a whole.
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
  // The swap left the changed text in undoText_; its selection goes with it for the redo.
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  typing_ = false;
  return true;
}

}  // namespace win::detail
