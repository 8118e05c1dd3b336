// The edit control's window: layout of the text into lines (wrapped at words in a
// multi-line box without horizontal scrolling), painting with the parent's colours, the
// caret, mouse and keyboard editing, the clipboard and the EM_ messages.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/gdi/BidiLine.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/PrimarySelection.h"
#include "platform/win/user/ControlScrolling.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/EditBuffer.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace edit {
namespace {

using namespace detail;

// Byte offsets into the buffer's text. For "ab\r\ncd" the first line is {0, 2, 4} and the second
// {4, 6, 6}; a line ended by wrapping has end equal to next, since no byte lies between it and the
// following one.
struct Line {
  size_t start, end, next;  // end leaves out the line break; next starts the following line
};

// Cumulative advances of a stretch of one line: x[i] is where the character starting at
// offsets[i] begins; the last entry is the stretch's end.
struct Run {
  // Both vectors have the same length, one more than the stretch has characters. An empty stretch
  // still has one entry, so back() can be used.
  std::vector<size_t> offsets;
  std::vector<int> x;
};

// The record of one box. The buffer holds the text and `lines` points into it by offset, so
// Relayout has to run after a change of text, font, width or wrapping style before a line is
// looked up again.
struct Edit {
  EditBuffer buffer;
  // Starts with one empty line, because LineOf and its callers index the vector without asking
  // whether it is empty.
  std::vector<Line> lines{{0, 0, 0}};
  // In bytes of UTF-8. It bounds what Insert puts in; WM_SETTEXT does not consult it.
  size_t limit = kEditDefaultLimit;
  char16_t passwordChar = u'*';
  int leftMargin = 1, rightMargin = 1;
  int scrollX = 0;     // pixels scrolled off to the left
  int topLine = 0;     // first line shown
  bool focused = false, modified = false, selecting = false;
  char16_t highSurrogate = 0;  // the first half of a character typed in two WM_CHARs
  bool vbar = false, hbar = false;  // created with WS_VSCROLL, WS_HSCROLL (multi-line only)
  int widest = 0;                   // the widest line, for the horizontal bar
  std::optional<RECT> format;       // set by EM_SETRECT(NP) on a multi-line box
};

// Dereferences without a test: EditWndProc passes no message on until the record exists. The
// record stays until the window's last running call returns, but the window may be gone sooner,
// hence the IsWindow tests after calls that reach the parent.
Edit& State(HWND hwnd) { return *ControlState<Edit>(hwnd); }
bool Multiline(HWND hwnd) { return ControlStyle(hwnd) & ES_MULTILINE; }
bool ReadOnly(HWND hwnd) { return ControlStyle(hwnd) & ES_READONLY; }
// A password character of 0 turns the masking off even with the style set, and a multi-line box is
// not masked at all.
bool Password(HWND hwnd, const Edit& e) { return (ControlStyle(hwnd) & ES_PASSWORD) && !Multiline(hwnd) && e.passwordChar; }
bool Wraps(HWND hwnd) { return Multiline(hwnd) && !(ControlStyle(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)); }

// A memory DC with the control's font, for measuring.
class Measure {
public:
  explicit Measure(HWND hwnd) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, ControlFont(hwnd))) {}
  ~Measure() {
    // A font must not be selected in a DC that is deleted, so the first one goes back. The
    // control's font is only borrowed.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC a second time.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  HDC dc() const { return dc_; }

private:
  HDC dc_;
  HGDIOBJ old_;
};

int LineHeight(HWND hwnd) {
  Measure m(hwnd);
  TEXTMETRICW tm{};
  GetTextMetricsW(m.dc(), &tm);
  // PointToPos and VisibleLines divide by this, so it must not be 0, which a failed query would
  // leave in tm.
  return std::max<int>(tm.tmHeight, 1);
}

// The text as shown, one shown character for each of the text's: the password character
// stands for every character, and U+FFFD for each byte that is not UTF-8.
std::string Shown(HWND hwnd, const Edit& e, size_t from, size_t to) {
  const std::string_view text = std::string_view(e.buffer.Text()).substr(from, to - from);
  std::string mask;
  if (Password(hwnd, e)) AppendUtf8(mask, e.passwordChar);
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = NextUtf8(text, i);
    // A bad byte is stepped over singly, just as NextChar does it, so that the shown characters
    // match the offsets Measured collects one to one.
    if (c == InvalidCodePoint) i = start + 1;
    if (!mask.empty()) shown += mask;
    else if (c == InvalidCodePoint) AppendUtf8(shown, ReplacementChar);
    else shown.append(text.substr(start, i - start));
  }
  return shown;
}

// The offsets come from the real text and the widths from the shown one; index i means the same
// character in both because Shown keeps their number equal. `from` and `to` have to be character
// boundaries.
Run Measured(HWND hwnd, HDC dc, const Edit& e, size_t from, size_t to) {
  Run run;
  const std::string_view text = e.buffer.Text();
  for (size_t i = from; i < to; i = NextChar(text, i)) run.offsets.push_back(i);
  run.offsets.push_back(to);
  const std::string shown = Shown(hwnd, e, from, to);
  // One slot more than there are characters, so that it is not empty for an empty stretch; the
  // spare one is dropped below. Advances of 7, 14 and 21 for three characters give x = {0, 7, 14,
  // 21}.
  std::vector<int> dx(run.offsets.size());
  SIZE size{};
  int fit = 0;
  GetTextExtentExPointA(dc, shown.data(), int(shown.size()), 0, &fit, dx.data(), &size);
  run.x.assign(1, 0);
  run.x.insert(run.x.end(), dx.begin(), dx.end() - 1);
  return run;
}

// The area the text is laid out in, in client coordinates. Wrapping, alignment, scrolling and hit
// tests all start from it, so they agree on where the text is.
RECT FormatRect(HWND hwnd, const Edit& e) {
  if (e.format) return *e.format;
  RECT r;
  GetClientRect(hwnd, &r);
  r.left += e.leftMargin;
  // Margins wider than the client area leave a width of 0, not a negative one.
  r.right = std::max(r.left, r.right - e.rightMargin);
  if (!Multiline(hwnd)) {
    const int h = LineHeight(hwnd);
    // Centres the one line: a client height of 24 with a line height of 16 gives top 4 and bottom
    // 20. In a box lower than its line the top stays at 0 and the bottom is cut.
    r.top = std::max<int>(0, (r.bottom - h) / 2);
    r.bottom = r.top + h;
  }
  return r;
}

