// `skin_probe shot SKIN OUT.png --form dialog --extended` on the kit's "Extended" skin: the
// picture takes in the dialog's border window, wider and taller than the dialog by the
// extended frame, title and shadow, and shows them there.
#include <sstream>
#include <string>

#include "graphics/PNGGraphic.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

using gui::testing::ProbeRun;

class ProbeDialogBorder : public FormTest {
protected:
  ProbeDialogBorder() : FormTest(kit::ExtendedSkin()) { manager->SetExtendedBorders(true); }
  ProbeRun Shot(const std::string& File, const std::string& Options) const {
    return gui::testing::RunCommand(std::string(gui::testing::paths::SkinProbe) + " shot '" +
        (dir / skin.Name).string() + "' " + File +
                                    " --form dialog" + Options);
  }
  struct TLines {
    int Width = 0, Height = 0;
    win::RECT Dialog{}, Client{};
  };
  static TLines Read(const std::string& Out) {
    TLines lines;
    std::istringstream in(Out);
    std::string word;
    in >> word >> lines.Width >> lines.Height;
    in >> word >> lines.Dialog.left >> lines.Dialog.top >> lines.Dialog.right >> lines.Dialog.bottom;
    in >> word >> lines.Client.left >> lines.Client.top >> lines.Client.right >> lines.Client.bottom;
    return lines;
  }
};

TEST_F(ProbeDialogBorder, TheExtendedPictureHoldsTheBorderWindowAroundTheDialog) {
  const ProbeRun own = Shot("shot_extended_dialog_own.png", "");
  ASSERT_EQ(own.status, 0) << own.err;
  const ProbeRun run = Shot("shot_extended_dialog.png", " --extended");
  ASSERT_EQ(run.status, 0) << run.err;
  const TLines plain = Read(own.out), wide = Read(run.out);
  // Without the switch the picture is the dialog; with it the dialog lies inside a larger one.
  EXPECT_EQ(plain.Width, plain.Dialog.right - plain.Dialog.left);
  const int width = wide.Dialog.right - wide.Dialog.left, height = wide.Dialog.bottom - wide.Dialog.top;
  EXPECT_EQ(width, plain.Width);
  const gui::TRect s = manager->ShadowMargins();
  const TsSkinData& data = manager->Skin().Data;
  const int frame = wide.Client.left - wide.Dialog.left;
  EXPECT_EQ(wide.Width, width + s.left + s.right + 2 * (data.ExtBorderWidth - frame));
  EXPECT_GT(wide.Height, height + s.top + s.bottom);
  // The client area lies the extended border width inside the shadow.
  EXPECT_EQ(wide.Client.left, s.left + data.ExtBorderWidth);
  EXPECT_EQ(wide.Client.right - wide.Client.left, 640);

  // Around the dialog the picture shows the border window's frame and title, not the desktop
  // that the plain picture has no room for: the rows above the dialog are not all one colour.
  graphics::TPNGGraphic png;
  png.LoadFromFile("shot_extended_dialog.png");
  ASSERT_EQ(png.Width(), wide.Width);
  ASSERT_EQ(png.Height(), wide.Height);
  const int y = wide.Dialog.top - 3;
  ASSERT_GT(y, s.top);
  const gui::TColor first = png.Canvas()->Pixels(wide.Client.left, y);
  bool varies = false;
  for (int x = wide.Client.left; x < wide.Client.right; ++x) varies = varies || png.Canvas()->Pixels(x, y) != first;
  EXPECT_TRUE(varies) << "the extended title with its buttons";
  // Beside the client area lies the extended frame: the colour of the skin's extended-border
  // image, where the plain picture shows the dialog's own frame.
  const kit::TMaskArt* exBorder = skin.FindMask("GLOBALINFO", "EXBORDER");
  ASSERT_TRUE(exBorder);
  const gui::TColor frameColour = png.Canvas()->Pixels(wide.Client.left - 2, wide.Height / 2);
  EXPECT_TRUE(frameColour == kit::ColorValue(exBorder->Strip.Frames[0]) ||
              frameColour == kit::ColorValue(exBorder->Strip.Frames[1]))
      << std::hex << frameColour;
  graphics::TPNGGraphic plainPng;
  plainPng.LoadFromFile("shot_extended_dialog_own.png");
  EXPECT_NE(plainPng.Canvas()->Pixels(plain.Client.left - 2, plain.Height / 2), frameColour);
}

}  // namespace
}  // namespace skin::testing
