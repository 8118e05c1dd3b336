// Hooked dialogs as the composed headless screen shows them under each kit skin: a group box
// keeps one look through repaints, and the screen matches what its adapter painted; controls
// whose section a skin lacks draw their own look over the dialog's background.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/Surface.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

using namespace win;

// The composed screen inside a window's rectangle.
Surface ScreenOf(display::HeadlessSession& Session, HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  const Surface& screen = Session.Display().Screen();
  Surface out;
  out.Resize(r.right - r.left, r.bottom - r.top);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.Row(y)[x] = screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)] | 0xFF000000u;
  return out;
}

int DifferingPixels(const Surface& A, const Surface& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int n = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i) n += A.pixels[i] != B.pixels[i];
  return n;
}

class DialogLooks : public DialogHookTest, public ::testing::WithParamInterface<int> {
protected:
  DialogLooks() : DialogHookTest(kit::KitSkins()[size_t(GetParam())]) {}
  bool HasSection(std::string_view Name) const { return SectionIndexOf(&manager->Skin(), Name) >= 0; }
};

// The box is painted once as the dialog shows and again after the whole box is invalidated:
// both times the screen shows the same pixels, and under a skin with a GROUPBOX section its
// frame strips and caption are the adapter's painting.
TEST_P(DialogLooks, AGroupBoxKeepsItsFrameAndCaptionThroughARepaint) {
  const HWND dialog = Dialog(kDialogStyle);
  const HWND group = Child(dialog, "Button", WS_VISIBLE | BS_GROUPBOX, {20, 20, 220, 140}, 10, 0, "Group");
  ShowWindow(dialog, SW_SHOW);
  session.PumpUntilIdle();
  const Surface first = ScreenOf(session, group);
  display::SavePng(first, "dialog_group_" + skin.Name + ".png");
  // The client invalidated, then the frame as well: either order of the box's painting.
  InvalidateRect(group, nullptr, TRUE);
  UpdateWindow(group);
  session.PumpUntilIdle();
  const Surface again = ScreenOf(session, group);
  display::SavePng(ScreenOf(session, dialog), "dialog_group_" + skin.Name + "_repainted.png");
  EXPECT_EQ(DifferingPixels(first, again), 0);
  RedrawWindow(group, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  session.PumpUntilIdle();
  EXPECT_EQ(DifferingPixels(first, ScreenOf(session, group)), 0);
  if (!HasSection("GROUPBOX")) return;
  TacMainWnd* adapter = GetWndAdapter(group);
  ASSERT_NE(adapter, nullptr);
  gui::TBitmap* cache = adapter->CommonData->Cache();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->Width(), again.width);
  ASSERT_EQ(cache->Height(), again.height);
  const auto cached = [&](int X, int Y) { return static_cast<const uint32_t*>(cache->ScanLine(Y))[X] & 0xFFFFFF; };
  // The caption band and the frame's left, right and bottom strips.
  int checked = 0, wrong = 0;
  for (int y = 0; y < again.height; ++y)
    for (int x = 0; x < again.width; ++x)
      if (y < 10 || x < 2 || x >= again.width - 2 || y >= again.height - 2) {
        ++checked;
        wrong += (again.pixels[size_t(y * again.width + x)] & 0xFFFFFF) != cached(x, y);
      }
  EXPECT_EQ(wrong, 0) << "of " << checked;
}

INSTANTIATE_TEST_SUITE_P(KitSkins, DialogLooks, ::testing::Range(0, int(kit::KitSkins().size())),
                         [](const auto& Info) { return kit::KitSkins()[size_t(Info.param)].Name; });