// Breaks one paragraph [from, to) into lines no wider than `width`, after blanks where
// possible, at least one character per line.
void WrapParagraph(HWND hwnd, HDC dc, const Edit& e, size_t from, size_t to, int width, std::vector<Line>& out) {
  const std::string_view text = e.buffer.Text();
  const Run run = Measured(hwnd, dc, e, from, to);
  size_t first = 0;  // index into run of the current line's start
  // The last offset is the paragraph's end, so n is the number of characters.
  const size_t n = run.offsets.size() - 1;
  while (n - first > 0 && run.x[n] - run.x[first] > width) {
    // Starting one past `first` puts a character on the line however narrow the width is; without
    // it the loop would not advance.
    size_t fit = first + 1;
    while (fit < n && run.x[fit + 1] - run.x[first] <= width) ++fit;
    size_t brk = fit;
    // Looks back from the widest fit for a place just after a blank. For "aaa bbb" with characters
    // 7 wide and a width of 40, fit is 5 and the blank puts the break at 4, so the lines are "aaa
    // " and "bbb". Without a blank the cut stays at fit, inside the word.
    for (size_t i = fit; i > first + 1; --i)
      if (text[run.offsets[i] - 1] == ' ') {
        brk = i;
        break;
      }
    // Blanks after the break stay on the line they end.
    while (brk < n && text[run.offsets[brk]] == ' ') ++brk;
    // Only blanks were left over. They hang past the edge of the last line, which is added below.
    if (brk >= n) break;
    out.push_back({run.offsets[first], run.offsets[brk], run.offsets[brk]});
    first = brk;
  }
  // An empty paragraph comes straight here, so a blank line has its entry too.
  out.push_back({run.offsets[first], to, to});
}

int LineWidth(HWND hwnd, HDC dc, const Edit& e, const Line& l);

// Rebuilds `lines` from the text and leaves the scroll position and the screen alone, so callers
// follow it with ScrollCaret or PlaceCaret.
void Relayout(HWND hwnd) {
  Edit& e = State(hwnd);
  const std::string& text = e.buffer.Text();
  e.lines.clear();
  if (!Multiline(hwnd)) {
    e.lines.push_back({0, text.size(), text.size()});
    return;
  }
  Measure m(hwnd);
  const RECT r = FormatRect(hwnd, e);
  const bool wrap = Wraps(hwnd);
  e.widest = 0;
  // A text that ends in a newline gets an empty last line for the caret to stand on: "a\n" gives
  // {0, 1, 2} and {2, 2, 2}.
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    // A \r right before the newline is part of the break, so the shown line ends before it.
    const size_t shownEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    if (wrap) WrapParagraph(hwnd, m.dc(), e, start, shownEnd, r.right - r.left, e.lines);
    else e.lines.push_back({start, shownEnd, shownEnd});
    // The widest line serves only as the horizontal bar's range, so boxes without that bar are
    // spared the measuring.
    if (e.hbar) e.widest = std::max(e.widest, LineWidth(hwnd, m.dc(), e, e.lines.back()));
    if (nl == std::string::npos) break;
    // Only the paragraph's last line steps over the break; lines wrapped off before it run
    // straight into the next.
    e.lines.back().next = nl + 1;
    start = nl + 1;
  }
}

int LineOf(const Edit& e, size_t pos) {
  auto it = std::upper_bound(e.lines.begin(), e.lines.end(), pos, [](size_t p, const Line& l) { return p < l.start; });
  int line = int(it - e.lines.begin()) - 1;
  // A position where a wrapped line ends belongs to the line after it.
  while (line + 1 < int(e.lines.size()) && pos >= e.lines[size_t(line)].next && e.lines[size_t(line + 1)].start <= pos) ++line;
  return std::max(line, 0);
}

int LineWidth(HWND hwnd, HDC dc, const Edit& e, const Line& l) {
  const std::string shown = Shown(hwnd, e, l.start, l.end);
  SIZE size{};
  GetTextExtentPoint32A(dc, shown.data(), int(shown.size()), &size);
  return size.cx;
}

// Where a line's text starts in client coordinates (alignment and scrolling applied).
int LineLeft(HWND hwnd, HDC dc, const Edit& e, const Line& l) {
  const RECT r = FormatRect(hwnd, e);
  const LONG_PTR align = ControlStyle(hwnd) & (ES_CENTER | ES_RIGHT);
  int left = r.left - e.scrollX;
  if (align) {
    // Alignment counts only while the line fits, and scrollX is then ignored: a width of 100 and a
    // line of 60 leave 40, so the line starts 40 in for ES_RIGHT and 20 in when centred. A line
    // that is too long starts at the left, less the scroll.
    const int slack = (r.right - r.left) - LineWidth(hwnd, dc, e, l);
    if (slack > 0) left = r.left + (align & ES_RIGHT ? slack : slack / 2);
  }
  return left;
}

// A line above topLine gets a y above the format rectangle, which PointToPos can turn back into
// the same line.
int LineTop(HWND hwnd, const Edit& e, int line) { return FormatRect(hwnd, e).top + (line - e.topLine) * LineHeight(hwnd); }

// Where a line's characters stand when it holds right-to-left text; empty when they stand in
// logical order.
std::vector<gdi::CharCell> Cells(HWND hwnd, HDC dc, const Edit& e, const Line& l) {
  // Built from the shown text, so that a cell's index is also the index of its character in a Run
  // of the same line.
  return gdi::BidiCells(dc, Shown(hwnd, e, l.start, l.end));
}

// The caret after a character stands at its trailing edge (the left one of a right-to-left
// character); before the first, at that one's leading edge.
int CaretX(const std::vector<gdi::CharCell>& cells, size_t index) {
  // There must be at least one cell, and callers test for that first. `index` is the number of
  // characters before the caret.
  if (index == 0) return cells[0].rtl ? cells[0].right : cells[0].left;
  const gdi::CharCell& c = cells[index - 1];
  return c.rtl ? c.left : c.right;
}

POINT PosToPoint(HWND hwnd, const Edit& e, size_t pos) {
  Measure m(hwnd);
  const int line = LineOf(e, pos);
  const Line& l = e.lines[size_t(line)];
  // pos may lie inside the line break, past l.end, and then counts as the end of the line's text.
  // The run stops at the caret, so its last x is the caret's distance and its size less one is the
  // number of characters before it.
  const Run run = Measured(hwnd, m.dc(), e, l.start, std::clamp(pos, l.start, l.end));
  const int left = LineLeft(hwnd, m.dc(), e, l), top = LineTop(hwnd, e, line);
  // The cells are taken for the whole line, not just up to pos, because the display order of
  // right-to-left text depends on what follows too.
  if (const std::vector<gdi::CharCell> cells = Cells(hwnd, m.dc(), e, l); !cells.empty())
    return {left + CaretX(cells, run.offsets.size() - 1), top};
  return {left + run.x.back(), top};
}

// The position a click at x (from the line's left) on a line of cells puts the caret at: before
// the character under it when on its leading half, after it on its trailing half.
size_t CellPos(const std::vector<gdi::CharCell>& cells, const Run& run, int x) {
  size_t hit = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const gdi::CharCell& c = cells[i];
    // No x lies in a cell without width.
    if (c.right <= c.left) continue;
    if (x >= c.left && x < c.right) {
      hit = i;
      break;
    }
    // `hit` starts at cell 0 even if that has no width; the first cell with a width then replaces
    // it.
    const gdi::CharCell& best = cells[hit];
    // Off the text: the cell nearest the side clicked.
    if (best.right <= best.left || (x < c.left ? c.left < best.left : c.right > best.right)) hit = i;
  }
  const gdi::CharCell& c = cells[hit];
  // Not one cell has a width, so hit is still 0.
  if (c.right <= c.left) return run.offsets[hit];
  const int at = std::clamp(x, c.left, c.right - 1);
  // For a right-to-left cell from 10 to 20, x = 17 is on the leading (right) half and gives the
  // offset before the character; x = 12 gives the one after it.
  const bool leading = c.rtl ? at >= (c.left + c.right) / 2 : at < (c.left + c.right) / 2;
  return run.offsets[leading ? hit : hit + 1];
}

