// The skin manager's colours, read from the kit's skins and from skins that lack the sections
// they come from, and the hovered control.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/SkinManager.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// A number as the kit writes it (decimal, "0x", "0X" or "$"), or Default when the key is
// missing.
int32_t KitNumber(const kit::TSkin& skin, std::string_view section, std::string_view key, int32_t Default) {
  const std::string* text = skin.Value(section, key);
  if (!text) return Default;
  // The digits pass through 64 bits because "$FF000005" is 4278190085, past the int32_t limit of
  // 2147483647. The cast then keeps the low 32 bits and gives -16777211.
  if (text->starts_with("$")) return int32_t(std::stoll(text->substr(1), nullptr, 16));
  // Base 0 lets the prefix pick the base: "0x10" gives 16 and "10" gives 10, but a leading zero
  // means octal, so "010" gives 8. Text without a number throws.
  return int32_t(std::stoll(*text, nullptr, 0));
}

// Replaces a system colour with the RGB value behind it. Expectations use it where the manager
// must answer with a converted colour, and keep the bare constant where the constant itself must
// come back.
gui::TColor Rgb(gui::TColor c) { return gui::TColor(gui::ColorToRGB(c)); }

// Eight answers of the manager as one value, so that a single comparison covers them. Expected
// rows fill it by position: a change in the order of the fields has to be repeated in ColorsOf and
// in each row.
struct TColors {
  gui::TColor Global, GlobalFont, GlobalHot, EditFont, Highlight, HotHighlight, HighlightText, HotHighlightText;
  bool operator==(const TColors&) const = default;
};

// googletest prints both sides with this when a comparison fails. It finds the operator through
// the namespace of TColors, so the two must stay together.
std::ostream& operator<<(std::ostream& out, const TColors& c) {
  return out << std::hex << "global " << c.Global << " font " << c.GlobalFont << " hot " << c.GlobalHot << " edit "
             << c.EditFont << " highlight " << c.Highlight << "/" << c.HotHighlight << " text " << c.HighlightText
             << "/" << c.HotHighlightText;
}

// Asks in the order of the fields of TColors. The values share one type, so two swapped calls
// would still compile. The flag picks the normal (false) or the hot (true) colour.
TColors ColorsOf(const TsSkinManager& m) {
  return {m.GlobalColor(),         m.GlobalFontColor(),      m.GlobalHotColor(),          m.EditFontColor(),
          m.HighlightColor(false), m.HighlightColor(true),   m.HighlightTextColor(false), m.HighlightTextColor(true)};
}

class SkinManagerColors : public gui::testing::HeadlessAppTest {
protected:
  // Each dialog is answered with 1 by the responder, and the folder is emptied first in case an
  // earlier process with the same id left one behind.
  SkinManagerColors() {
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    fs::remove_all(dir);
    fs::create_directories(dir);
    manager.SetSkinDirectory(dir.string());
  }
  ~SkinManagerColors() override { fs::remove_all(dir); }

  // Writes the skin as a folder and loads it.
  void Load(const kit::TSkin& skin) {
    // The folder carries the skin's own name because SetSkinName is given that name to look up in
    // the skin directory.
    kit::WriteFolder(skin, (dir / skin.Name).string());
    manager.SetSkinName(skin.Name);
    // A failed assertion returns from Load alone; the calling test carries on with its next
    // statement.
    ASSERT_EQ(manager.SkinName(), skin.Name);
    ASSERT_TRUE(manager.SkinData().Active);
  }

  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path dir = fs::path(::testing::TempDir()) / ("skincolors-" + std::to_string(getpid()));
  TsSkinManager manager;
};

// Expected colours come from the kit's text, so a new kit skin is covered by itself. One with a
// usable MENUITEM but no SELECTION would need a branch of its own here, as would one that writes
// system colours.
TEST_F(SkinManagerColors, EveryKitSkinGivesTheColoursItsTextHolds) {
  for (const kit::TSkin& skin : kit::KitSkins()) {
    SCOPED_TRACE(skin.Name);
    Load(skin);
    // The kit's sections with two or more states have a hot state; a skin without SELECTION
    // or MENUITEM falls back to the system's highlight.
    TColors want{KitNumber(skin, "GLOBALINFO", "COLOR", 0xFFFFFF),
                 KitNumber(skin, "GLOBALINFO", "FONTCOLOR", 0),
                 KitNumber(skin, "GLOBALINFO", "HOTCOLOR", 0xFFFFFF),
                 skin.FindSection("EDIT") ? KitNumber(skin, "EDIT", "FONTCOLOR", 0) : gui::clWindowText,
                 Rgb(gui::clHighlight),
                 Rgb(gui::clHighlight),
                 gui::clHighlightText,
                 gui::clHighlightText};
    if (skin.FindSection("SELECTION")) {
      // A section without STATES counts as having four, so it has a hot state; with STATES=1 the
      // hot answers must equal the normal ones.
      const bool hot = KitNumber(skin, "SELECTION", "STATES", 4) >= 2;
      want.Highlight = KitNumber(skin, "SELECTION", "COLOR", 0xFFFFFF);
      want.HighlightText = KitNumber(skin, "SELECTION", "FONTCOLOR", 0);
      want.HotHighlight = hot ? KitNumber(skin, "SELECTION", "HOTCOLOR", 0xFFFFFF) : want.Highlight;
      want.HotHighlightText = hot ? KitNumber(skin, "SELECTION", "HOTFONTCOLOR", 0) : want.HighlightText;
    }
    EXPECT_EQ(ColorsOf(manager), want);
  }
  // Full is the kit skin with a selection: the table above took its first branch once.
  ASSERT_TRUE(kit::FullSkin().FindSection("SELECTION"));
}

