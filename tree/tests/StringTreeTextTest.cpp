// The string tree's texts: the default text, shortening with an ellipsis (measured with the
// platform's text extent), the width cache, static texts, wrapping and the text helpers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "tree/TreeColumns.h"
#include "tree/core/TreeTextDrawing.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

using StringTreeText = TreePaintTest;

// A memory context holding the tree's font, for measuring as the tree does.
class TMeasure {
public:
  // SelectObject hands back the font the context had before, which the destructor needs.
  explicit TMeasure(TFont* Font) : FDC(CreateCompatibleDC(nullptr)) { FOld = SelectObject(FDC, Font->Handle()); }
  ~TMeasure() {
    // The earlier font goes back before the context is deleted, so the tree's font, which this
    // class does not own, is no longer selected anywhere.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  // The length is passed along, so a view cut out of the middle of a text needs no terminator.
  // Should the call fail, the zeroed size gives a width of 0.
  int Extent(std::u16string_view Text) const {
    SIZE size{};
    GetTextExtentPoint32W(FDC, Text.data(), int(Text.size()), &size);
    return size.cx;
  }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Checks the default text three ways: as the cell's text, as the text handed to OnDrawText and as
// pixels on the printed tree. The description must leave the default text out until it differs
// from "Node".
TEST_F(StringTreeText, CellsWithoutAHandlerShowNodeAndNodeIsNotStored) {
  auto* tree = MakeTree();
  tree->SetRootNodeCount(1);
  tree->SetColor(clWhite);
  EXPECT_EQ(tree->GetCellText(tree->GetFirstNode(), NoColumn), u"Node");
  std::vector<std::u16string> drawn;
  tree->OnDrawText = [&](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, const std::u16string& Text,
                         const TRect&, bool&) { drawn.push_back(Text); };
  Print(tree);
  EXPECT_EQ(drawn, std::vector<std::u16string>{u"Node"});
  tree->OnDrawText = {};
  const auto shot = Print(tree);
  int ink = 0;
  // On the white tree, whatever is not pure white counts as ink. The box starts at 22, past the
  // margin and one indent, and covers 58 by 14 pixels of the first row.
  for (int x = 22; x < 80; ++x)
    for (int y = 2; y < 16; ++y) ink += Pixel(shot.get(), x, y) != RGB(0xFF, 0xFF, 0xFF);
  EXPECT_GT(ink, 10);

  EXPECT_EQ(WriteDescription(tree).find("WideDefaultText"), std::string::npos);
  tree->SetDefaultText(u"Item");
  EXPECT_NE(WriteDescription(tree).find("WideDefaultText"), std::string::npos);
}

// The expectation without bisection: the longest prefix, cut between code points, whose
// extent with the ellipsis fits.
std::u16string LongestFittingPrefix(const TMeasure& M, std::u16string_view Text, int Width) {
  // An ellipsis exactly as wide as Width already gives an empty text, while one pixel more gives
  // at least the bare dots.
  const int ellipsis = M.Extent(u"...");
  if (Text.empty() || ellipsis >= Width) return {};
  // Starts one short of the full length, so a text that fits whole must be sorted out by the
  // caller, or it would lose its last character. With "abcdef" and room for the dots and "abc",
  // lengths 5 and 4 fail and 3 gives "abc...".
  for (size_t length = Text.size() - 1;; --length) {
    if (!InsideSurrogatePair(Text, length) && M.Extent(Text.substr(0, length)) + ellipsis <= Width)
      return std::u16string(Text.substr(0, length)) + u"...";
    // Ends the loop at zero, before the unsigned length could wrap round.
    if (length == 0) return u"...";
  }
}

TEST_F(StringTreeText, TooWideTextsEndInAnEllipsisCutBetweenCodePoints) {
  auto* tree = MakeTree();
  tree->SetRootNodeCount(1);
  tree->Header()->Columns()->AddColumn();
  const std::u16string texts[] = {u"A rather long caption for a narrow column",
                                  u"Smile \xD83D\xDE00\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00 wide"};
  std::u16string text, drawn;
  tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) { Text = text; };
  tree->OnDrawText = [&](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, const std::u16string& Text,
                         const TRect&, bool&) { drawn = Text; };
  const TMeasure measure(tree->Font());
  // The text gets the column less the margin, one indent and a text margin on each side.
  for (const std::u16string& t : texts)
    for (int columnWidth : {60, 75, 90, 110}) {
      text = t;
      tree->Header()->Columns()->ItemAt(0)->SetWidth(columnWidth);
      // The text changes behind the tree's back here, so the node is invalidated to drop the width
      // measured for the text before.
      tree->InvalidateNode(tree->GetFirstNode());
      Print(tree);
      // The four widths leave 30, 45, 60 and 80 pixels for the text.
      const int space = columnWidth - 22 - 8;
      const std::u16string expected = measure.Extent(t) <= space ? t : LongestFittingPrefix(measure, t, space);
      EXPECT_EQ(WideToUtf8(drawn), WideToUtf8(expected)) << columnWidth;
      for (size_t i = 0; i + 3 < drawn.size(); ++i) EXPECT_FALSE(InsideSurrogatePair(drawn, i + 1) && i + 1 == drawn.size() - 3);
    }
  // Narrower than the ellipsis itself: nothing at all.
  tree->Header()->Columns()->ItemAt(0)->SetWidth(22 + 8 + measure.Extent(u"...") - 1);
  // The text gets one pixel less than the dots need. Until this print, drawn keeps the text of the
  // pass at 110 pixels, so it ends up empty only if OnDrawText was given an empty text.
  Print(tree);
  EXPECT_TRUE(drawn.empty());
}

// Compares ShortenString with the plain search above for empty texts, zero and negative widths,
// and cuts that would land next to or inside a surrogate pair.
TEST_F(StringTreeText, ShortenStringTable) {
  auto* tree = MakeTree();
  const TMeasure m(tree->Font());
  const std::u16string pair = u"\xD83D\xDE00";
  struct Case {
    std::u16string Text;
    int Width;
  };
  const int dots = m.Extent(u"...");
  // Widths are built from measured pieces, so the table holds for whatever font the tree has. Room
  // for the dots and one and a half pairs, for instance, must keep one whole pair.
  const Case cases[] = {
      {u"", 100}, {u"abc", 0}, {u"abc", -5}, {u"abc", dots}, {u"abcdef", dots + m.Extent(u"abc")},
      {u"ab" + pair + pair + u"cd", dots + m.Extent(u"ab") + 1}, {u"ab" + pair + u"cd", dots + m.Extent(u"ab" + pair)},
      {pair + pair + pair, dots + m.Extent(pair) + m.Extent(pair) / 2},
  };
  for (const Case& c : cases) {
    const std::u16string result = ShortenString(m.DC(), c.Text, c.Width);
    EXPECT_EQ(WideToUtf8(result), WideToUtf8(LongestFittingPrefix(m, c.Text, c.Width))) << WideToUtf8(c.Text) << c.Width;
    // Passing the ellipsis width ready measured must not change the result.
    EXPECT_EQ(result, ShortenString(m.DC(), c.Text, c.Width, dots));
  }
  // The high half gives 0x3D * 0x400 = 0xF400 and the low half 0x200; added to 0x10000 that makes
  // 0x1F600. The next two lines are the first and last code points a pair can express.
  EXPECT_EQ(ConvertSurrogate(0xD83D, 0xDE00), 0x1F600u);
  EXPECT_EQ(ConvertSurrogate(0xD800, 0xDC00), 0x10000u);
  EXPECT_EQ(ConvertSurrogate(0xDBFF, 0xDFFF), 0x10FFFFu);
}

TEST_F(StringTreeText, WrapStringTable) {
  auto* tree = MakeTree();
  const TMeasure m(tree->Font());
  // The wider of the two pairs of words, so that two words fit on a line in both reading
  // directions.
  const int word = std::max(m.Extent(u"alpha beta"), m.Extent(u"gamma beta"));
  struct Case {
    std::u16string Text;
    int Width;
    bool RightToLeft;
    std::u16string Expected;
  };
  // Right to left, words are taken from the end of the text: "gamma" and "beta" fill the first
  // line and "alpha" is left for the second. An over-long word is likewise split from its end.
  // Spaces around the text and at a break are dropped.
  const Case cases[] = {
      {u"  alpha beta  ", word, false, u"alpha beta"},
      {u"alpha beta gamma", word, false, u"alpha beta\r\ngamma"},
      {u"alpha beta gamma", word, true, u"gamma beta\r\nalpha"},
      {u"alpha beta", m.Extent(u"alpha") + 2, false, u"alpha\r\nbeta"},
      // An over-long word: the longest piece that fits, the rest on the next line.
      {u"abcdefgh", m.Extent(u"abcde"), false, u"abcde\r\nfgh"},
      {u"abcdefgh", m.Extent(u"defgh"), true, u"defgh\r\nabc"},
      // Never less than one character, and never half a surrogate pair.
      {u"ab", 1, false, u"a\r\nb"},
      {u"\xD83D\xDE00\xD83D\xDE00", 1, false, u"\xD83D\xDE00\r\n\xD83D\xDE00"},
      {u"   ", 50, false, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WideToUtf8(WrapString(m.DC(), c.Text, {0, 0, c.Width, 100}, c.RightToLeft, DT_SINGLELINE)),
              WideToUtf8(c.Expected))
        << WideToUtf8(c.Text) << " " << c.Width << " " << c.RightToLeft;
}

// Counts the calls of OnGetText to see when a width is measured anew: a repeated question must not
// ask for the text, an invalidated node or a font message must ask once more.
TEST_F(StringTreeText, MeasuredWidthsAreCachedUntilTheNodeOrTheFontChanges) {
  auto* tree = MakeTree();
  int asked = 0;
  tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) {
    ++asked;
    Text = u"Measured";
  };
  // A fixed width makes the expected rectangle independent of the font: 123 plus a text margin on
  // each side.
  tree->OnMeasureTextWidth = [](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, const std::u16string&,
                                int& Width) { Width = 123; };
  tree->SetRootNodeCount(1);
  PVirtualNode node = tree->GetFirstNode();
  const auto textWidth = [&] { return RectWidth(tree->GetNodeDisplayRect(node, NoColumn, true)); };
  EXPECT_EQ(textWidth(), 123 + 2 * tree->TextMargin());
  // Counted after the first measurement, so the checks do not depend on how often setting up the
  // node asked for its text.
  const int after = asked;
  textWidth();
  EXPECT_EQ(asked, after);
  tree->InvalidateNode(node);
  textWidth();
  EXPECT_EQ(asked, after + 1);
  // The message carries the font the tree already has, so it is the message itself, not a
  // different font, that must drop the cached width.
  Send(tree, WM_SETFONT, reinterpret_cast<WPARAM>(tree->Font()->Handle()), 0);
  textWidth();
  EXPECT_EQ(asked, after + 2);
}

// A caption of a million characters is measured and drawn only as far as any window could
// show it: its width is that of its first MaxShownTextLength code units, the text drawn is
// that part, and the start of it shows.
TEST_F(StringTreeText, AHugeCaptionIsMeasuredAndDrawnOnlyAsFarAsItCanBeSeen) {
  auto* tree = MakeTree();
  tree->SetColor(clWhite);
  std::u16string caption(1000000, u'W');
  // The halves sit at the last unit inside the limit and the first one beyond it. Leaving out both
  // keeps MaxShownTextLength - 1 letters, the count the width and the drawn text are checked
  // against.
  caption[MaxShownTextLength - 1] = 0xD83D;  // a pair across the cut is left out whole
  caption[MaxShownTextLength] = 0xDE00;
  tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) { Text = caption; };
  size_t drawn = 0;
  tree->OnDrawText = [&](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, const std::u16string& Text,
                         const TRect&, bool& Default) {
    drawn = Text.size();
    Default = true;
  };
  tree->SetRootNodeCount(1);
  const TMeasure measure(tree->Font());
  const int width = RectWidth(tree->GetNodeDisplayRect(tree->GetFirstNode(), NoColumn, true));
  EXPECT_EQ(width, measure.Extent(std::u16string(MaxShownTextLength - 1, u'W')) + 2 * tree->TextMargin());
  const auto shot = Print(tree);
  EXPECT_EQ(drawn, MaxShownTextLength - 1);
  int ink = 0;
  for (int x = 22; x < 80; ++x)
    for (int y = 2; y < 16; ++y) ink += Pixel(shot.get(), x, y) != RGB(0xFF, 0xFF, 0xFF);
  EXPECT_GT(ink, 10);
}