size_t PointToPos(HWND hwnd, const Edit& e, POINT p) {
  const int lineHeight = LineHeight(hwnd);
  const int dy = p.y - FormatRect(hwnd, e).top;
  // C++ division rounds toward zero, so points above the rectangle are reckoned apart. With a line
  // height of 16, dy of -1 and -16 both give row -1 and -17 gives -2; plain division would take
  // the strip just above for row 0.
  const int row = dy >= 0 ? dy / lineHeight : -1 - (-dy - 1) / lineHeight;
  // Points above or below the text fall on its first or last line, so a drag out of the box keeps
  // selecting.
  const int line = std::clamp(e.topLine + row, 0, int(e.lines.size()) - 1);
  const Line& l = e.lines[size_t(line)];
  Measure m(hwnd);
  const Run run = Measured(hwnd, m.dc(), e, l.start, l.end);
  const int x = p.x - LineLeft(hwnd, m.dc(), e, l);
  if (const std::vector<gdi::CharCell> cells = Cells(hwnd, m.dc(), e, l); !cells.empty())
    return CellPos(cells, run, x);
  // The caret goes before the first character whose middle lies right of x: with characters 8
  // wide, x = 3 gives the first offset and x = 4 the second.
  for (size_t i = 0; i + 1 < run.x.size(); ++i)
    if (x < (run.x[i] + run.x[i + 1]) / 2) return run.offsets[i];
  return l.end;
}

int VisibleLines(HWND hwnd, const Edit& e) {
  const RECT r = FormatRect(hwnd, e);
  // Counts whole lines only: a height of 50 with lines of 16 gives 3. The minimum of 1 gives
  // paging a step in a very low box.
  return std::max(1, int(r.bottom - r.top) / LineHeight(hwnd));
}

void PlaceCaret(HWND hwnd) {
  Edit& e = State(hwnd);
  // A thread's windows share one caret, so a box without the focus would move somebody else's.
  if (!e.focused) return;
  const POINT p = PosToPoint(hwnd, e, e.buffer.Caret());
  SetCaretPos(p.x, p.y);
}

// The limit for the bar and the wheel, at which the last line stands at the bottom: 10 lines with
// 4 visible give 6.
int MaxTopLine(HWND hwnd, const Edit& e) { return std::max(0, int(e.lines.size()) - VisibleLines(hwnd, e)); }

// The scroll bars a multi-line box was made with follow its lines and sideways scroll.
void UpdateScrollBars(HWND hwnd) {
  const Edit& e = State(hwnd);
  const RECT r = FormatRect(hwnd, e);
  // The vertical bar counts in lines, the horizontal one in pixels.
  if (e.vbar) ShowScrollRange(hwnd, SB_VERT, int(e.lines.size()) - 1, VisibleLines(hwnd, e), e.topLine, false);
  // Showing or hiding a bar resizes the box, which whoever answers may destroy.
  if (!IsWindow(hwnd)) return;
  if (e.hbar) ShowScrollRange(hwnd, SB_HORZ, e.widest, int(r.right - r.left), e.scrollX, false);
}

// Scrolling by the bars or the wheel moves the view, not the caret.
void ScrollView(HWND hwnd, int topLine, int scrollX) {
  Edit& e = State(hwnd);
  if (topLine == e.topLine && scrollX == e.scrollX) return;
  e.topLine = topLine;
  e.scrollX = scrollX;
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd);
  // Comes last, because the box may be destroyed while its bars change.
  UpdateScrollBars(hwnd);
}

// Scrolls so the caret is in view.
void ScrollCaret(HWND hwnd) {
  Edit& e = State(hwnd);
  const int line = LineOf(e, e.buffer.Caret());
  const int visible = VisibleLines(hwnd, e);
  const int oldTop = e.topLine, oldX = e.scrollX;
  if (line < e.topLine) e.topLine = line;
  if (line >= e.topLine + visible) e.topLine = line - visible + 1;
  e.topLine = std::clamp(e.topLine, 0, std::max(0, int(e.lines.size()) - 1));
  // Wrapped text is broken to the width, so it is not scrolled sideways.
  if (!Wraps(hwnd)) {
    const RECT r = FormatRect(hwnd, e);
    const int x = PosToPoint(hwnd, e, e.buffer.Caret()).x;
    // With a rectangle from 0 to 90, a caret at 95 adds 95 - 90 + 1 + 30 = 36 to scrollX and so
    // comes to stand at 59. A caret at -5 takes 35 off, but scrollX does not go below 0.
    const int width = r.right - r.left;
    // Jumps by a third of the width, so typing at the edge does not scroll every key.
    if (x < r.left) e.scrollX = std::max(0, e.scrollX - (r.left - x) - width / 3);
    else if (x >= r.right) e.scrollX += x - r.right + 1 + width / 3;
    if (e.buffer.Caret() == 0) e.scrollX = 0;
  }
  if (e.topLine != oldTop || e.scrollX != oldX) InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd);
  UpdateScrollBars(hwnd);
}

