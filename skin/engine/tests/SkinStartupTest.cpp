// The skinning library's start-up: its modules in order, the texts, the command message, the
// built-in shadows and what shut-down takes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/PNGGraphic.h"
#include "graphics/SkinShared.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/Format.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Atoms.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {
namespace {

// What the started modules have set up, one letter each: texts, theme binding, application
// icons, shadows, command message.
std::string SetUp() {
  std::string state;
  if (!SkinText(acs_Close).empty()) state += 'T';
  if (SetWindowThemeProc) state += 'H';
  if (AppIconSmall() && AppIconLarge()) state += 'I';
  if (BuiltInShadowActive() && BuiltInShadowInactive()) state += 'S';
  if (SM_ALPHACMD == 0xA100) state += 'C';
  return state;
}

std::vector<std::string> Log;

// A module that logs what the modules before it set up, when it starts and when it stops.
template <int N>
struct Probe {
  static void Start() { Log.push_back("start " + SetUp()); }
  static void Stop() { Log.push_back("stop " + SetUp()); }
  static constexpr const char* Names[] = {"", "Probe1", "Probe2", "Probe3", "Probe4", "Probe5"};
  static constexpr gui::TModule Module{Names[N], Start, Stop};
};

class SkinStartup : public gui::testing::HeadlessAppTest {
protected:
  ~SkinStartup() override { StopModules(); }
  // Stops every started module, then starts the forms again, which the fixture stands on.
  static void StopModules() {
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }
};

TEST_F(SkinStartup, ModulesStartInOrderOnceAndStopInReverse) {
  Log.clear();
  SM_ALPHACMD = 0;
  const gui::TModule modules[] = {SkinTextsModule,      Probe<1>::Module,  SkinUserTextsModule, SkinComCtlTextModule,
                                  ThemeBindingModule,   Probe<2>::Module,  SkinnedFormsModule,  Probe<3>::Module,
                                  SkinManagerModule,    Probe<4>::Module,  SkinCommandModule,   Probe<5>::Module};
  gui::InitializeModules(modules);
  graphics::TPNGGraphic* shadow = BuiltInShadowActive();
  gui::InitializeModules(modules);  // already started: nothing happens again
  EXPECT_EQ(BuiltInShadowActive(), shadow);
  StopModules();
  const std::vector<std::string> expected = {
      "start T",     "start TH",     "start THI",   "start THIS", "start THISC",
      // the command number stays what it is; every other step takes back what it made
      "stop THISC", "stop THISC", "stop THIC", "stop THC", "stop TC",
  };
  EXPECT_EQ(Log, expected);
}

TEST_F(SkinStartup, TheCommandNumberIsFixedWhateverRegisteringGave) {
  SM_ALPHACMD = 0;
  const gui::TModule modules[] = {SkinCommandModule};
  gui::InitializeModules(modules);
  EXPECT_EQ(SM_ALPHACMD, 0xA100u);
  // The name is registered all the same, under a number of the registered range.
  const win::UINT registered = win::RegisterWindowMessageA("SM_ALPHACMD");
  EXPECT_GE(registered, 0xC000u);
  EXPECT_NE(registered, SM_ALPHACMD);
}

TEST(SkinCommand, WParamPackingAndReading) {
  const struct {
    int command, flag;
    win::WPARAM packed;
    bool flagSet;
  } cases[] = {
      {SMC_NEWSKIN, 0, 0x00010000, false},      {SMC_SETUPDATING, 1, 0x00080001, true},
      {SMC_SETUPDATING, 2, 0x00080002, false},  {SMC_PARENTBGCHANGED, 1, 0x00140001, true},
      {SMC_GETCLIENTOFFSET, 0, 0x003D0000, false}, {SMC_SETURGENT, 0x10001, 0x00090001, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(MakeSkinCmdWParam(c.command, c.flag), c.packed);
    EXPECT_EQ(SkinCmdOf(c.packed), c.command);
    EXPECT_EQ(SkinCmdFlagSet(c.packed), c.flagSet);
  }
  // Receivers read the unsigned high word whatever lies above it.
  EXPECT_EQ(SkinCmdOf(win::WPARAM(0xFFFFFFFF00220000ull)), 0x22);
  EXPECT_EQ(SkinCmdOf(0xFFFF0000), 0xFFFF);
}

TEST_F(SkinStartup, TextsByIdentifierUntilShutDown) {
  const gui::TModule modules[] = {SkinTextsModule};
  gui::InitializeModules(modules);
  const struct {
    int id;
    const char* text;
  } used[] = {
      {acs_Restore, "Restore"},
      {acs_Move, "Move"},
      {acs_Size, "Size"},
      {acs_Minimize, "Minimize"},
      {acs_Maximize, "Maximize"},
      {acs_Close, "Close"},
      {acs_AvailSkins, "Available skins"},
      {acs_InternalSkin, "(internal)"},
      {acs_FrameAdapterError, "TsFrameAdapter adapter must be placed on the handled frame"},
      // a sample of the dialogs' and editors' texts, trailing blanks included
      {58992, "OK"},
      {58990, "&Help"},
      {58961, "Listbox (%s) style must be virtual in order to set Count"},
      {58952, "Decimal - "},
      {58930, "Color"},
      {58924, "Preview of the future hint window"},
      {58910, "Create"},
  };
  for (const auto& u : used) EXPECT_EQ(SkinText(u.id), u.text) << u.id;
  EXPECT_EQ(SkinTextIds().size(), 53u);
  for (int id : SkinTextIds()) EXPECT_FALSE(SkinText(id).empty()) << id;
  EXPECT_EQ(SkinText(58923), "");  // not one of the library's
  EXPECT_EQ(RootText, "Root :");
  EXPECT_EQ(DefaultArrowLength, win::GetSystemMetrics(win::SM_CXHSCROLL));
  EXPECT_EQ(graphics::EmptyCacheInfo.X, -99);
  EXPECT_EQ(graphics::EmptyCacheInfo.FillColor, 0);
  EXPECT_FALSE(graphics::EmptyCacheInfo.Ready);
  StopModules();
  EXPECT_EQ(SkinText(acs_Close), "");
  EXPECT_EQ(RootText, "");
}

TEST_F(SkinStartup, FourDigitYearFollowsTheShortDateFormat) {
  const std::string saved = gui::FormatSettings.ShortDateFormat;
  const struct {
    const char* format;
    bool fourDigits;
  } cases[] = {{"yyyy-mm-dd", true}, {"dd.MM.YYYY", true}, {"m/d/yYyY", true}, {"dd/mm/yy", false}, {"yyy d", false}};
  const gui::TModule modules[] = {SkinUserTextsModule};
  for (const auto& c : cases) {
    gui::FormatSettings.ShortDateFormat = c.format;
    gui::InitializeModules(modules);
    EXPECT_EQ(FourDigitYear, c.fourDigits) << c.format;
    StopModules();
  }
  gui::FormatSettings.ShortDateFormat = saved;
  // The system's libraries here carry no string tables: their texts stay empty.
  EXPECT_EQ(User32Text905, "");
  EXPECT_EQ(ComCtl32Text4163, "");
}

// Whether the picture is 32-bit with some pixels neither clear nor opaque, and some clear.
bool HasSoftAlpha(graphics::TPNGGraphic& picture) {
  if (picture.PixelFormat() != gui::pf32bit) return false;
  bool partial = false, clear = false;
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(picture.ScanLine(y));
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t alpha = row[4 * x + 3];
      partial |= alpha > 0 && alpha < 255;
      clear |= alpha == 0;
    }
  }
  return partial && clear;
}

