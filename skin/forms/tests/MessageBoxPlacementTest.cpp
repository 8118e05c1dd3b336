// Message boxes of the message-box routine, taken over by the window hook: skinned, and shown
// at the place the routine was asked for.
#include <optional>
#include <string>

#include "graphics/MessageBoxes.h"
#include "graphics/SkinShared.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

using namespace win;

class MessageBoxPlacement : public DialogHookTest {
protected:
  // What one box looked like while it waited for the user.
  struct TSeen {
    RECT place{};
    bool skinned = false;
    std::string okSection;
    graphics::TMessageBoxPosition request;
  };
  TSeen Show(int X, int Y, const std::string& Shot = {}) {
    TSeen seen;
    SetDialogResponder([&](HWND Box, const DialogInfo& Info) -> std::optional<intptr_t> {
      session.PumpUntilIdle();
      GetWindowRect(Box, &seen.place);
      seen.skinned = Skinned(Box);
      seen.okSection = SectionOf(GetDlgItem(Box, IDOK));
      seen.request = graphics::MessageBoxPosition;
      if (!Shot.empty()) SaveBox(Box, Shot);
      return Info.Choices.front().Result;
    });
    graphics::ShowMessageBoxByType("Placed", "A box where it was asked for", gui::mtInformation, {gui::mbOK}, 0, X, Y);
    SetDialogResponder(nullptr);
    return seen;
  }
  void SaveBox(HWND Box, const std::string& Name) {
    RECT r{};
    GetWindowRect(Box, &r);
    const Surface& screen = session.Display().Screen();
    Surface shot;
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        shot.Row(y)[x] = const_cast<Surface&>(screen).Row(int(r.top) + y)[r.left + x] | 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, Name));
  }
};

TEST_F(MessageBoxPlacement, TheSkinnedBoxShowsAtTheRequestedPlaceAndTheRequestEnds) {
  const TSeen centred = Show(-1, -1, "message_box_skinned.png");
  EXPECT_TRUE(centred.skinned);
  // The box's buttons were made after the box: the dialog adapted them as the box set its default.
  EXPECT_EQ(centred.okSection, "BUTTON");
  const struct {
    int x, y;
    LONG left, top;
  } cases[] = {
      {40, 70, 40, 70},
      {-1, 90, centred.place.left, 90},  // -1 keeps the box's own coordinate
      {120, -1, 120, centred.place.top},
      {-1, -1, centred.place.left, centred.place.top},
  };
  for (const auto& c : cases) {
    const TSeen seen = Show(c.x, c.y);
    EXPECT_TRUE(seen.skinned) << c.x << "," << c.y;
    EXPECT_EQ(seen.place.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(seen.place.top, c.top) << c.x << "," << c.y;
    // The size is the box's own.
    EXPECT_EQ(seen.place.right - seen.place.left, centred.place.right - centred.place.left);
    EXPECT_EQ(seen.request.X, c.x);
    EXPECT_EQ(seen.request.Y, c.y);
    EXPECT_EQ(graphics::MessageBoxPosition.X, -1);
    EXPECT_EQ(graphics::MessageBoxPosition.Y, -1);
  }
  // Only the box is placed, not a dialog made afterwards.
  const HWND later = Dialog(kDialogStyle, 0, true, nullptr, {300, 310, 500, 450});
  RECT laterRect{};
  GetWindowRect(later, &laterRect);
  EXPECT_EQ(laterRect.left, 300);
  EXPECT_EQ(laterRect.top, 310);
}

TEST_F(MessageBoxPlacement, WithoutDialogSkinningTheBoxStaysWhereThePlatformPutsIt) {
  const TSeen centred = Show(-1, -1);
  manager->SetSkinningRules({srStdForms});
  const TSeen seen = Show(40, 70);
  EXPECT_FALSE(seen.skinned);
  EXPECT_EQ(seen.okSection, "");
  EXPECT_EQ(seen.place.left, centred.place.left);
  EXPECT_EQ(seen.place.top, centred.place.top);
  EXPECT_EQ(graphics::MessageBoxPosition.X, -1);
}

}  // namespace
}  // namespace skin::testing
