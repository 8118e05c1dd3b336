/*
 * Checks the system helpers against a platform whose modules, version and clock the tests can
 * replace. The glow decision is made while the module initializes, so a test first registers its
 * fake exports and then calls Start(), which tears the module down and initializes it again.
 * Modules, version and the glow flag are shared by the whole process, and the fixture's destructor
 * puts them back for the next test. The remaining tests compare font, animation, file search and
 * icon results with what the platform itself reports or with files they create in a temporary
 * folder.
 */
#include "graphics/SystemRoutines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "graphics/DwmBinding.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/kernel/SystemModules.h"

namespace graphics {
namespace {

using namespace win;

// A system that says it runs the process under WOW64, and a window manager with composition
// on or off.
struct FakeSystem {
  // Has to be set before Start(), because the answer is used during initialization.
  static inline BOOL compositionOn = FALSE;
  // The return value only says that the call worked; the answer itself goes through the pointer.
  static BOOL IsWow64(HANDLE, BOOL* wow64) {
    *wow64 = TRUE;
    return TRUE;
  }
  static HRESULT IsCompositionEnabled(BOOL* enabled) {
    *enabled = compositionOn;
    return S_OK;
  }
};

class SystemRoutines : public ::testing::Test {
protected:
  // The module and the DWM library are let go before the fake modules are removed, so nothing
  // stays bound to the fakes. A fake "kernel32" has replaced the real export table, which is
  // therefore registered again from the system list.
  ~SystemRoutines() override {
    SystemRoutinesModule.Finalize();
    ReleaseDwmLibrary();
    UnregisterModule("dwmapi");
    for (auto& [name, exports] : SystemModules())
      if (name == "kernel32") RegisterModule(name, exports);
    GlowDisabled = false;
    SetReportedVersion(kSystemMajorVersion, kSystemMinorVersion);
  }
  // The flag is cleared before initializing so that a true value left by an earlier start cannot
  // pass for a new decision.
  static void Start() {
    SystemRoutinesModule.Finalize();
    ReleaseDwmLibrary();
    GlowDisabled = false;
    SystemRoutinesModule.Initialize();
  }
};

TEST_F(SystemRoutines, GlowStaysOnForANativeProcess) {
  Start();
  EXPECT_FALSE(IsWow64());
  EXPECT_FALSE(GlowDisabled);
}

// The first start finds no composition, so WOW64 alone turns the glow off. The fake window manager
// counts only after a second start, which must then leave the flag false.
TEST_F(SystemRoutines, UnderWow64GlowIsOffUnlessCompositionIsOn) {
  RegisterModule("kernel32", {Export("IsWow64Process", &FakeSystem::IsWow64)});
  Start();
  EXPECT_TRUE(IsWow64());
  EXPECT_TRUE(GlowDisabled);

  RegisterModule("dwmapi", {Export("DwmIsCompositionEnabled", &FakeSystem::IsCompositionEnabled)});
  FakeSystem::compositionOn = TRUE;
  Start();
  EXPECT_FALSE(GlowDisabled);
}

// Replacing "kernel32" with an empty export table makes the lookup of IsWow64Process fail, which
// has to read as a native process and not as an error.
TEST_F(SystemRoutines, KernelWithoutTheQueryMeansNoWow64) {
  RegisterModule("kernel32", {});
  Start();
  EXPECT_FALSE(IsWow64());
  EXPECT_FALSE(GlowDisabled);
}

// The major version decides first and the minor counts only for major 5: 4.9 is too old despite
// its 9, while 6.0 passes despite its 0.
TEST_F(SystemRoutines, XPOrLaterFollowsTheReportedVersion) {
  const struct {
    DWORD major, minor;
    bool xp;
  } cases[] = {{5, 0, false}, {5, 1, true}, {4, 9, false}, {6, 0, true}, {6, 1, true}, {10, 0, true}};
  for (const auto& c : cases) {
    SetReportedVersion(c.major, c.minor);
    EXPECT_EQ(IsWindowsXPOrLater(), c.xp) << c.major << "." << c.minor;
  }
}

TEST_F(SystemRoutines, CaptionFontAndAnimation) {
  NONCLIENTMETRICSA metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(GetCaptionFontHeight(), metrics.lfCaptionFont.lfHeight);
  EXPECT_NE(GetCaptionFontHeight(), 0);
  HFONT font = CreateCaptionFont();
  ASSERT_NE(font, nullptr);
  LOGFONTA made{};
  // Reading the font back from its handle proves that the caption settings reached the created
  // object. The caller owns that handle and deletes it.
  ASSERT_NE(GetObjectA(font, sizeof made, &made), 0);
  EXPECT_EQ(made.lfHeight, metrics.lfCaptionFont.lfHeight);
  EXPECT_STREQ(made.lfFaceName, metrics.lfCaptionFont.lfFaceName);
  DeleteObject(font);

  // Trying the opposite value first and the original last covers both directions and leaves the
  // system setting as it was found.
  const bool was = GetSysAnimation();
  for (bool on : {!was, was}) {
    EXPECT_TRUE(SetSysAnimation(on));
    EXPECT_EQ(GetSysAnimation(), on);
  }
}

TEST_F(SystemRoutines, WaitProcessingLetsTimePassWithoutSpinningForever) {
  // Under a virtual clock, time only moves while the program waits: a wait that spun
  // until the tick count changed would never end.
  clock::SetVirtual(true);
  // The difference is unsigned, so it stays right even if the tick count wraps around during the
  // wait.
  const DWORD start = GetTickCount();
  WaitProcessing(50);
  EXPECT_GE(GetTickCount() - start, 50u);
  WaitProcessing(0);
  clock::SetVirtual(false);
}

TEST_F(SystemRoutines, FileSearchAndCacheInfo) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("g3a_search_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "b.ini") << "x";
  std::ofstream(folder / "A.ini") << "x";
  gui::TSearchRec rec;
  std::vector<std::string> names;
  // A result of 0 means that the record holds a match; anything else ends the search. The file
  // "b.ini" is created first, yet the names are expected in alphabetical order.
  for (int result = SearchFirst((folder / "*.ini").string(), gui::faAnyFile, rec); result == 0; result = SearchNext(rec))
    names.push_back(rec.Name);
  SearchClose(rec);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ini", "b.ini"}));
  EXPECT_NE(SearchFirst((folder / "*.none").string(), gui::faAnyFile, rec), 0);
  std::filesystem::remove_all(folder);

  // The position is stored as given, negative values included, while the magenta fill colour and
  // the ready flag are set by the helper.
  const TCacheInfo info = MakeCacheInfo(nullptr, 4, -2);
  EXPECT_EQ(info.Bmp, nullptr);
  EXPECT_EQ(info.X, 4);
  EXPECT_EQ(info.Y, -2);
  EXPECT_EQ(info.FillColor, gui::TColor(0xFF00FF));
  EXPECT_TRUE(info.Ready);
}

TEST_F(SystemRoutines, ShellIconsOfAFile) {
  const auto folder = std::filesystem::temp_directory_path() / ("g3a_icon_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "tool.exe").string();
  std::ofstream(file) << "x";
  const struct {
    UINT flags;
    int size;
  } cases[] = {{SHGFI_SMALLICON, 16}, {SHGFI_LARGEICON, 32}};
  for (const auto& c : cases) {
    const std::unique_ptr<gui::TIcon> icon = GetShellFileIcon(file, c.flags);
    ASSERT_NE(icon, nullptr) << c.size;
    EXPECT_TRUE(icon->HandleAllocated());
    SIZE extent{};
    ASSERT_TRUE(GetIconSize(icon->Handle(), &extent));
    EXPECT_EQ(extent.cx, c.size);
  }
  // A path without a file and an empty path give no icon at all, rather than a generic one.
  EXPECT_EQ(GetShellFileIcon((folder / "missing.exe").string(), SHGFI_SMALLICON), nullptr);
  EXPECT_EQ(GetShellFileIcon("", SHGFI_SMALLICON), nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace graphics