TEST_F(SkinStartup, BuiltInShadowsAreSoftEdgedAndTheInactiveOneLighter) {
  const gui::TModule modules[] = {SkinManagerModule};
  gui::InitializeModules(modules);
  graphics::TPNGGraphic* shadows[] = {BuiltInShadowActive(), BuiltInShadowInactive()};
  int middle[2] = {};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(shadows[i], nullptr) << i;
    EXPECT_TRUE(HasSoftAlpha(*shadows[i])) << i;
    const auto* row = static_cast<const uint8_t*>(shadows[i]->ScanLine(shadows[i]->Height() / 2));
    middle[i] = row[4 * (shadows[i]->Width() / 2) + 3];
  }
  EXPECT_GT(middle[0], middle[1]);
  EXPECT_TRUE(IsNTPlatform);
  StopModules();
  EXPECT_EQ(BuiltInShadowActive(), nullptr);
  EXPECT_EQ(BuiltInShadowInactive(), nullptr);
}

// The first bytes of the shipped shadow, cut inside its image data.
std::vector<unsigned char> TruncatedShadow() {
  const gui::HRSRC found = gui::FindResource(gui::HInstance, "acSHDA", gui::RT_RCDATA);
  const auto* bytes = static_cast<const unsigned char*>(gui::LoadResource(gui::HInstance, found));
  const uint32_t size = gui::SizeofResource(gui::HInstance, found);
  return std::vector<unsigned char>(bytes, bytes + (size > 60 ? 60 : size));
}

TEST_F(SkinStartup, AMissingOrBrokenShadowLeavesItEmptyAndStartUpGoesOn) {
  static const std::vector<unsigned char> truncated = TruncatedShadow();
  static const unsigned char notPng[] = "GIF89a not a picture at all";
  static const gui::TResourceEntry entries[] = {
      {gui::RT_RCDATA, "acSHDA", truncated.data(), truncated.data() + truncated.size()},
      {gui::RT_RCDATA, "acSHDI", notPng, notPng + sizeof notPng},
      {gui::RT_RCDATA, "Empty", notPng, notPng},
  };
  static const gui::TResourceModule broken{"BrokenShadows", entries, std::size(entries)};
  const win::HINSTANCE module = gui::RegisterResourceModule(broken);
  for (const char* name : {"acSHDA", "acSHDI", "Empty", "Missing"}) EXPECT_EQ(LoadShadowPicture(module, name), nullptr) << name;
  EXPECT_NE(LoadShadowPicture(gui::HInstance, "acSHDI"), nullptr);
}

}  // namespace
}  // namespace skin
