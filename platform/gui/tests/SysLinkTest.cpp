// The link control: markup read into links, a link clicked as a user clicks it and the
// parent told its index, id and address; LM_* items; the markup reader on odd text.
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/controls/LinkMarkup.h"

namespace gui::testing {
namespace {

// Adds to the common host a way to find a link on screen by its index, and readers for the UTF-16
// fields of a link record.
class SysLinkTest : public CommonControls {
protected:
  // The 9 is the control id that the parent later finds in hdr.idFrom. Whatever the parent heard
  // during creation is forgotten, so a test sees only what its own input causes.
  HWND MakeLink(const char16_t* text) {
    HWND link = Make(u"SysLink", 0, {10, 10, 400, 60}, 9, text);
    Forget();
    return link;
  }
  // A point over the given link, found along the first line.
  static POINT OverLink(HWND link, int index) {
    // Walks the 390 pixels of the control's width and asks the control itself, so no test depends
    // on text widths. The first hit is the link's left edge; the answer lies 3 pixels further in.
    for (int x = 0; x < 390; ++x) {
      LHITTESTINFO hit{};
      hit.pt = {x, 6};
      if (SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) && hit.item.iLink == index) return {x + 3, 6};
    }
    ADD_FAILURE() << "no link " << index;
    return {0, 0};
  }
  static std::string Url(const LITEM& item) { return Utf16ToUtf8(item.szUrl); }
  static std::string Id(const LITEM& item) { return Utf16ToUtf8(item.szID); }
};

// Link 0 has double quotes, lower case and an id; link 1 has single quotes, upper-case tags and no
// id.
const char16_t kText[] = u"See <a href=\"https://example.org/q\" id=\"home\">our site</a> or <A HREF='mailto:me@x'>write</A>.";

TEST_F(SysLinkTest, ClickingALinkTellsTheParentWhichOne) {
  HWND link = MakeLink(kText);
  ClickAt(link, OverLink(link, 1));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify NM_CLICK"}));
  EXPECT_EQ(LastLink().item.iLink, 1);
  EXPECT_EQ(Url(LastLink().item), "mailto:me@x");
  EXPECT_EQ(LastLink().hdr.idFrom, 9u);
  ClickAt(link, OverLink(link, 0));
  EXPECT_EQ(Id(LastLink().item), "home");
  EXPECT_EQ(Url(LastLink().item), "https://example.org/q");
  // Pressed on a link, released on plain text: nothing.
  Forget();
  // The button goes down over link 0 and comes up at x = 2, in the word "See", so press and
  // release do not meet on one link.
  session.MoveMouse(At(link, OverLink(link, 0).x, 6));
  session.Press();
  session.MoveMouse(At(link, 2, 6));
  session.Release();
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  // Enter on the focused link.
  session.Key(VK_RETURN);
  // Link 0 was the last one pressed, so it has the focus and Enter reports it without the mouse.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify NM_RETURN"}));
  EXPECT_EQ(LastLink().item.iLink, 0);
}

TEST_F(SysLinkTest, LinksAreUnderlinedInTheHotLightColour) {
  HWND link = MakeLink(kText);
  session.PumpUntilIdle();
  Surface shot = session.Capture(link);
  // Counts pixels of exactly this colour in the top 20 rows, from x0 up to but not including x1.
  auto count = [&](int x0, int x1, COLORREF color) {
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = x0; x < x1; ++x) n += ColorAt(shot, x, y) == color;
    return n;
  };
  // Takes off the 3 pixels OverLink adds, which gives the link's first column.
  const int start = OverLink(link, 0).x - 3;
  EXPECT_EQ(count(0, start, GetSysColor(COLOR_HOTLIGHT)), 0) << "plain text before the link";
  EXPECT_GT(count(start, start + 30, GetSysColor(COLOR_HOTLIGHT)), 20);
  EXPECT_GT(count(0, start, GetSysColor(COLOR_WINDOWTEXT)), 10);
}

