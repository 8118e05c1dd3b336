// `skin_probe shot` from the outside, on kit skins, active and inactive: what it prints, and
// the picture's frame, title and button pixels against the skin's own colours.
#include <string>

#include "graphics/PNGGraphic.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

using gui::testing::ProbeRun;

ProbeRun Shot(const std::string& Arguments) { return gui::testing::RunCommand(std::string(SKIN_PROBE) + " shot " + Arguments); }

class ProbeShot : public FormTest {
protected:
  explicit ProbeShot(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {}
  std::string SkinArg() const { return "'" + (dir / skin.Name).string() + "'"; }
  uint32_t Frame(std::string_view Section, std::string_view Key, int State) const {
    return uint32_t(kit::ColorValue(skin.FindMask(Section, Key)->Strip.Frames[size_t(State)]));
  }
  const TsGeneralData& Section(std::string_view Name) const {
    return manager->Skin().Sections[size_t(SectionIndexOf(&manager->Skin(), Name))];
  }
  uint32_t BorderFrame(std::string_view SectionName, int State) const {
    const TsMaskData& mask = manager->Skin().Masks[size_t(Section(SectionName).BordersMaskIndex)];
    return Frame(mask.SectionName, mask.PropertyName, State);
  }
  // The probe's picture, kept in the working directory for a look.
  static std::unique_ptr<graphics::TPNGGraphic> Picture(const std::string& File) {
    auto png = std::make_unique<graphics::TPNGGraphic>();
    png->LoadFromFile(File);
    return png;
  }
  static uint32_t Pixel(graphics::TPNGGraphic& Png, int X, int Y) {
    return uint32_t(Png.Canvas()->Pixels(X, Y)) & 0xFFFFFF;
  }
};

// The demo form: client 640 x 480 with a frame of 4 and a caption of 18, so the window is
// 648 x 506 and the picture is the window.
constexpr const char* DemoLines =
    "image 648 506\nform 0 0 648 506\nclient 4 22 644 502\n"
    // Buttons, check boxes, radio buttons, a group box and speed buttons (the second flat).
    "control Button1 TButton 12 30 87 55\ncontrol BitBtn1 TBitBtn 95 30 170 55\n"
    "control CheckBox1 TCheckBox 178 30 275 47\ncontrol RadioButton1 TRadioButton 283 30 396 47\n"
    "control RadioButton2 TRadioButton 404 30 517 47\ncontrol GroupBox1 TGroupBox 12 63 197 168\n"
    "control SpeedButton1 TSpeedButton 205 63 228 85\ncontrol SpeedButton2 TSpeedButton 236 63 259 85\n"
    // An edit, a list box, a combo box of each style, a report list view and a tree view.
    "control Edit1 TEdit 267 63 387 84\ncontrol ListBox1 TListBox 395 63 515 143\n"
    "control ComboBox1 TComboBox 12 176 132 197\ncontrol ComboBox2 TComboBox 140 176 260 256\n"
    "control ComboBox3 TComboBox 268 176 388 197\ncontrol ListView1 TListView 12 264 292 384\n"
    "control TreeView1 TTreeView 300 264 460 384\n"
    // A panel, a page control with two sheets and a tab control.
    "control Panel1 TPanel 12 392 197 433\ncontrol PageControl1 TPageControl 205 392 405 492\n"
    "control TabControl1 TTabControl 413 392 593 492\n";

TEST_F(ProbeShot, FrameTitleAndButtonsAreTheSkinsColoursActiveAndInactive) {
  for (bool active : {true, false}) {
    const std::string file = std::string("shot_full_") + (active ? "active" : "inactive") + ".png";
    SCOPED_TRACE(file);
    const ProbeRun run = Shot(SkinArg() + " " + file + (active ? "" : " --state inactive"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, DemoLines);
    const auto png = Picture(file);
    ASSERT_EQ(png->Width(), 648);
    ASSERT_EQ(png->Height(), 506);
    const int state = active ? 1 : 0;
    for (const auto& [x, y] : {std::pair{1, 250}, {646, 250}, {300, 504}})
      EXPECT_EQ(Pixel(*png, x, y), Frame("FORM", "BORDERSMASK", state)) << x << "," << y;
    EXPECT_EQ(Pixel(*png, 300, 1), BorderFrame("FORMTITLE", state));
    EXPECT_EQ(Pixel(*png, 300, 20), BorderFrame("FORMTITLE", state));
    EXPECT_EQ(Pixel(*png, 648 - 124 + 16, 11), Frame("FORM", "TITLEBAR", state));
    // Buttons in their normal state: as they are when active, faded when not.
    for (const auto& [key, x] : {std::pair{"BICONCLOSE", 634}, {"BICONMAX", 614}}) {
      if (active)
        EXPECT_EQ(Pixel(*png, x, 11), Frame("GLOBALINFO", key, 0)) << key;
      else
        EXPECT_NE(Pixel(*png, x, 11), Frame("GLOBALINFO", key, 0)) << key;
    }
    // The client is painted while the form is active; deactivating repaints the frame only.
    EXPECT_EQ(Pixel(*png, 320, 250), uint32_t(Section("FORM").HotColor));
  }
}

TEST_F(ProbeShot, AFailedLoadOrAFormNotOfferedWritesNoPicture) {
  struct TCase {
    std::string Arguments, Message;
  } const cases[] = {
      {"'" + (dir / "Missing").string() + "' shot_none.png", "no such skin folder or file"},
      {SkinArg() + " shot_none.png --form menu", "--form menu: not available yet"},
      {SkinArg() + " shot_none.png --form dialog", "--form dialog: not available yet"},
      {SkinArg() + " shot_none.png --state dim", "--state dim: no such state"},
      {SkinArg(), "usage: skin_probe shot"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    std::filesystem::remove("shot_none.png");
    const ProbeRun run = Shot(c.Arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("skin_probe: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.Message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("shot_none.png"));
  }
}

class FlatProbeShot : public ProbeShot {
protected:
  FlatProbeShot() : ProbeShot(kit::FlatSkin()) {}
};

// The flat skin paints the whole frame in the form's colour of the state.
TEST_F(FlatProbeShot, TheFrameIsTheFormColourOfItsState) {
  for (bool active : {true, false}) {
    const std::string file = std::string("shot_flat_") + (active ? "active" : "inactive") + ".png";
    SCOPED_TRACE(file);
    const ProbeRun run = Shot(SkinArg() + " " + file + (active ? "" : " --state inactive"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, DemoLines);
    const auto png = Picture(file);
    const TsGeneralData& form = Section("FORM");
    const uint32_t color = uint32_t(active ? form.HotColor : form.Color);
    for (const auto& [x, y] : {std::pair{1, 250}, {646, 250}, {300, 504}, {300, 2}, {300, 11}, {634, 11}})
      EXPECT_EQ(Pixel(*png, x, y), color) << x << "," << y;
  }
}

}  // namespace
}  // namespace skin::testing