// A label, a link, a check box, a radio button, a flat tool bar, a tab control and a size grip
// under a skin without their sections and images ("Extended" has none of them; "Flat" has no
// CHECKBOX and leaves the dialog its own look): each draws its own look, and around its text,
// edges and glyphs the dialog's background shows, not a white box or a grey face.
class DialogOwnLooks : public DialogHookTest, public ::testing::WithParamInterface<bool> {
protected:
  DialogOwnLooks() : DialogHookTest(GetParam() ? kit::ExtendedSkin() : kit::FlatSkin()) {}
  static HWND FlatToolBar(HWND Dialog) {
    const HWND bar = Child(Dialog, "ToolbarWindow32", WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE,
                           {20, 130, 220, 156}, 15);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[2]{};
    const char* texts[] = {"Open", "Find"};
    for (int i = 0; i < 2; ++i) {
      buttons[i].iBitmap = -1;
      buttons[i].idCommand = i + 1;
      buttons[i].fsState = TBSTATE_ENABLED;
      buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
      buttons[i].iString = reinterpret_cast<intptr_t>(texts[i]);
    }
    SendMessageA(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    return bar;
  }
  struct TNamed {
    const char* Name;
    HWND Wnd;
  };
  // The dialog shown: each control draws something of its own, and around it the pixels the
  // dialog shows there with the control hidden.
  void ExpectOnTheBackground(HWND Dialog, const std::string& Shot, std::initializer_list<TNamed> Controls) {
    ShowWindow(Dialog, SW_SHOW);
    session.PumpUntilIdle();
    display::SavePng(ScreenOf(session, Dialog), "dialog_own_looks_" + skin.Name + Shot + ".png");
    for (const TNamed& c : Controls) {
      SCOPED_TRACE(c.Name);
      ASSERT_NE(c.Wnd, nullptr);
      const Surface shot = ScreenOf(session, c.Wnd);
      ShowWindow(c.Wnd, SW_HIDE);
      session.PumpUntilIdle();
      const Surface under = ScreenOf(session, c.Wnd);
      ShowWindow(c.Wnd, SW_SHOW);
      session.PumpUntilIdle();
      int background = 0;
      for (size_t i = 0; i < shot.pixels.size(); ++i) background += shot.pixels[i] == under.pixels[i];
      const int area = shot.width * shot.height;
      EXPECT_GT(background, area / 2) << "of " << area;
      EXPECT_LT(background, area) << "the control draws something of its own";
    }
  }
};

TEST_P(DialogOwnLooks, ControlsWithoutTheirSectionLieOnTheDialogsBackground) {
  const HWND dialog = Dialog(kDialogStyle);
  const HWND tabs = Child(dialog, "SysTabControl32", WS_VISIBLE, {240, 60, 340, 120}, 16);
  for (const char* text : {"General", "Search"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  RECT client{};
  GetClientRect(dialog, &client);
  ExpectOnTheBackground(
      dialog, "", {{"label", Child(dialog, "Static", WS_VISIBLE | SS_LEFT, {20, 20, 120, 37}, 11, 0, "Text static")},
                   {"link", Child(dialog, "SysLink", WS_VISIBLE, {140, 20, 340, 37}, 12, 0,
                                  "A <a href=\"help\">link</a> to the help")},
                   {"check box", Child(dialog, "Button", WS_VISIBLE | BS_AUTOCHECKBOX, {20, 60, 110, 77}, 13, 0, "Check")},
                   {"radio button",
                    Child(dialog, "Button", WS_VISIBLE | BS_AUTORADIOBUTTON, {140, 60, 230, 77}, 14, 0, "Radio")},
                   {"tool bar", FlatToolBar(dialog)},
                   {"tab control", tabs},
                   {"size grip", Child(dialog, "ScrollBar", WS_VISIBLE | SBS_SIZEGRIP,
                                       {client.right - 17, client.bottom - 17, client.right, client.bottom}, 17)}});
}

// The same on a page nested in the dialog (a property sheet's page): the page lies on the
// dialog's background, and so do the controls on it.
TEST_P(DialogOwnLooks, ControlsOnANestedPageLieOnTheDialogsBackground) {
  const HWND dialog = Dialog(kDialogStyle);
  const HWND page = Child(dialog, "#32770", WS_VISIBLE, {10, 10, 330, 250}, 20);
  ExpectOnTheBackground(
      dialog, "_page",
      {{"label", Child(page, "Static", WS_VISIBLE | SS_LEFT, {20, 20, 120, 37}, 11, 0, "Text static")},
       {"check box", Child(page, "Button", WS_VISIBLE | BS_AUTOCHECKBOX, {20, 60, 110, 77}, 13, 0, "Check")},
       {"radio button", Child(page, "Button", WS_VISIBLE | BS_AUTORADIOBUTTON, {140, 60, 230, 77}, 14, 0, "Radio")}});
}

INSTANTIATE_TEST_SUITE_P(Skins, DialogOwnLooks, ::testing::Bool(),
                         [](const auto& Info) { return std::string(Info.param ? "Extended" : "Flat"); });

// The full skin without some of its sections, under another name.
kit::TSkin Without(std::string Name, std::initializer_list<std::string_view> Sections) {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = std::move(Name);
  for (std::string_view section : Sections) {
    std::erase_if(skin.Sections, [&](const kit::TSection& s) { return s.Name == section; });
    std::erase_if(skin.Masks, [&](const kit::TMaskArt& m) { return m.Section == section; });
  }
  return skin;
}

class DialogSkinChanges : public DialogHookTest {
protected:
  DialogSkinChanges() {
    for (const kit::TSkin& variant : {Without("NoDialog", {"DIALOG"}), Without("NoTitle", {"FORMTITLE", "CAPTION"})})
      kit::WriteFolder(variant, (dir / variant.Name).string());
  }
  void Load(const std::string& Name) {
    manager->SetSkinName(Name);
    session.PumpUntilIdle();
  }
  // A point of the dialog's top rows answering HTCLOSE, searched from the right.
  bool CloseBoxAnswers(HWND Dialog) {
    RECT r{};
    GetWindowRect(Dialog, &r);
    for (int y = r.top + 2; y < r.top + 30; y += 2)
      for (int x = r.right - 2; x > r.right - 80; --x)
        if (SendMessageA(Dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return true;
    return false;
  }
  // The screen's title rows of the dialog, first with its title, then with none: they differ
  // where the title's text is drawn.
  int TitlePixels(HWND Dialog) {
    const auto rows = [&] {
      const Surface shot = ScreenOf(session, Dialog);
      return std::vector<uint32_t>(shot.pixels.begin(), shot.pixels.begin() + 24 * shot.width);
    };
    const std::vector<uint32_t> titled = rows();
    SetWindowTextA(Dialog, "");
    session.PumpUntilIdle();
    const std::vector<uint32_t> bare = rows();
    SetWindowTextA(Dialog, "Dialog");
    session.PumpUntilIdle();
    int text = 0;
    for (size_t i = 0; i < titled.size(); ++i) text += titled[i] != bare[i];
    return text;
  }
};

// A dialog made under a skin with a DIALOG section goes through skins without one and back:
// it has its close box and its title's text under each.
TEST_F(DialogSkinChanges, TheCaptionKeepsItsCloseBoxAndTitle) {
  const HWND dialog = Dialog(kDialogStyle);
  ShowWindow(dialog, SW_SHOW);
  session.PumpUntilIdle();
  for (const std::string name : {"Full", "NoDialog", "NoTitle", "NoDialog", "Full"}) {
    SCOPED_TRACE(name);
    Load(name);
    EXPECT_EQ(Skinned(dialog), name != "NoDialog");
    EXPECT_EQ(bool(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU), name == "NoDialog") << "the skin draws the box";
    EXPECT_TRUE(CloseBoxAnswers(dialog));
    EXPECT_GT(TitlePixels(dialog), 20);
    display::SavePng(ScreenOf(session, dialog), "dialog_skin_change_" + name + ".png");
  }
}

}  // namespace
}  // namespace skin::testing