void Paint(HWND hwnd, HDC dc) {
  Edit& e = State(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  // Windows asks for the colours of a read-only or disabled edit with the static control's
  // message.
  const bool staticLook = ReadOnly(hwnd) || !enabled;
  HBRUSH brush = ParentBrush(hwnd, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  if (!IsWindow(hwnd)) return;  // the parent destroyed the box in answer
  RECT client;
  GetClientRect(hwnd, &client);
  // WM_ERASEBKGND is answered without erasing, so this fill is the box's whole background.
  FillRect(dc, &client, brush);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // Read after the parent has had the DC, so that a text colour it set there holds. The loop
  // returns to it for each line, since drawing a selection changes the colour.
  const COLORREF textColor = GetTextColor(dc);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  const RECT format = FormatRect(hwnd, e);
  // Sideways the text is kept out of the margins. Downwards it is cut only at the client's edge,
  // so that a last line partly in view is still drawn.
  RECT clip{format.left, Multiline(hwnd) ? format.top : client.top, format.right, client.bottom};
  // Without the focus a selection shows only under ES_NOHIDESEL.
  const bool showSel = (e.focused || (ControlStyle(hwnd) & ES_NOHIDESEL)) && e.buffer.SelStart() != e.buffer.SelEnd();
  const int lineHeight = LineHeight(hwnd);
  for (int i = e.topLine; i < int(e.lines.size()); ++i) {
    const int top = LineTop(hwnd, e, i);
    if (top >= client.bottom) break;
    const Line& l = e.lines[size_t(i)];
    const int left = LineLeft(hwnd, dc, e, l);
    const std::string shown = Shown(hwnd, e, l.start, l.end);
    SetTextColor(dc, textColor);
    ExtTextOutA(dc, left, top, ETO_CLIPPED, &clip, shown.data(), UINT(shown.size()), nullptr);
    // The part of the selection on this line. A selected line break lies past l.end and shows
    // nothing.
    const size_t from = std::max(l.start, e.buffer.SelStart()), to = std::min(l.end, e.buffer.SelEnd());
    if (!showSel || from >= to) continue;
    const Run run = Measured(hwnd, dc, e, l.start, l.end);
    const auto xAt = [&](size_t pos) { return run.x[size_t(std::lower_bound(run.offsets.begin(), run.offsets.end(), pos) - run.offsets.begin())]; };
    // The selected characters' stretches, from the line's left: one in logical order, as many
    // as the selection has pieces in display order otherwise.
    std::vector<std::pair<int, int>> spans;
    if (const std::vector<gdi::CharCell> cells = Cells(hwnd, dc, e, l); cells.empty()) {
      spans.emplace_back(xAt(from), xAt(to));
    } else {
      for (size_t c = 0; c < cells.size(); ++c)
        if (run.offsets[c] >= from && run.offsets[c] < to) spans.emplace_back(cells[c].left, cells[c].right);
      // Cells come in logical order, so they are sorted by x before touching ones are joined: {0,
      // 8}, {8, 16} and {30, 38} become {0, 16} and {30, 38}. `kept` does not pass the entry being
      // read, which lets the joining work in place.
      std::ranges::sort(spans);
      size_t kept = 0;
      for (const auto& span : spans) {
        if (kept && span.first <= spans[kept - 1].second) spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        else spans[kept++] = span;
      }
      spans.resize(kept);
    }
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const auto& [x0, x1] : spans) {
      // The whole line is drawn once more, clipped to the stretch, so that its glyphs land exactly
      // on those of the first pass. The selected characters drawn alone could be shaped or ordered
      // differently.
      RECT sel{left + x0, top, left + x1, top + lineHeight};
      sel.left = std::max(sel.left, clip.left);
      sel.right = std::min(sel.right, clip.right);
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      ExtTextOutA(dc, left, top, ETO_CLIPPED, &sel, shown.data(), UINT(shown.size()), nullptr);
    }
  }
  SelectObject(dc, oldFont);
}

// False when the parent destroyed the box in answer.
bool Notify(HWND hwnd, WORD code) {
  NotifyParent(hwnd, code);
  return IsWindow(hwnd);
}

// After the text changed: EN_UPDATE before the new text shows, EN_CHANGE after.
void Changed(HWND hwnd, bool notify) {
  // Done before EN_UPDATE, so that a parent asking for lines in its handler gets those of the new
  // text.
  Relayout(hwnd);
  if (notify && !Notify(hwnd, EN_UPDATE)) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  ScrollCaret(hwnd);
  if (notify) {
    // Paints at once, so the new text is on screen when the parent hears EN_CHANGE. Painting asks
    // the parent for colours, so the box may be gone afterwards.
    UpdateWindow(hwnd);
    if (IsWindow(hwnd)) Notify(hwnd, EN_CHANGE);
  }
}

// False when the box was destroyed meanwhile (its scroll bars' changes resize it).
bool Reselect(HWND hwnd, size_t anchor, size_t caret) {
  Edit& e = State(hwnd);
  // A character typed after the caret was moved starts an undo step of its own.
  e.buffer.EndTyping();
  e.buffer.Select(anchor, caret);
  InvalidateRect(hwnd, nullptr, FALSE);
  ScrollCaret(hwnd);
  return IsWindow(hwnd);
}

// Covers ASCII and the Latin-1 letters, whose two cases lie 0x20 apart: 0xE9 becomes 0xC9. 0xD7
// and 0xF7 are the multiplication and division signs among them; 0xDF and 0xFF have no partner at
// that distance and stay as they are.
char32_t CaseOf(char32_t c, LONG_PTR style) {
  const bool latin = c < 0x80 || (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7);
  if (!latin) return c;
  const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE);
  const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE);
  if ((style & ES_UPPERCASE) && lower) return c - 0x20;
  if ((style & ES_LOWERCASE) && upper) return c + 0x20;
  return c;
}

// What the user's input may put in: a single-line box keeps the first line only, case
// styles convert, and the limit cuts at a character boundary. Answers false when the
// limit cut something.
bool Admit(HWND hwnd, std::string& text) {
  const Edit& e = State(hwnd);
  // find answers npos, the largest value, when there is no break, so the smaller of the two is the
  // first break or else the whole text.
  if (!Multiline(hwnd)) text = text.substr(0, std::min(text.find('\r'), text.find('\n')));
  if (const LONG_PTR style = ControlStyle(hwnd); style & (ES_UPPERCASE | ES_LOWERCASE)) {
    std::string converted;
    for (size_t i = 0; i < text.size();) {
      const size_t start = i;
      const char32_t c = NextUtf8(text, i);
      if (c != InvalidCodePoint) {
        AppendUtf8(converted, CaseOf(c, style));
      } else {  // a byte that is not UTF-8 stays as it is
        converted += text[start];
        i = start + 1;
      }
    }
    text = std::move(converted);
  }
  // Selected bytes are about to be replaced and do not count: a limit of 10 and a text of 9 with 3
  // selected leave room for 4.
  const size_t kept = e.buffer.Text().size() - (e.buffer.SelEnd() - e.buffer.SelStart());
  // The text may already be over the limit, through WM_SETTEXT or a limit lowered later. The room
  // is then 0, where a bare subtraction would wrap round to a huge size.
  const size_t room = e.limit > kept ? e.limit - kept : 0;
  if (text.size() <= room) return true;
  // With room for 2 bytes "aé" is cut to "a", because byte 2 lies inside the second character.
  text.resize(CharStart(text, room));
  return false;
}

// Replaces the selection with user input (or EM_REPLACESEL); false when nothing changed.
bool Insert(HWND hwnd, std::string text, bool typing, bool canUndo = true) {
  Edit& e = State(hwnd);
  // Cuts the text to what fits. EN_MAXTEXT then tells the parent of the cut, and the part that
  // fits is still inserted.
  const bool whole = Admit(hwnd, text);
  if (!whole && !Notify(hwnd, EN_MAXTEXT)) return false;
  // An empty text with nothing selected must not cost the saved undo state or notify the parent.
  // With a selection it is how Delete, Cut and WM_CLEAR remove it.
  if (text.empty() && e.buffer.SelStart() == e.buffer.SelEnd()) return false;
  e.buffer.Replace(text, typing);
  // Has to follow Replace, which makes undo available again.
  if (!canUndo) e.buffer.EmptyUndo();
  e.modified = true;
  Changed(hwnd, true);
  return true;
}

bool Copy(HWND hwnd) {
  const Edit& e = State(hwnd);
  // The clipboard is opened last, so that giving up for the other reasons leaves nothing to close.
  if (Password(hwnd, e) || e.buffer.SelStart() == e.buffer.SelEnd() || !OpenClipboard(hwnd)) return false;
  EmptyClipboard();
  const std::string_view sel = e.buffer.Selected();
  // CF_TEXT ends with a zero byte, hence one byte more than the selection.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sel.size() + 1);
  if (auto* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, sel.data(), sel.size());
    p[sel.size()] = 0;
    GlobalUnlock(block);
    // From here on the clipboard owns the block, so it is not freed.
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
  return true;
}

void PasteText(HWND hwnd, const std::string& text) {
  // One character that is not a digit refuses the whole text: "12a" inserts nothing, not "12".
  if (ControlStyle(hwnd) & ES_NUMBER && !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    MessageBeep(0);
    return;
  }
  Insert(hwnd, text, false);
}