// Counts how often the static text is asked for: once in the first print, then no more while the
// tree is centred or the node is multiline.
TEST_F(StringTreeText, StaticTextOnlyBesideSingleLineTextsOfUncentredTrees) {
  auto* tree = MakeTree();
  tree->SetRootNodeCount(1);
  tree->SetColor(clWhite);
  tree->TreeOptions()->SetStringOptions(tree->TreeOptions()->StringOptions() + TVTStringOptions{toShowStaticText});
  int staticAsked = 0;
  tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType Type, std::u16string& Text) {
    if (Type == ttStatic) {
      ++staticAsked;
      Text = u"(static)";
    } else {
      Text = u"N";
    }
  };
  const TMeasure m(tree->Font());
  // The static text starts a text margin after the normal text's width.
  const int staticLeft = 22 + 2 * tree->TextMargin() + m.Extent(u"N") + tree->TextMargin();
  // Prints the tree afresh at each call, so the later calls are made for the requests that
  // printing causes, and their ink count is ignored.
  const auto inkFrom = [&](int Left) {
    const auto shot = Print(tree);
    int ink = 0;
    for (int x = Left; x < Left + m.Extent(u"(static)"); ++x)
      for (int y = 2; y < 16; ++y) ink += Pixel(shot.get(), x, y) != RGB(0xFF, 0xFF, 0xFF);
    return ink;
  };
  EXPECT_GT(inkFrom(staticLeft), 10);
  EXPECT_EQ(staticAsked, 1);
  tree->SetAlignment(taCenter);
  inkFrom(staticLeft);
  EXPECT_EQ(staticAsked, 1);
  // Back to the left first, so that the multiline flag alone is what keeps the static text away.
  tree->SetAlignment(taLeftJustify);
  tree->GetFirstNode()->Flags.Include(nfMultiline);
  inkFrom(staticLeft);
  EXPECT_EQ(staticAsked, 1);
}

}  // namespace
}  // namespace vt::testing