TEST_F(SkinManagerColors, SectionsTheSkinLacksFallBackInTurn) {
  // Taken from the running system's colours instead of fixed numbers, so the rows hold whatever
  // values the platform layer gives them.
  const gui::TColor highlight = Rgb(gui::clHighlight), window = Rgb(gui::clWindow);
  // Each row changes Flat (GLOBALINFO, FORM, EDIT, BUTTON; no SELECTION, no MENUITEM).
  const struct {
    const char* Case;
    // Edits a fresh copy of Flat before it is written and loaded, so a row describes its whole
    // difference from Flat.
    std::function<void(kit::TSkin&)> Change;
    TColors Want;
  } cases[] = {
      {"as it is", [](kit::TSkin&) {},
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, highlight, highlight, gui::clHighlightText, gui::clHighlightText}},
      {"global colours in RGB, system ones converted",
       [](kit::TSkin& s) {
         // $FF000005 is the number of gui::clWindow, which is why this row expects the converted
         // window colour three times.
         s.Section("GLOBALINFO").Set("COLOR", "$FF000005").Set("FONTCOLOR", "$FF000005").Set("HOTCOLOR", "$FF000005");
       },
       {window, window, window, 0x800000, highlight, highlight, gui::clHighlightText, gui::clHighlightText}},
      {"an edit font colour that is a system colour is converted",
       [](kit::TSkin& s) { s.Section("EDIT").Set("FONTCOLOR", "$FF000005"); },
       {0xFFFFFF, 0, 0xFFFFFF, window, highlight, highlight, gui::clHighlightText, gui::clHighlightText}},
      {"no EDIT: the window-text constant",
       [](kit::TSkin& s) { std::erase_if(s.Sections, [](const kit::TSection& x) { return x.Name == "EDIT"; }); },
       {0xFFFFFF, 0, 0xFFFFFF, gui::clWindowText, highlight, highlight, gui::clHighlightText, gui::clHighlightText}},
      {"a white menu item gives the system highlight",
       [](kit::TSkin& s) { s.Section("MENUITEM").Set("STATES", 2).Set("HOTCOLOR", 0xFFFFFF); },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, highlight, highlight, 0, 0}},
      {"a key-coloured menu item gives the system highlight",
       [](kit::TSkin& s) { s.Section("MENUITEM").Set("STATES", 2).Set("HOTCOLOR", 0xFF00FF).Set("HOTFONTCOLOR", 0xFF00FF); },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, highlight, highlight, gui::clHighlightText, gui::clHighlightText}},
      {"a menu item's hot colours, system ones converted",
       [](kit::TSkin& s) { s.Section("MENUITEM").Set("STATES", 2).Set("HOTCOLOR", 0x123456).Set("HOTFONTCOLOR", "$FF000005"); },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, 0x123456, 0x123456, window, window}},
      {"a selection with a hot state",
       [](kit::TSkin& s) {
         s.Section("SELECTION").Set("STATES", 2).Set("COLOR", 0x102030).Set("FONTCOLOR", 0x405060)
             .Set("HOTCOLOR", 0x708090).Set("HOTFONTCOLOR", 0xA0B0C0);
         // The menu item is usable too, yet 0x123456 and 0x654321 do not occur in the expected
         // row: a usable selection comes first.
         s.Section("MENUITEM").Set("STATES", 2).Set("HOTCOLOR", 0x123456).Set("HOTFONTCOLOR", 0x654321);
       },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, 0x102030, 0x708090, 0x405060, 0xA0B0C0}},
      {"a selection of one state answers hot with its normal state",
       [](kit::TSkin& s) {
         // The hot keys are present but must be ignored, because one state leaves no hot state:
         // 0x102030 answers both times and 0x708090 never appears.
         s.Section("SELECTION").Set("STATES", 1).Set("COLOR", 0x102030).Set("FONTCOLOR", 0x405060)
             .Set("HOTCOLOR", 0x708090).Set("HOTFONTCOLOR", 0xA0B0C0);
       },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, 0x102030, 0x102030, 0x405060, 0x405060}},
      {"a key-coloured selection gives way to the menu item",
       [](kit::TSkin& s) {
         // Only the normal colours are key-coloured, and normal and hot are decided separately:
         // normal becomes the menu item's 0x123456, while hot keeps the selection's own 0x708090.
         s.Section("SELECTION").Set("STATES", 2).Set("COLOR", 0xFF00FF).Set("FONTCOLOR", 0xFF00FF)
             .Set("HOTCOLOR", 0x708090).Set("HOTFONTCOLOR", 0xA0B0C0);
         // The menu item lends its hot colours even to the normal highlight, so 0x123456 and
         // 0x654321 are expected where the selection gives way.
         s.Section("MENUITEM").Set("STATES", 2).Set("HOTCOLOR", 0x123456).Set("HOTFONTCOLOR", 0x654321);
       },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, 0x123456, 0x708090, 0x654321, 0xA0B0C0}},
      {"a selection's text colour is given as the skin holds it",
       [](kit::TSkin& s) { s.Section("SELECTION").Set("STATES", 1).Set("COLOR", "$FF000005").Set("FONTCOLOR", "$FF000005"); },
       {0xFFFFFF, 0, 0xFFFFFF, 0x800000, window, window, gui::clWindow, gui::clWindow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // A new copy for each row; reusing one skin would carry the sections of earlier rows into
    // later ones.
    kit::TSkin skin = kit::FlatSkin();
    c.Change(skin);
    Load(skin);
    EXPECT_EQ(ColorsOf(manager), c.Want);
  }
}