void Paste(HWND hwnd) {
  if (ReadOnly(hwnd) || !OpenClipboard(hwnd)) return;
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    const size_t size = GlobalSize(block);
    if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
      // A block may be larger than the text in it, so the text ends at the first zero byte or,
      // without one, at the block's size.
      text.assign(p, std::find(p, p + size, '\0'));
      GlobalUnlock(block);
    }
  }
  // Closed before the insert, whose notifications run the parent's code, which may want to open
  // the clipboard itself.
  CloseClipboard();
  PasteText(hwnd, text);
}

// What the user selects is offered as the text a middle click pastes, in any program
// (never a password); a middle click pastes that text where it points.
void OfferSelection(HWND hwnd) {
  const Edit& e = State(hwnd);
  // An empty selection leaves the earlier offer standing.
  if (!Password(hwnd, e) && e.buffer.SelStart() != e.buffer.SelEnd()) SetPrimarySelection(std::string(e.buffer.Selected()));
}

void PasteSelection(HWND hwnd, LPARAM lParam) {
  if (ReadOnly(hwnd)) return;
  // Read first, so that a click with nothing to paste moves neither the focus nor the caret.
  const std::optional<std::string> text = PrimarySelection();
  if (!text) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  const size_t pos = PointToPos(hwnd, State(hwnd), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // Collapses the selection to the click, so that the paste goes in there and does not replace
  // what was selected.
  if (Reselect(hwnd, pos, pos)) PasteText(hwnd, *text);
}

void Cut(HWND hwnd) {
  // Nothing is removed unless Copy succeeds, so a password box, or a clipboard that will not open,
  // leaves the text as it was.
  if (!ReadOnly(hwnd) && Copy(hwnd)) Insert(hwnd, {}, false);
}

bool Undo(HWND hwnd) {
  Edit& e = State(hwnd);
  // The read-only test stands first, because the buffer's Undo already changes the text.
  if (ReadOnly(hwnd) || !e.buffer.Undo()) return false;
  e.modified = true;
  Changed(hwnd, true);
  return true;
}

// With nothing selected, the character or word to go is selected first; Insert then removes it, so
// that undo and notifications follow the same path as for other edits.
void Delete(HWND hwnd, bool forward, bool word) {
  Edit& e = State(hwnd);
  if (ReadOnly(hwnd)) return;
  if (e.buffer.SelStart() == e.buffer.SelEnd()) {
    const std::string_view text = e.buffer.Text();
    const size_t c = e.buffer.Caret();
    size_t other = forward ? (word ? WordRight(text, c) : NextChar(text, c)) : (word ? WordLeft(text, c) : PrevChar(text, c));
    // Backspace or Delete across a line break removes all of it.
    if (!word && !forward && c >= 2 && text.substr(c - 2, 2) == "\r\n") other = c - 2;
    if (!word && forward && text.substr(c, 2) == "\r\n") other = c + 2;
    // At the text's start or end there is nothing to remove.
    if (other == c) return;
    // Replace saves this selection for undo, so an undo brings the removed piece back selected.
    e.buffer.Select(c, other);
  }
  Insert(hwnd, {}, false);
}

void Char(HWND hwnd, char16_t c) {
  Edit& e = State(hwnd);
  // These codes come before the read-only test, because selecting all and copying work in a
  // read-only box too; the ones that change the text test for it themselves.
  switch (c) {
    case 0x01: Reselect(hwnd, 0, e.buffer.Text().size()); return;  // Ctrl+A
    case 0x03: Copy(hwnd); return;                                  // Ctrl+C
    case 0x16: Paste(hwnd); return;                                 // Ctrl+V
    case 0x18: Cut(hwnd); return;                                   // Ctrl+X
    case 0x1A: Undo(hwnd); return;                                  // Ctrl+Z
    case 0x08: Delete(hwnd, false, false); return;
    case 0x7F: Delete(hwnd, false, true); return;                   // Ctrl+Backspace
  }
  if (ReadOnly(hwnd)) return;
  // A character beyond U+FFFF arrives as two units. Half a pair has no UTF-8 form, so the first
  // waits for the second.
  if (c >= 0xD800 && c <= 0xDBFF) {
    e.highSurrogate = c;
    return;
  }
  std::u16string unit(1, c);
  if (c >= 0xDC00 && c <= 0xDFFF) {
    // A second half without its first is dropped.
    if (!e.highSurrogate) return;
    unit.insert(unit.begin(), e.highSurrogate);
  }
  // An ordinary character after a lone first half drops that half as well, so it cannot pair up
  // with a later one.
  e.highSurrogate = 0;
  if (c == u'\r' || c == u'\n') {
    if (!Multiline(hwnd)) return;
    // Enter is stored as the pair that Delete and Movement take as one step.
    unit = u"\r\n";
  } else if (c == u'\t') {
    if (!Multiline(hwnd)) return;
  } else if (c < 0x20) {
    return;
  }
  if ((ControlStyle(hwnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
    MessageBeep(0);
    return;
  }
  // Marked as typing, so that characters typed in a row are undone together.
  Insert(hwnd, Utf16ToUtf8(unit), true);
}

// The caret's new place for a movement key, or false for keys that do not move it.
bool Movement(HWND hwnd, WPARAM key, bool ctrl, size_t& to) {
  // `to` is written only for the keys that answer true.
  Edit& e = State(hwnd);
  const std::string_view text = e.buffer.Text();
  const size_t c = e.buffer.Caret();
  const int line = LineOf(e, c);
  // Carries the caret's x over to the target line and takes the character found there. The target
  // is clamped, so Up on the first line stays on it.
  const auto verticalTo = [&](int target) {
    target = std::clamp(target, 0, int(e.lines.size()) - 1);
    POINT p = PosToPoint(hwnd, e, c);
    p.y = LineTop(hwnd, e, target);
    // A point on a line that is scrolled away still maps to that line.
    const int row = target - e.topLine;
    const int saved = e.topLine;
    e.topLine = target - row;
    const size_t pos = PointToPos(hwnd, e, p);
    e.topLine = saved;
    return pos;
  };
  switch (key) {
    // A \r\n is one step, so that the caret does not stop between its two bytes.
    case VK_LEFT: to = ctrl ? WordLeft(text, c) : (c >= 2 && text.substr(c - 2, 2) == "\r\n" ? c - 2 : PrevChar(text, c)); return true;
    case VK_RIGHT: to = ctrl ? WordRight(text, c) : (text.substr(c, 2) == "\r\n" ? c + 2 : NextChar(text, c)); return true;
    case VK_HOME: to = ctrl || !Multiline(hwnd) ? 0 : e.lines[size_t(line)].start; return true;
    case VK_END: to = ctrl || !Multiline(hwnd) ? text.size() : e.lines[size_t(line)].end; return true;
    // A single-line box has no line above or below, so Up and Down act as Left and Right there.
    case VK_UP: to = Multiline(hwnd) ? verticalTo(line - 1) : PrevChar(text, c); return true;
    case VK_DOWN: to = Multiline(hwnd) ? verticalTo(line + 1) : NextChar(text, c); return true;
    case VK_PRIOR: to = Multiline(hwnd) ? verticalTo(line - VisibleLines(hwnd, e)) : 0; return true;
    case VK_NEXT: to = Multiline(hwnd) ? verticalTo(line + VisibleLines(hwnd, e)) : text.size(); return true;
  }
  return false;
}

void KeyDown(HWND hwnd, WPARAM key) {
  Edit& e = State(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  size_t to;
  // Shift keeps the anchor, so the selection stretches to the new caret; without it both ends meet
  // there.
  if (Movement(hwnd, key, ctrl, to)) {
    // Without Shift a collapsed move from a selection lands on its near edge.
    size_t anchor = shift ? e.buffer.Anchor() : to;
    if (!shift && e.buffer.SelStart() != e.buffer.SelEnd() && (key == VK_LEFT || key == VK_RIGHT) && !ctrl)
      anchor = to = key == VK_LEFT ? e.buffer.SelStart() : e.buffer.SelEnd();
    if (Reselect(hwnd, anchor, to) && shift) OfferSelection(hwnd);
    return;
  }
  switch (key) {
    case VK_DELETE:
      if (shift) Cut(hwnd);
      else Delete(hwnd, true, ctrl);
      return;
    case VK_INSERT:
      if (shift) Paste(hwnd);
      else if (ctrl) Copy(hwnd);
      return;
  }
}

void MouseDown(HWND hwnd, LPARAM lParam, bool doubleClick) {
  // SetFocus runs handlers of the windows involved and of the parent, which may destroy the box or
  // change its text. The position is therefore worked out afterwards.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  Edit& e = State(hwnd);
  const size_t pos = PointToPos(hwnd, e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (doubleClick) {
    const auto [from, to] = WordAt(e.buffer.Text(), pos);
    if (Reselect(hwnd, from, to)) OfferSelection(hwnd);
    return;
  }
  if (!Reselect(hwnd, GetKeyState(VK_SHIFT) < 0 ? e.buffer.Anchor() : pos, pos)) return;
  // MouseMove extends the selection while this is set. The capture keeps the moves and the
  // button's release coming when the pointer leaves the box.
  e.selecting = true;
  SetCapture(hwnd);
}

void MouseMove(HWND hwnd, LPARAM lParam) {
  Edit& e = State(hwnd);
  if (!e.selecting) return;
  const size_t pos = PointToPos(hwnd, e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // A move within the same character changes nothing and would only repaint.
  if (pos != e.buffer.Caret()) Reselect(hwnd, e.buffer.Anchor(), pos);
}

void SetFocused(HWND hwnd, bool focused) {
  Edit& e = State(hwnd);
  e.focused = focused;
  if (focused) {
    // The caret exists only while the box has the focus. It is placed before it is shown, so that
    // it does not flash up elsewhere.
    CreateCaret(hwnd, nullptr, 1, LineHeight(hwnd));
    PlaceCaret(hwnd);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
    e.selecting = false;
  }
  // Whether a selection shows depends on the focus, so the box is painted again.
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT CopyLine(const Edit& e, WPARAM index, char* buffer) {
  if (!buffer || index >= e.lines.size()) return 0;
  const Line& l = e.lines[index];
  WORD room;
  // By EM_GETLINE's convention the caller puts the buffer's size into its first WORD. memcpy reads
  // it because a char buffer need not be aligned for one.
  std::memcpy(&room, buffer, sizeof room);
  // Bounded by the room and by the line, then moved back to a character start: room for 2 bytes on
  // a line "aé" copies only "a".
  const size_t n = CharStart(e.buffer.Text(), l.start + std::min<size_t>(room, l.end - l.start)) - l.start;
  std::memcpy(buffer, e.buffer.Text().data() + l.start, n);
  // A line that fills the buffer gets no zero at its end, so callers go by the length answered.
  if (n < room) buffer[n] = 0;
  return LRESULT(n);
}

// The character index an EM_ line message names: -1 is the caret's line.
int LineArg(const Edit& e, WPARAM wParam) {
  if (intptr_t(wParam) == -1) return LineOf(e, e.buffer.Caret());
  // Compared without sign, so other negative values are huge and answer -1.
  return wParam < e.lines.size() ? int(wParam) : -1;
}

// Sets the record only. The lines still describe the old text until Relayout runs, at WM_CREATE
// for the first text and through Changed for WM_SETTEXT.
void SetText(HWND hwnd, const char16_t* text) {
  Edit& e = State(hwnd);
  e.buffer.SetText(text ? WidePathToPosix(text) : std::string());
  if (!Multiline(hwnd)) e.buffer.Select(0, 0);
  e.scrollX = 0;
  e.topLine = 0;
  e.modified = false;
}

// EM_SETRECT(NP): a multi-line box takes the rectangle, normalised and kept within a range
// where its sizes cannot overflow; null restores the default. A single-line box ignores it.
void SetFormatRect(HWND hwnd, const RECT* r, bool redraw) {
  Edit& e = State(hwnd);
  if (!Multiline(hwnd)) return;
  if (r) {
    // Edges within 1048576 either way make a width of at most 2097152, well inside an int.
    const auto clamp = [](LONG v) { return std::clamp<LONG>(v, -(1 << 20), 1 << 20); };
    const LONG left = clamp(r->left), top = clamp(r->top);
    // A right edge left of the left one gives an empty width: 50 and 20 become 50 and 50.
    e.format = RECT{left, top, std::max(left, clamp(r->right)), std::max(top, clamp(r->bottom))};
  } else {
    e.format.reset();
  }
  Relayout(hwnd);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  ScrollCaret(hwnd);
}

LRESULT NcCreate(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  // The window's name becomes the first text, without notifying the parent.
  SetText(hwnd, cs ? cs->lpszName : nullptr);
  e.vbar = cs && (cs->style & ES_MULTILINE) && (cs->style & WS_VSCROLL);
  e.hbar = cs && (cs->style & ES_MULTILINE) && (cs->style & WS_HSCROLL);
  return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

// A new size or a new window drops a format rectangle set by the program; a new style keeps it.
LRESULT Relaid(HWND hwnd, Edit& e, bool keepFormat) {
  if (!keepFormat) e.format.reset();
  Relayout(hwnd);
  // May show or hide a bar, which resizes the box, so this function can be entered again through
  // WM_SIZE before it returns.
  ScrollCaret(hwnd);
  return 0;
}

// The tables are grouped by subject and joined in Messages; what none of them holds goes to
// DefWindowProcW.
constexpr MessageHandler<Edit> kWindow[] = {
    {WM_NCCREATE, NcCreate},
    {WM_CREATE, [](HWND hwnd, Edit& e, WPARAM, LPARAM) { return Relaid(hwnd, e, false); }},
    {WM_SIZE, [](HWND hwnd, Edit& e, WPARAM, LPARAM) { return Relaid(hwnd, e, false); }},
    {WM_STYLECHANGED, [](HWND hwnd, Edit& e, WPARAM, LPARAM) { return Relaid(hwnd, e, true); }},
    {WM_ERASEBKGND, [](HWND, Edit&, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_GETDLGCODE,
     [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT {
       LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
       // Asks the dialog for all keys, so that Enter starts a new line and does not press the
       // default button.
       if (Multiline(hwnd) && (ControlStyle(hwnd) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
       return code;
     }},
    {WM_SETFOCUS, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return SetFocused(hwnd, true), 0; }},
    {WM_KILLFOCUS, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return SetFocused(hwnd, false), 0; }},
    {WM_ENABLE, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, FALSE), 0; }},
};

LRESULT HorizontalScroll(HWND hwnd, Edit& e, WPARAM wParam, LPARAM) {
  const RECT r = FormatRect(hwnd, e);
  const int width = int(r.right - r.left);
  // An arrow moves a tenth of the width, at least one pixel, and a page the full width. The limit
  // brings the widest line's end to the right edge: 500 wide in a width of 200 scrolls to 300.
  ScrollView(hwnd, e.topLine, ScrollTarget(hwnd, SB_HORZ, LOWORD(wParam), e.scrollX, std::max(1, width / 10), width, std::max(0, e.widest - width)));
  Notify(hwnd, EN_HSCROLL);
  return 0;
}

constexpr MessageHandler<Edit> kInput[] = {
    {WM_LBUTTONDOWN, [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, false), 0; }},
    {WM_LBUTTONDBLCLK, [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, true), 0; }},
    {WM_MOUSEMOVE, [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT { return MouseMove(hwnd, lParam), 0; }},
    {WM_LBUTTONUP,
     [](HWND hwnd, Edit& e, WPARAM, LPARAM) -> LRESULT {
       if (e.selecting) {
         // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED to the box while it runs.
         e.selecting = false;
         ReleaseCapture();
         if (IsWindow(hwnd)) OfferSelection(hwnd);
       }
       return 0;
     }},
    {WM_MBUTTONDOWN, [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT { return PasteSelection(hwnd, lParam), 0; }},
    {WM_MBUTTONDBLCLK, [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT { return PasteSelection(hwnd, lParam), 0; }},
    {WM_CAPTURECHANGED, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return e.selecting = false, 0; }},
    {WM_KEYDOWN, [](HWND hwnd, Edit&, WPARAM wParam, LPARAM) -> LRESULT { return KeyDown(hwnd, wParam), 0; }},
    {WM_CHAR, [](HWND hwnd, Edit&, WPARAM wParam, LPARAM) -> LRESULT { return Char(hwnd, char16_t(wParam)), 0; }},
    {WM_MOUSEWHEEL,
     [](HWND hwnd, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       // Three lines a notch, upwards for a positive delta: 120 takes the top line from 10 to 7.
       // Multiplying before dividing lets part of a notch count, 40 being one line.
       if (Multiline(hwnd))
         ScrollView(hwnd, std::clamp(e.topLine - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0, MaxTopLine(hwnd, e)), e.scrollX);
       return 0;
     }},
    {WM_VSCROLL,
     [](HWND hwnd, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       ScrollView(hwnd, ScrollTarget(hwnd, SB_VERT, LOWORD(wParam), e.topLine, 1, VisibleLines(hwnd, e), MaxTopLine(hwnd, e)), e.scrollX);
       Notify(hwnd, EN_VSCROLL);
       return 0;
     }},
    {WM_HSCROLL, HorizontalScroll},
};

LRESULT SetPasswordChar(HWND hwnd, Edit& e, WPARAM wParam, LPARAM) {
  // Stored before the style changes, because that sends WM_STYLECHANGED, which lays the text out
  // again.
  e.passwordChar = char16_t(wParam);
  SetWindowLongPtrW(hwnd, GWL_STYLE,
                    wParam ? ControlStyle(hwnd) | ES_PASSWORD : ControlStyle(hwnd) & ~LONG_PTR(ES_PASSWORD));
  Relayout(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  // The mask changes the width of what is shown, and the caret's place with it.
  PlaceCaret(hwnd);
  return 0;
}

constexpr MessageHandler<Edit> kText[] = {
    {WM_SETTEXT,
     [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT {
       SetText(hwnd, reinterpret_cast<const char16_t*>(lParam));
       Changed(hwnd, true);
       return TRUE;
     }},
    {WM_GETTEXTLENGTH, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return LRESULT(PosixPathToWide(e.buffer.Text()).size()); }},
    {WM_GETTEXT,
     [](HWND, Edit& e, WPARAM wParam, LPARAM lParam) -> LRESULT {
       // The same conversion as for WM_GETTEXTLENGTH, so that length and text agree; both count
       // UTF-16 units, not the buffer's bytes.
       return CopyTextOut(PosixPathToWide(e.buffer.Text()), wParam, lParam);
     }},
    {WM_COPY, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return Copy(hwnd), 0; }},
    {WM_CUT, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return Cut(hwnd), 0; }},
    {WM_PASTE, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return Paste(hwnd), 0; }},
    {WM_CLEAR,
     [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT {
       if (!ReadOnly(hwnd)) Insert(hwnd, {}, false);
       return 0;
     }},
    {WM_UNDO, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return Undo(hwnd); }},
    {EM_UNDO, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return Undo(hwnd); }},
    {EM_CANUNDO, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return e.buffer.CanUndo(); }},
    {EM_EMPTYUNDOBUFFER, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return e.buffer.EmptyUndo(), 0; }},
    {EM_REPLACESEL,
     [](HWND hwnd, Edit&, WPARAM wParam, LPARAM lParam) -> LRESULT {
       const char* text = reinterpret_cast<const char*>(lParam);
       // ES_READONLY is not consulted: it holds back the user, while the program may still replace
       // text. wParam says whether the change can be undone.
       Insert(hwnd, text ? text : "", false, wParam != 0);
       return 0;
     }},
    {EM_SETREADONLY,
     [](HWND hwnd, Edit&, WPARAM wParam, LPARAM) -> LRESULT {
       SetWindowLongPtrW(hwnd, GWL_STYLE,
                         wParam ? ControlStyle(hwnd) | ES_READONLY : ControlStyle(hwnd) & ~LONG_PTR(ES_READONLY));
       // Read-only boxes ask the parent for other colours.
       InvalidateRect(hwnd, nullptr, FALSE);
       return TRUE;
     }},
    {EM_LIMITTEXT,
     [](HWND, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       // A longer text that is already there stays; the limit bears on later inserts.
       e.limit = wParam ? std::min<size_t>(wParam, kEditMaxLimit) : kEditMaxLimit;
       return 0;
     }},
    {EM_GETLIMITTEXT, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return LRESULT(e.limit); }},
    {EM_GETMODIFY, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return e.modified; }},
    {EM_SETMODIFY, [](HWND, Edit& e, WPARAM wParam, LPARAM) -> LRESULT { return e.modified = wParam != 0, 0; }},
    {EM_SETPASSWORDCHAR, SetPasswordChar},
    {EM_GETPASSWORDCHAR,
     [](HWND hwnd, Edit& e, WPARAM, LPARAM) -> LRESULT { return (ControlStyle(hwnd) & ES_PASSWORD) ? e.passwordChar : 0; }},
};

LRESULT GetSel(HWND, Edit& e, WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(e.buffer.SelStart());
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(e.buffer.SelEnd());
  // Each half has 16 bits and stops at 0xFFFF, so for longer texts only the pointers give the full
  // offsets.
  return MAKELONG(WORD(std::min<size_t>(e.buffer.SelStart(), 0xFFFF)), WORD(std::min<size_t>(e.buffer.SelEnd(), 0xFFFF)));
}

// -1 as the start removes the selection; a negative end means the end of the text.
LRESULT SetSel(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  const size_t size = e.buffer.Text().size();
  // 0 and -1 select everything with the caret at the end. A start beyond the end is kept in that
  // order: 5 and 2 put the anchor at 5 and the caret at 2.
  if (intptr_t(wParam) == -1) Reselect(hwnd, e.buffer.Caret(), e.buffer.Caret());
  else Reselect(hwnd, size_t(std::clamp<intptr_t>(intptr_t(wParam), 0, intptr_t(size))),
                intptr_t(lParam) < 0 ? size : size_t(std::min<intptr_t>(lParam, intptr_t(size))));
  return 0;
}

// The length of the line holding a character index; -1 counts what is not selected.
LRESULT LineLength(HWND, Edit& e, WPARAM wParam, LPARAM) {
  if (intptr_t(wParam) == -1 && e.buffer.SelStart() != e.buffer.SelEnd()) {
    const Line& first = e.lines[size_t(LineOf(e, e.buffer.SelStart()))];
    const Line& last = e.lines[size_t(LineOf(e, e.buffer.SelEnd()))];
    // What stands before the selection on its first line plus what follows it on its last: "hello
    // world" with 2 to 7 selected gives 2 + 4 = 6. A selection that ends inside a line break lies
    // past last.end, and the minimum keeps that part at 0.
    return LRESULT((e.buffer.SelStart() - first.start) + (last.end - std::min(last.end, e.buffer.SelEnd())));
  }
  const size_t pos = intptr_t(wParam) == -1 ? e.buffer.Caret() : size_t(std::max<intptr_t>(intptr_t(wParam), 0));
  if (pos > e.buffer.Text().size()) return 0;
  const Line& l = e.lines[size_t(LineOf(e, pos))];
  return LRESULT(l.end - l.start);
}

constexpr MessageHandler<Edit> kSelectionAndLines[] = {
    {EM_GETSEL, GetSel},
    {EM_SETSEL, SetSel},
    {EM_GETLINECOUNT, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return LRESULT(e.lines.size()); }},
    {EM_LINEINDEX,
     [](HWND, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       const int line = LineArg(e, wParam);
       return line >= 0 && line < int(e.lines.size()) ? LRESULT(e.lines[size_t(line)].start) : -1;
     }},
    {EM_LINELENGTH, LineLength},
    {EM_GETLINE, [](HWND, Edit& e, WPARAM wParam, LPARAM lParam) -> LRESULT { return CopyLine(e, wParam, reinterpret_cast<char*>(lParam)); }},
    {EM_LINEFROMCHAR,
     [](HWND, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       // An index past the text counts as its end and so answers the last line.
       const size_t pos = intptr_t(wParam) == -1 ? e.buffer.SelStart() : std::min(size_t(wParam), e.buffer.Text().size());
       return LineOf(e, pos);
     }},
    {EM_SCROLLCARET, [](HWND hwnd, Edit&, WPARAM, LPARAM) -> LRESULT { return ScrollCaret(hwnd), TRUE; }},
    {EM_GETFIRSTVISIBLELINE,
     [](HWND hwnd, Edit& e, WPARAM, LPARAM) -> LRESULT {
       // A single-line box answers the character offset at its left edge instead of a line.
       return Multiline(hwnd) ? e.topLine : LRESULT(PointToPos(hwnd, e, {FormatRect(hwnd, e).left, 0}));
     }},
};

