// The library's start-up and shut-down, and the version information they read.
#include <gtest/gtest.h>

#include "listview/Startup.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/kernel/FileVersion.h"
#include "platform/win/user/Clipboard.h"

namespace lv::testing {
namespace {

// The constructor runs the module's initialisation, and GoogleTest builds a new fixture for each
// test, so the initialisation runs again before every test here and must stand being repeated in
// one process.
class StartupTest : public ListviewTest {
protected:
  StartupTest() {
    const gui::TModule modules[] = {BriskListviewModule};
    gui::InitializeModules(modules);
  }
};

TEST_F(StartupTest, RegistersTheClassesTheFormatTheCursorAndReadsTheVersion) {
  const struct {
    const char* name;
    gui::TClass family;
  } classes[] = {
      {"TBriskGroup", TBriskGroup::StaticClass()},       {"TBriskGroupVirtual", TBriskGroup::StaticClass()},
      {"TBriskGroupInterfaced", TBriskGroup::StaticClass()}, {"TBriskGroupStored", TBriskGroup::StaticClass()},
      {"TBriskGroupTaskPanel", TBriskGroup::StaticClass()}, {"TBriskItem", TBriskItem::StaticClass()},
      {"TBriskItemVirtual", TBriskItem::StaticClass()},   {"TBriskItemInterfaced", TBriskItem::StaticClass()},
      {"TBriskItemStored", TBriskItem::StaticClass()},    {"TBriskColumn", TBriskColumn::StaticClass()},
      {"TBriskColumnVirtual", TBriskColumn::StaticClass()}, {"TBriskColumnInterfaced", TBriskColumn::StaticClass()},
      {"TBriskColumnStored", TBriskColumn::StaticClass()},
  };
  // Each name must resolve to a class that reports that same name and descends from its family's
  // base, so a name registered for the wrong family fails here. The ASSERT ends the test before a
  // null class can be dereferenced.
  for (const auto& c : classes) {
    gui::TClass found = gui::GetClass(c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->ClassName(), c.name);
    EXPECT_TRUE(found->InheritsFrom(c.family)) << c.name;
  }
  char name[64] = {};
  ASSERT_NE(HeaderClipboardFormat, 0);
  // The call returns the number of characters copied and zero on failure, so a positive result
  // shows that the number stands for a registered format whose name can be read back.
  ASSERT_GT(win::GetClipboardFormatNameA(HeaderClipboardFormat, name, sizeof name), 0);
  EXPECT_STREQ(name, "BriskListview.Header");
  EXPECT_NE(gui::Screen->Cursors(crVHeaderSplit), gui::Screen->Cursors(gui::crDefault));
  // The high word holds the major version and the low word the minor one, so 0x00060000 is 6.0,
  // the same value the FileVersion test reads from the common controls.
  EXPECT_EQ(ComCtlVersion, 0x00060000u);
  EXPECT_NE(AlphaBlender, nullptr);
}

// The OLE count is compared with its value on entry, because the fixture has already initialised
// the library. Initialising again at the end brings back the blender and the count, so the library
// is not left shut down.
TEST_F(StartupTest, ShutDownFreesTheBlenderAndBalancesOle) {
  const win::ULONG ole = win::OleInitializeCount();
  FinalizeBriskListview();
  EXPECT_EQ(AlphaBlender, nullptr);
  EXPECT_EQ(win::OleInitializeCount(), ole - 1);
  InitializeBriskListview();
  EXPECT_NE(AlphaBlender, nullptr);
  EXPECT_EQ(win::OleInitializeCount(), ole);
}

TEST(FileVersion, OnlyTheCommonControlsHaveOne) {
  // A nonzero start value shows that the size query itself writes zero into the handle.
  win::DWORD handle = 7;
  const win::DWORD size = win::GetFileVersionInfoSizeA("COMCTL32.DLL", &handle);
  ASSERT_GE(size, sizeof(win::VS_FIXEDFILEINFO));
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  // The size was asked for in capitals and the data in lower case, so the file name must match
  // without regard to case.
  ASSERT_TRUE(win::GetFileVersionInfoA("comctl32.dll", handle, size, block.data()));
  void* info = nullptr;
  win::UINT length = 0;
  // The C++ literal is a single backslash, the root block, which holds the VS_FIXEDFILEINFO.
  ASSERT_TRUE(win::VerQueryValueA(block.data(), "\\", &info, &length));
  EXPECT_EQ(static_cast<win::VS_FIXEDFILEINFO*>(info)->dwSignature, win::VS_FFI_SIGNATURE);
  EXPECT_EQ(static_cast<win::VS_FIXEDFILEINFO*>(info)->dwFileVersionMS, 0x00060000u);
  EXPECT_FALSE(win::VerQueryValueA(block.data(), "\\StringFileInfo", &info, &length));
  for (const char* other : {"shell32.dll", "comctl32", ""}) {
    EXPECT_EQ(win::GetFileVersionInfoSizeA(other, &handle), 0u) << other;
    EXPECT_FALSE(win::GetFileVersionInfoA(other, 0, size, block.data())) << other;
  }
  // Four bytes cannot hold the block, so the call must fail instead of filling part of it.
  EXPECT_FALSE(win::GetFileVersionInfoA("comctl32.dll", 0, 4, block.data()));
}

}  // namespace
}  // namespace lv::testing
