// `skin_probe shot` from the outside, on kit skins, active and inactive: what it prints, and
// the picture's frame, title and button pixels against the skin's own colours.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/PNGGraphic.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/tools/DemoForm.h"

namespace skin::testing {
namespace {

using gui::testing::ProbeRun;

ProbeRun Shot(const std::string& Arguments) {
  return gui::testing::RunCommand(std::string(gui::testing::paths::SkinProbe) + " shot " + Arguments);
}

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

// The demo form: client 640 x 480 with a frame of 4, a caption of 18 and a menu line of 19,
// so the window is 648 x 525 and the picture is the window. A point of the client area no
// control covers lies right of the controls' 600 columns.
constexpr int kWidth = 648, kHeight = 525, kFreeX = 620, kFreeY = 250;
constexpr const char* DemoLines =
    "image 648 525\nform 0 0 648 525\nclient 4 41 644 521\n"
    // Buttons, a check box, radio buttons and speed buttons (the second flat).
    "control Button1 TButton 12 49 87 74\ncontrol BitBtn1 TBitBtn 95 49 170 74\n"
    "control CheckBox1 TCheckBox 178 49 275 66\ncontrol RadioButton1 TRadioButton 283 49 396 66\n"
    "control RadioButton2 TRadioButton 404 49 517 66\ncontrol SpeedButton1 TSpeedButton 525 49 548 71\n"
    "control SpeedButton2 TSpeedButton 556 49 579 71\n"
    // A group box, an edit, a list box and a combo box of each style.
    "control GroupBox1 TGroupBox 12 82 116 162\ncontrol Edit1 TEdit 124 82 212 103\n"
    "control ListBox1 TListBox 220 82 308 162\ncontrol ComboBox1 TComboBox 316 82 404 103\n"
    "control ComboBox2 TComboBox 412 82 500 162\ncontrol ComboBox3 TComboBox 508 82 596 103\n"
    // A report list view, a tree view, a panel and a page control with two sheets.
    "control ListView1 TListView 12 170 202 278\ncontrol TreeView1 TTreeView 210 170 330 278\n"
    "control Panel1 TPanel 338 170 438 211\ncontrol PageControl1 TPageControl 446 170 596 278\n"
    // A tab control, a frame with its own controls and a virtual tree.
    "control TabControl1 TTabControl 12 286 142 394\ncontrol Frame1 TFrame 150 286 450 342\n"
    "control FrameButton1 TButton 158 294 233 319\ncontrol FrameCheckBox1 TCheckBox 241 294 331 311\n"
    "control FrameEdit1 TEdit 339 294 439 315\ncontrol VirtualTree1 TDemoVirtualTree 458 286 596 394\n"
    // A tool bar, a drop-down edit and two grids; the status bar along the bottom.
    "control ToolBar1 TDemoToolBar 12 402 162 428\ncontrol DropEdit1 TDemoDropEdit 170 402 290 423\n"
    "control Grid1 TDemoGrid 298 402 443 486\ncontrol GridEh1 TDemoGridEh 451 402 596 486\n"
    "control StatusBar1 TDemoStatusBar 4 499 604 521\n";

TEST_F(ProbeShot, FrameTitleAndButtonsAreTheSkinsColoursActiveAndInactive) {
  for (bool active : {true, false}) {
    const std::string file = std::string("shot_full_") + (active ? "active" : "inactive") + ".png";
    SCOPED_TRACE(file);
    const ProbeRun run = Shot(SkinArg() + " " + file + (active ? "" : " --state inactive"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, DemoLines);
    const auto png = Picture(file);
    ASSERT_EQ(png->Width(), kWidth);
    ASSERT_EQ(png->Height(), kHeight);
    const int state = active ? 1 : 0;
    for (const auto& [x, y] : {std::pair{1, 250}, {kWidth - 2, 250}, {300, kHeight - 2}})
      EXPECT_EQ(Pixel(*png, x, y), Frame("FORM", "BORDERSMASK", state)) << x << "," << y;
    EXPECT_EQ(Pixel(*png, 300, 1), BorderFrame("FORMTITLE", state));
    EXPECT_EQ(Pixel(*png, 300, 20), BorderFrame("FORMTITLE", state));
    EXPECT_EQ(Pixel(*png, kWidth - 124 + 16, 11), Frame("FORM", "TITLEBAR", state));
    // Buttons in their normal state: as they are when active, faded when not.
    for (const auto& [key, x] : {std::pair{"BICONCLOSE", kWidth - 14}, {"BICONMAX", kWidth - 34}}) {
      if (active)
        EXPECT_EQ(Pixel(*png, x, 11), Frame("GLOBALINFO", key, 0)) << key;
      else
        EXPECT_NE(Pixel(*png, x, 11), Frame("GLOBALINFO", key, 0)) << key;
    }
    // The client is painted while the form is active; deactivating repaints the frame only.
    EXPECT_EQ(Pixel(*png, kFreeX, kFreeY), uint32_t(Section("FORM").HotColor));
  }
}

TEST_F(ProbeShot, AFailedLoadOrAFormNotOfferedWritesNoPicture) {
  struct TCase {
    std::string Arguments, Message;
    int Status;  // 2 for a skin refused, 1 for bad usage
  } const cases[] = {
      {"'" + (dir / "Missing").string() + "' shot_none.png", "no such skin folder or file", 2},
      {"/dev/zero shot_none.png", "/dev/zero: not a skin folder or regular file", 2},
      {SkinArg() + " shot_none.png --form sheet", "--form sheet: no such form", 1},
      {SkinArg() + " shot_none.png --state dim", "--state dim: no such state", 1},
      {SkinArg(), "usage: skin_probe shot", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    std::filesystem::remove("shot_none.png");
    const ProbeRun run = Shot(c.Arguments);
    EXPECT_EQ(run.status, c.Status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("skin_probe: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.Message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("shot_none.png"));
  }
}

// The first pop-up of the demo form's main menu, opened by a click on its bar item: the picture
// shows it over the form with the items' own pixels, and the probe tells where it lies.
TEST_F(ProbeShot, TheMenuFormShowsTheFirstPopupOpenOverTheForm) {
  const ProbeRun plain = Shot(SkinArg() + " shot_full_demo.png");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ProbeRun run = Shot(SkinArg() + " shot_full_menu.png --form menu");
  ASSERT_EQ(run.status, 0) << run.err;
  // The form's lines are the demo's, then the pop-up's.
  ASSERT_EQ(run.out.rfind(DemoLines, 0), 0u) << run.out;
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str() + std::strlen(DemoLines), "popup %d %d %d %d\n", &l, &t, &r, &b), 4)
      << run.out;
  // Below the first bar item, at the client's left edge, inside the form's picture.
  EXPECT_EQ(l, 4);
  EXPECT_EQ(t, 41);
  EXPECT_GT(r - l, 60);
  EXPECT_GT(b - t, 5 * 12) << "five items, the heading and the divider among them";
  EXPECT_LE(r, kWidth);
  EXPECT_LE(b, kHeight);
  const auto menu = Picture("shot_full_menu.png");
  const auto demo = Picture("shot_full_demo.png");
  ASSERT_EQ(menu->Width(), kWidth);
  ASSERT_EQ(menu->Height(), kHeight);
  auto count = [&](graphics::TPNGGraphic& Png, uint32_t Color, int L, int T, int R, int B) {
    int n = 0;
    for (int y = T; y < B; ++y)
      for (int x = L; x < R; ++x) n += Pixel(Png, x, y) == Color;
    return n;
  };
  // The glyph item's whole 16 x 16 glyph, nowhere in the form without the pop-up.
  const uint32_t glyph = uint32_t(gui::ColorToRGB(probe::DemoGlyphColor));
  EXPECT_EQ(count(*menu, glyph, l, t, r, b), 16 * 16);
  EXPECT_EQ(count(*demo, glyph, 0, 0, kWidth, kHeight), 0);
  // The checked item without glyph shows the skin's check image.
  const uint32_t check = uint32_t(kit::ColorValue(skin.FindMask("GLOBALINFO", "CHECK")->Strip.Frames[0]));
  EXPECT_GT(count(*menu, check, l, t, r, b), 20);
  // The divider: a line in the skin's border colour across most of the pop-up.
  const uint32_t border = uint32_t(manager->Skin().Data.BorderColor) & 0xFFFFFF;
  int longest = 0;
  for (int y = t; y < b; ++y) longest = std::max(longest, count(*menu, border, l, y, r, y + 1));
  EXPECT_GT(longest, (r - l) / 2);
  // The open bar item is drawn selected on the menu line (MENUITEM's second frame), and only
  // while its pop-up is open.
  const uint32_t selected = uint32_t(kit::ColorValue(skin.FindMask("MENUITEM", "BORDERSMASK")->Strip.Frames[1]));
  EXPECT_GT(count(*menu, selected, 4, 22, kWidth - 4, 41), 20);
  EXPECT_EQ(count(*demo, selected, 4, 22, kWidth - 4, 41), 0);
  // Elsewhere the picture is the form as it was.
  EXPECT_EQ(Pixel(*menu, kFreeX, kFreeY), Pixel(*demo, kFreeX, kFreeY));
  EXPECT_EQ(Pixel(*menu, 300, kHeight - 2), Pixel(*demo, 300, kHeight - 2));
}

// The demo dialog, skinned by the window hook: its children listed by id and window class where
// they lie, the frame and title from the skin, and each child covered by the adapter of its class.
TEST_F(ProbeShot, TheDialogFormShowsTheHookedDialogWithAChildOfEachClass) {
  const ProbeRun run = Shot(SkinArg() + " shot_full_dialog.png --form dialog");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string word;
  int width = 0, height = 0;
  lines >> word >> width >> height;
  EXPECT_EQ(word, "image");
  int l, t, r, b;
  lines >> word >> l >> t >> r >> b;
  EXPECT_EQ(word, "dialog");
  EXPECT_EQ(r - l, width);
  EXPECT_EQ(b - t, height);
  lines >> word >> l >> t >> r >> b;
  EXPECT_EQ(word, "client");
  EXPECT_EQ(r - l, 640);
  EXPECT_EQ(b - t, 480);
  std::vector<std::string> classes;
  int id = 0, expectedId = 100;
  std::string cls;
  while (lines >> word >> id >> cls >> l >> t >> r >> b) {
    EXPECT_EQ(word, "control");
    EXPECT_EQ(id, expectedId++);
    EXPECT_TRUE(l >= 0 && t >= 0 && r <= width && b <= height) << cls << " " << l << " " << t << " " << r << " " << b;
    classes.push_back(cls);
  }
  const std::vector<std::string> expected = {
      "Static", "Static", "Static", "Static", "Static", "Button", "Button", "Button", "Button", "Button", "Button",
      "Edit", "ListBox", "ComboBox", "ComboBox", "ComboBox", "SysTabControl32", "SysListView32", "msctls_updown32",
      "msctls_trackbar32", "SysLink", "ToolbarWindow32", "SysTreeView32", "ScrollBar"};
  EXPECT_EQ(classes, expected);
  const auto png = Picture("shot_full_dialog.png");
  ASSERT_EQ(png->Width(), width);
  ASSERT_EQ(png->Height(), height);
  // The frame is the dialog section's border, the title strip the title section's.
  for (const auto& [x, y] : {std::pair{1, height / 2}, {width - 2, height / 2}, {width / 2, height - 2}})
    EXPECT_EQ(Pixel(*png, x, y), BorderFrame("DIALOG", 1)) << x << "," << y;
  EXPECT_EQ(Pixel(*png, width / 2, 1), BorderFrame("FORMTITLE", 1));
}

class FlatProbeShot : public ProbeShot {
protected:
  FlatProbeShot() : ProbeShot(kit::FlatSkin()) {}
};

// The flat skin paints the whole frame in the form's colour of the state (the caption buttons,
// which it has no images for, are the system's).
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
    for (const auto& [x, y] :
         {std::pair{1, 250}, {kWidth - 2, 250}, {300, kHeight - 2}, {300, 2}, {300, 11}, {kWidth - 200, 11}})
      EXPECT_EQ(Pixel(*png, x, y), color) << x << "," << y;
  }
}

// One probe run's lines: the picture's size, the window's and its client's rectangles, the
// controls and the pop-up, if any.
struct TShotLines {
  int Width = 0, Height = 0;
  std::string Kind;  // "form" or "dialog"
  gui::TRect Window{}, Client{}, Popup{};
  struct TControlLine {
    std::string Name;
    gui::TRect Rect{};
  };
  std::vector<TControlLine> Controls;
  bool HasPopup = false;
  std::vector<std::pair<std::string, std::string>> Looks;  // id, look (dialog)
};

bool ReadRect(std::istringstream& In, gui::TRect& R) {
  return bool(In >> R.left >> R.top >> R.right >> R.bottom);
}

TShotLines ParseShot(const std::string& Out) {
  TShotLines lines;
  std::istringstream in(Out);
  std::string word, line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    fields >> word;
    if (word == "image") {
      fields >> lines.Width >> lines.Height;
    } else if (word == "form" || word == "dialog") {
      lines.Kind = word;
      ReadRect(fields, lines.Window);
    } else if (word == "client") {
      ReadRect(fields, lines.Client);
    } else if (word == "control") {
      std::string name, cls;
      fields >> name >> cls;
      lines.Controls.push_back({name});
      ReadRect(fields, lines.Controls.back().Rect);
    } else if (word == "popup") {
      lines.HasPopup = ReadRect(fields, lines.Popup);
    } else if (word == "look") {
      std::string id, look;
      fields >> id >> look;
      lines.Looks.emplace_back(id, look);
    } else {
      ADD_FAILURE() << "unknown line: " << line;
    }
  }
  return lines;
}

bool Inside(const gui::TRect& Inner, const gui::TRect& Outer) {
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
         Inner.bottom <= Outer.bottom && Inner.right > Inner.left && Inner.bottom > Inner.top;
}

bool Overlap(const gui::TRect& A, const gui::TRect& B) {
  return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

// The demo form's fixed layout: a client area of 640 x 480 and every control inside its left
// 600 columns, none over another but the frame's own controls inside the frame.
void ExpectDemoLayout(const TShotLines& Lines) {
  const gui::TRect& client = Lines.Client;
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);
  const gui::TRect columns = gui::Rect(client.left, client.top, client.left + 600, client.bottom);
  const gui::TRect* frame = nullptr;
  for (const auto& c : Lines.Controls)
    if (c.Name == "Frame1") frame = &c.Rect;
  ASSERT_NE(frame, nullptr);
  auto inFrame = [](const std::string& Name) { return Name.rfind("Frame", 0) == 0 && Name != "Frame1"; };
  for (size_t i = 0; i < Lines.Controls.size(); ++i) {
    const auto& c = Lines.Controls[i];
    EXPECT_TRUE(Inside(c.Rect, columns)) << c.Name << " " << c.Rect.left << " " << c.Rect.top << " "
                                         << c.Rect.right << " " << c.Rect.bottom;
    if (inFrame(c.Name)) {
      EXPECT_TRUE(Inside(c.Rect, *frame)) << c.Name;
    }
    for (size_t j = 0; j < i; ++j) {
      const auto& other = Lines.Controls[j];
      if (other.Name == "Frame1" && inFrame(c.Name)) continue;
      EXPECT_FALSE(Overlap(c.Rect, other.Rect)) << c.Name << " over " << other.Name;
    }
  }
}

// Also where the picture takes in the border window around the form.
TEST_F(ProbeShot, TheDemoFormsControlsLieInTheLeft600ColumnsOfItsClientArea) {
  for (const char* options : {"", " --extended"}) {
    SCOPED_TRACE(options);
    const ProbeRun run = Shot(SkinArg() + " shot_full_layout.png" + options);
    ASSERT_EQ(run.status, 0) << run.err;
    const TShotLines lines = ParseShot(run.out);
    EXPECT_EQ(lines.Controls.size(), 28u);
    ExpectDemoLayout(lines);
  }
}

// Every option on every kit skin: a picture of the size the probe states with the window and
// its client inside it, a pop-up line for the menu only, a picture reaching beyond the window
// exactly where a border window lies around it (extended borders on a skinned form; the
// dialog's border window is tested with the dialog skinning), and
// the window's frame in the skin's colour of its state. Opening the menu is a click on the
// form, which makes it active whatever the state asked for; a skin without a "DIALOG" section
// leaves the dialog as the system draws it.
class ProbeShotOptions : public ProbeShot, public ::testing::WithParamInterface<int> {
protected:
  ProbeShotOptions() : ProbeShot(kit::KitSkins()[size_t(GetParam())]) {}
  bool HasSection(std::string_view Name) const { return SectionIndexOf(&manager->Skin(), Name) >= 0; }
  // The frame's colour of a section in the state, from the loaded skin: its border mask's
  // frame or, without one, its colour.
  uint32_t FrameColor(std::string_view SectionName, bool Active) const {
    const TsGeneralData& s = Section(SectionName);
    if (s.BordersMaskIndex >= 0) return BorderFrame(SectionName, Active ? 1 : 0);
    return uint32_t(Active && s.StateCount > 1 ? s.HotColor : s.Color);
  }
};

TEST_P(ProbeShotOptions, EveryFormStateAndBorderOption) {
  for (const std::string form : {"demo", "dialog", "menu"})
    for (const bool active : {true, false})
      for (const bool extended : {false, true}) {
        const std::string file = "shot_" + skin.Name + "_" + form + (active ? "" : "_inactive") +
                                 (extended ? "_extended" : "") + ".png";
        SCOPED_TRACE(file);
        std::filesystem::remove(file);
        const ProbeRun run = Shot(SkinArg() + " " + file + " --form " + form + " --state " +
                                  (active ? "active" : "inactive") + (extended ? " --extended" : ""));
        ASSERT_EQ(run.status, 0) << run.err;
        const TShotLines lines = ParseShot(run.out);
        EXPECT_EQ(lines.Kind, form == "dialog" ? "dialog" : "form");
        EXPECT_EQ(lines.Controls.size(), form == "dialog" ? 24u : 28u);
        EXPECT_EQ(lines.HasPopup, form == "menu");
        const gui::TRect image = gui::Rect(0, 0, lines.Width, lines.Height);
        EXPECT_TRUE(Inside(lines.Window, image));
        EXPECT_TRUE(Inside(lines.Client, lines.Window));
        if (lines.HasPopup) {
          EXPECT_TRUE(Inside(lines.Popup, image));
        }
        if (form != "dialog") ExpectDemoLayout(lines);
        const char* section = form == "dialog" ? "DIALOG" : "FORM";
        const bool skinned = HasSection(section);
        // Every control of the dialog shows something, and the same after a repaint, on the
        // dialog's background; only the push buttons (105, 106) and the up-down control (118)
        // keep the system's face on a skinned dialog under a skin without their section.
        EXPECT_EQ(lines.Looks.size(), form == "dialog" ? lines.Controls.size() : 0u);
        const std::map<std::string, std::string_view> ownFaces{
            {"105", "BUTTON"}, {"106", "BUTTON"}, {"118", "SPEEDBUTTON_SMALL"}};
        for (const auto& [id, look] : lines.Looks) {
          const auto own = ownFaces.find(id);
          const bool grey = skinned && own != ownFaces.end() && !HasSection(own->second);
          EXPECT_EQ(look, grey ? "grey" : "drawn") << "control " << id;
        }
        const bool bigger = lines.Window != image;
        if (form != "dialog") {
          EXPECT_EQ(bigger, extended && skinned);
        }
        const auto png = Picture(file);
        ASSERT_EQ(png->Width(), lines.Width);
        ASSERT_EQ(png->Height(), lines.Height);
        if (!skinned || bigger) continue;
        const uint32_t frame = FrameColor(section, active || form == "menu");
        const int middle = (lines.Window.top + lines.Window.bottom) / 2;
        EXPECT_EQ(Pixel(*png, lines.Window.left + 1, middle), frame);
        EXPECT_EQ(Pixel(*png, lines.Window.right - 2, middle), frame);
      }
}

INSTANTIATE_TEST_SUITE_P(KitSkins, ProbeShotOptions, ::testing::Range(0, int(kit::KitSkins().size())),
                         [](const auto& Info) { return kit::KitSkins()[size_t(Info.param)].Name; });

// The kit's "Extended" skin with one global value far beyond any frame: the probe shows the
// demo form or dialog with extended borders and ends normally (0) or with its error (2),
// never from a signal, the frame and shadow bounded around the window.
struct THugeValue {
  const char* Key;
  int Value;
  const char* Form;
};
void PrintTo(const THugeValue& v, std::ostream* os) { *os << v.Key << "=" << v.Value; }

kit::TSkin WithGlobal(const THugeValue& V) {
  kit::TSkin skin = kit::ExtendedSkin();
  skin.Section("GLOBALINFO").Set(V.Key, V.Value);
  return skin;
}

class ProbeHugeFrames : public ProbeShot, public ::testing::WithParamInterface<THugeValue> {
protected:
  ProbeHugeFrames() : ProbeShot(WithGlobal(GetParam())) {}
};

TEST_P(ProbeHugeFrames, TheShotEndsNormallyWithABoundedFrame) {
  const std::string file = std::string("shot_huge_") + GetParam().Key + ".png";
  const ProbeRun run = Shot(SkinArg() + " " + file + " --extended --form " + GetParam().Form);
  ASSERT_TRUE(run.status == 0 || run.status == 2) << run.status << " " << run.err;
  if (run.status != 0) return;
  const TShotLines lines = ParseShot(run.out);
  EXPECT_LE(lines.Width, lines.Window.right - lines.Window.left + 4 * kMostExtendedFrame);
  EXPECT_LE(lines.Height, lines.Window.bottom - lines.Window.top + 4 * kMostExtendedFrame);
}

INSTANTIATE_TEST_SUITE_P(Values, ProbeHugeFrames,
                         ::testing::Values(THugeValue{"BORDERWIDTH", 32767, "demo"},
                                           THugeValue{"FORMOFFSET", -32768, "dialog"}),
                         [](const auto& Info) { return std::string(Info.param.Key); });

}  // namespace
}  // namespace skin::testing
