#pragma once
// Internal: the edit control's text with its selection and one level of undo, apart from
// any window. Positions are byte offsets into UTF-8 text and are kept on character
// boundaries. The text may hold bytes that are not UTF-8 (a file name's): each such byte is a
// character of its own, kept as it is, so a name set into the box reads back unchanged.
#include <string>
#include <string_view>
#include <utility>

namespace win::detail {

size_t PrevChar(std::string_view text, size_t pos);
size_t NextChar(std::string_view text, size_t pos);
// The nearest character start at or before pos (pos is clamped to the text).
size_t CharStart(std::string_view text, size_t pos);
// Word moves as Ctrl+Left/Right make them: to the start of the previous/next word.
size_t WordLeft(std::string_view text, size_t pos);
size_t WordRight(std::string_view text, size_t pos);
// The word (or run of blanks) holding pos, as a double click selects it.
std::pair<size_t, size_t> WordAt(std::string_view text, size_t pos);

class EditBuffer {
public:
  const std::string& Text() const { return text_; }
  size_t Anchor() const { return anchor_; }
  size_t Caret() const { return caret_; }
  size_t SelStart() const { return std::min(anchor_, caret_); }
  size_t SelEnd() const { return std::max(anchor_, caret_); }
  std::string_view Selected() const { return std::string_view(text_).substr(SelStart(), SelEnd() - SelStart()); }

  // New text, caret at its start, nothing to undo.
  void SetText(std::string_view text);
  // Clamped to the text and moved back onto character boundaries.
  void Select(size_t anchor, size_t caret);
  // Puts `text` in place of the selection, caret after it. Consecutive typing
  // is one step for undo.
  void Replace(std::string_view text, bool typing);
  bool CanUndo() const { return canUndo_; }
  // Swaps back to the text before the last change; a second undo redoes it.
  bool Undo();
  void EmptyUndo() { canUndo_ = typing_ = false; }
  // Any other move ends a typing run.
  void EndTyping() { typing_ = false; }

private:
  std::string text_;
  size_t anchor_ = 0, caret_ = 0;
  std::string undoText_;
  size_t undoAnchor_ = 0, undoCaret_ = 0;
  bool canUndo_ = false, typing_ = false;
};

}  // namespace win::detail