TEST_F(SysLinkTest, ItemsByIndex) {
  HWND link = MakeLink(kText);
  LITEM item{};
  // The mask picks the fields to read and stateMask the state bits. Nothing has been clicked yet,
  // so the link is enabled but not focused.
  item.mask = LIF_ITEMINDEX | LIF_URL | LIF_ITEMID | LIF_STATE;
  item.stateMask = LIS_ENABLED | LIS_FOCUSED;
  item.iLink = 0;
  EXPECT_TRUE(SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(Id(item), "home");
  EXPECT_EQ(item.state, LIS_ENABLED);
  // A new address, then a click reports it.
  const std::u16string url = u"https://example.org/new";
  std::copy(url.begin(), url.end() + 1, item.szUrl);
  item.mask = LIF_ITEMINDEX | LIF_URL;
  EXPECT_TRUE(SendMessageW(link, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  ClickAt(link, OverLink(link, 0));
  EXPECT_EQ(Url(LastLink().item), "https://example.org/new");
  EXPECT_GT(SendMessageW(link, LM_GETIDEALHEIGHT, 0, 0), 10);
  // Bad indexes, missing records and masks are refused.
  item.mask = LIF_ITEMINDEX | LIF_URL;
  // With two links, 2 is the first index past the end.
  for (int bad : {2, -1, 1 << 30}) {
    item.iLink = bad;
    EXPECT_FALSE(SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageW(link, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // Without LIF_ITEMINDEX the record does not say which link is meant, so it is refused although
  // iLink is valid.
  item.mask = LIF_URL;
  item.iLink = 0;
  EXPECT_FALSE(SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_FALSE(SendMessageW(link, LM_GETITEM, 0, 0));
  EXPECT_FALSE(SendMessageW(link, LM_HITTEST, 0, 0));
  // A new text makes new links.
  SetWindowTextW(link, u"only <a>one</a>");
  // The new text has a single link, so index 1, good until now, is refused.
  item.mask = LIF_ITEMINDEX;
  item.iLink = 1;
  EXPECT_FALSE(SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

TEST(LinkMarkup, ReadsAnchorsAndKeepsOddTextAsText) {
  // Each run pairs its text with the index of its link, or -1 for plain text. The addresses stand
  // in link order, empty where an anchor has none.
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> runs;
    std::vector<std::string> urls;
  };
  // A tag without its closing bracket, a stray end tag and a tag whose name only begins with "a"
  // stay as text. An anchor never closed runs to the end of the text, and an unclosed quote ends
  // at the bracket, giving the address "unterminated".
  const Case cases[] = {
      {"", {}, {}},
      {"plain", {{"plain", -1}}, {}},
      {"<a>x</a>", {{"x", 0}}, {""}},
      {"a <A href=u ID=\"i\">b</A> c", {{"a ", -1}, {"b", 0}, {" c", -1}}, {"u"}},
      {"<a href='one'>1</a><a href=\"two\">2</a>", {{"1", 0}, {"2", 1}}, {"one", "two"}},
      {"x <a href=\"u", {{"x <a href=\"u", -1}}, {}},
      {"<abbr>t</abbr>", {{"<abbr>t</abbr>", -1}}, {}},
      {"<a>never closed", {{"never closed", 0}}, {""}},
      {"x</a>y", {{"x</a>y", -1}}, {}},
      {"<a href=\"unterminated>t</a>", {{"t", 0}}, {"unterminated"}},
      {"<a =>t</a><a", {{"t", 0}, {"<a", -1}}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const detail::LinkMarkup m = detail::ParseLinkMarkup(c.text);
    std::vector<std::pair<std::string, int>> runs;
    // Flattened into pairs, so the whole result is compared at once.
    for (const detail::LinkRun& r : m.runs) runs.emplace_back(r.text, r.link);
    std::vector<std::string> urls;
    for (const detail::LinkAnchor& a : m.anchors) urls.push_back(a.url);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(urls, c.urls);
  }
}

}  // namespace
}  // namespace gui::testing