LRESULT SetMargins(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  const int fontMargin = 1;
  if (wParam & EC_LEFTMARGIN) e.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? fontMargin : std::min<int>(LOWORD(lParam), 0x7FFF);
  if (wParam & EC_RIGHTMARGIN) e.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? fontMargin : std::min<int>(HIWORD(lParam), 0x7FFF);
  // Without a format rectangle of the program's own, the margins decide the width at which lines
  // wrap.
  Relayout(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd);
  return 0;
}

constexpr MessageHandler<Edit> kGeometry[] = {
    {EM_SETMARGINS, SetMargins},
    {EM_GETMARGINS, [](HWND, Edit& e, WPARAM, LPARAM) -> LRESULT { return MAKELONG(WORD(e.leftMargin), WORD(e.rightMargin)); }},
    {EM_GETRECT,
     [](HWND hwnd, Edit& e, WPARAM, LPARAM lParam) -> LRESULT {
       if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = FormatRect(hwnd, e);
       return 0;
     }},
    {EM_SETRECT,
     [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT {
       return SetFormatRect(hwnd, reinterpret_cast<const RECT*>(lParam), true), 0;
     }},
    {EM_SETRECTNP,
     [](HWND hwnd, Edit&, WPARAM, LPARAM lParam) -> LRESULT {
       // Leaves the repaint to the program, though ScrollCaret still invalidates when the view has
       // to move.
       return SetFormatRect(hwnd, reinterpret_cast<const RECT*>(lParam), false), 0;
     }},
    {EM_POSFROMCHAR,
     [](HWND hwnd, Edit& e, WPARAM wParam, LPARAM) -> LRESULT {
       // The text's end is a valid position, where the caret can stand; anything beyond it answers
       // -1.
       if (wParam > e.buffer.Text().size()) return -1;
       const POINT p = PosToPoint(hwnd, e, CharStart(e.buffer.Text(), wParam));
       // A place scrolled out of view can be negative, so the halves are to be read as signed.
       return MAKELONG(WORD(p.x), WORD(p.y));
     }},
    {EM_CHARFROMPOS,
     [](HWND hwnd, Edit& e, WPARAM, LPARAM lParam) -> LRESULT {
       const size_t pos = PointToPos(hwnd, e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
       // The low half is the position, stopped at 0xFFFF, and the high half the index of its line.
       return MAKELONG(WORD(std::min<size_t>(pos, 0xFFFF)), WORD(LineOf(e, pos)));
     }},
};

LRESULT Messages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  LRESULT result;
  if (DispatchMessageTables<Edit>({kWindow, kInput, kText, kSelectionAndLines, kGeometry}, hwnd, State(hwnd), message,
                                  wParam, lParam, &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace
}  // namespace edit

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace edit;
  // Has to come before the lookup, because WM_NCCREATE is itself handled with the record made
  // here; for other messages it does nothing.
  TrackControlState<Edit>(hwnd, message);
  // Without a record, as before WM_NCCREATE or when it could not be handed to the window, the
  // default procedure answers.
  if (!ControlState<Edit>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_SETFONT || message == WM_GETFONT) {
    LRESULT result = 0;
    HandleFontMessage(hwnd, message, wParam, lParam, &result);
    if (message == WM_SETFONT) {
      // A new font changes the widths, and so the wrapping, and the line height. A focused box
      // therefore makes its caret anew in the new height, and ScrollCaret puts it in place.
      Relayout(hwnd);
      if (State(hwnd).focused) {
        CreateCaret(hwnd, nullptr, 1, LineHeight(hwnd));
        ShowCaret(hwnd);
      }
      ScrollCaret(hwnd);
    }
    return result;
  }
  return Messages(hwnd, message, wParam, lParam);
}

}  // namespace win
