// An edit box holding text in scripts its face lacks (CJK, emoji) and with combining
// accents, as the headless screen shows it: drawn with a face that has the characters,
// never as boxes, and the caret positions measured with that face.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/tests/ScriptSamples.h"
#include "platform/win/user/controls/EditControl.h"

namespace {

using namespace win;
using win::testing::InkIn;

using EditScripts = quorvex_test::ControlHost;

TEST_F(EditScripts, TextInOtherScriptsIsDrawnWithAFaceThatHasIt) {
  const RECT bounds{10, 10, 310, 34};
  const auto inkOf = [&](const std::u16string& text) {
    HWND edit = Make(u"Edit", WS_BORDER, bounds, text.c_str());
    session.PumpUntilIdle();
    const Surface shot = session.Capture(edit);
    RECT client;
    GetClientRect(edit, &client);
    const auto ink = InkIn(shot, client);
    const int end = int(Utf16ToUtf8(text).size());
    const int width = GET_X_LPARAM(LPARAM(SendMessageW(edit, EM_POSFROMCHAR, WPARAM(end), 0))) -
                      GET_X_LPARAM(LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
    DestroyWindow(edit);
    return std::pair{ink, width};
  };
  const auto [box, boxWidth] = inkOf(win::testing::kNoFace);
  ASSERT_GT(box.Width(), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int shown = 0;
  for (const auto& sample : win::testing::ScriptSamples()) {
    if (!win::testing::InstalledFacesCover(sample.text)) {
      std::printf("no installed face has the %s sample: not checked\n", sample.name);
      continue;
    }
    ++shown;
    const auto [ink, width] = inkOf(sample.text);
    EXPECT_FALSE(win::testing::Contains(ink, box)) << sample.name << " is drawn with a box";
    SIZE extent{};
    GetTextExtentPoint32W(dc, sample.text.data(), int(sample.text.size()), &extent);
    EXPECT_EQ(width, extent.cx) << sample.name << ": the caret's end is where the text measures";
    EXPECT_GT(ink.Width(), extent.cx * 2 / 3) << sample.name;
    EXPECT_LE(ink.Width(), extent.cx + 1) << sample.name;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  if (shown == 0) GTEST_SKIP() << "no installed face has any of the scripts";
}

}  // namespace