TEST_F(SkinManagerColors, WithoutASkinTheSystemColoursAnswer) {
  Load(kit::FullSkin());
  // Full has a SELECTION and has just been loaded, so a colour kept from it after switching off
  // would show in the comparison.
  manager.SetActive(false);
  // Some answers are converted and some are not: the edit font and the highlight texts come back
  // as the system constants themselves.
  const TColors want{Rgb(gui::clBtnFace), 0xFF00FF, Rgb(gui::clWindow), gui::clWindowText,
                     Rgb(gui::clHighlight), Rgb(gui::clHighlight), gui::clHighlightText, gui::clHighlightText};
  EXPECT_EQ(ColorsOf(manager), want);
  // The system's colours differ, so each answer above tells its source apart.
  EXPECT_NE(Rgb(gui::clBtnFace), Rgb(gui::clWindow));
  // Were these two equal, a highlight answered with the window colour would pass unnoticed.
  EXPECT_NE(Rgb(gui::clHighlight), Rgb(gui::clWindow));
}

// A control that keeps the mouse sub-commands it heard and the manager that sent each.
class THoverControl : public gui::TCustomControl {
public:
  using gui::TCustomControl::TCustomControl;
  std::vector<std::pair<int, const void*>> Heard;
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD) {
      // The low-level message carries the sub-command in WParam and the sending manager's address
      // in LParam. The address is only compared, never followed.
      Heard.emplace_back(SkinCmdOf(Message.WParam), reinterpret_cast<const void*>(Message.LParam));
      // Returning here keeps the message from the base class, so the test sees what was sent
      // without any reaction of the control to it.
      return;
    }
    gui::TCustomControl::WndProc(Message);
  }
};

TEST_F(SkinManagerColors, TheHoveredControlHearsItCameAndWent) {
  auto* form = new gui::TForm(gui::Application);
  form->SetBounds(0, 0, 200, 100);
  auto* a = new THoverControl(form);
  auto* b = new THoverControl(form);
  a->SetParent(form);
  b->SetParent(form);
  form->Show();
  // A second manager shows that the hovered window belongs to each manager and is not shared
  // between them.
  TsSkinManager other;
  using THeard = std::vector<std::pair<int, const void*>>;
  // The steps build on each other: each starts from the hover the step before left, so their order
  // matters. A and B list what the two controls hear in that step alone. Moving from a to b, for
  // example, gives a one leave and b one enter, both from the same manager.
  const struct {
    const char* Step;
    TsSkinManager* By;
    THoverControl* Hovered;
    THeard A, B;
  } steps[] = {
      {"onto a", &manager, a, {{SMC_MOUSEENTER, &manager}}, {}},
      {"a again", &manager, a, {}, {}},
      {"a to b", &manager, b, {{SMC_MOUSELEAVE, &manager}}, {{SMC_MOUSEENTER, &manager}}},
      {"off every control", &manager, nullptr, {}, {{SMC_MOUSELEAVE, &manager}}},
      {"nothing again", &manager, nullptr, {}, {}},
      {"another manager keeps its own", &other, a, {{SMC_MOUSEENTER, &other}}, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    // Cleared before the change, so messages from earlier steps or from showing the form do not
    // count.
    a->Heard.clear();
    b->Heard.clear();
    // A null control becomes a null window, which means that nothing is hovered.
    s.By->SetHoveredControl(s.Hovered ? s.Hovered->Handle() : nullptr);
    EXPECT_EQ(a->Heard, s.A);
    EXPECT_EQ(b->Heard, s.B);
    EXPECT_EQ(s.By->HoveredWindow(), s.Hovered ? s.Hovered->Handle() : nullptr);
  }
  // The last step hovered a through the other manager; this one must still hold the null set two
  // steps earlier.
  EXPECT_EQ(manager.HoveredWindow(), nullptr);
}

}  // namespace
}  // namespace skin
