// The skinning library's own item-list routines, its folder object, and the module that makes
// the desktop folder object and the wrapped system small-icon list at start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "graphics/AlphaImageList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/shell/SystemIcons.h"
#include "platform/win/user/controls/ImageList.h"
#include "skin/engine/ShellIdLists.h"
#include "skin/engine/SkinShellFolder.h"
#include "skin/engine/tests/EmptiedSystemIcons.h"

namespace skin {
namespace {

// A list of items with these byte counts (each filled with its own index), terminated.
std::vector<win::BYTE> ListBytes(std::initializer_list<uint16_t> Counts) {
  // Each item is a two-byte count, low byte first, then count - 2 filler bytes, so a count
  // includes its own two bytes: {3, 9} gives 3 + 9 + 2 = 14 bytes with the terminator.
  std::vector<win::BYTE> bytes;
  win::BYTE fill = 1;
  for (uint16_t count : Counts) {
    bytes.push_back(win::BYTE(count & 0xFF));
    bytes.push_back(win::BYTE(count >> 8));
    // The subtraction is unsigned, so counts must be 2 or more; 2 itself makes an item without a
    // body.
    bytes.insert(bytes.end(), count - 2u, fill++);
  }
  // A zero count ends the list, so even an empty set of counts yields two bytes.
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// The result borrows the vector's storage: it holds only while the vector lives unchanged, and it
// must not be given to FreeIdList.
win::LPCITEMIDLIST AsList(const std::vector<win::BYTE>& Bytes) {
  return reinterpret_cast<win::LPCITEMIDLIST>(Bytes.data());
}

// Takes as many bytes as IdListSize measures, terminator included, so comparisons made with it
// also rest on that function. A null list gives an empty vector.
std::vector<win::BYTE> BytesOf(win::LPCITEMIDLIST List) {
  const auto* bytes = reinterpret_cast<const win::BYTE*>(List);
  return std::vector<win::BYTE>(bytes, bytes + IdListSize(List));
}

// A list made here, freed through the shell allocator when it goes.
struct TOwnedList {
  win::LPITEMIDLIST List;
  // Copying this struct would free the same list twice, so it stays a local variable built in
  // place.
  ~TOwnedList() { FreeIdList(List); }
};

// The count 300 is 0x12C, so its case passes only if the high byte is read as well. Three items of
// 2 give 2 + 2 + 2 + 2 = 8.
TEST(ShellIdLists, SizesCountEveryItemAndTheTerminator) {
  const struct {
    std::initializer_list<uint16_t> counts;
    size_t size;
  } cases[] = {{{}, 2}, {{3}, 5}, {{3, 9}, 14}, {{2, 2, 2}, 8}, {{300}, 302}};
  for (const auto& c : cases) {
    const std::vector<win::BYTE> list = ListBytes(c.counts);
    EXPECT_EQ(IdListSize(AsList(list)), c.size) << c.size;
    EXPECT_EQ(IdListSize(AsList(list)), list.size());
  }
  // Null measures 0, unlike the empty list, which measures 2 for its terminator.
  EXPECT_EQ(IdListSize(nullptr), 0u);
}

// Items of 3, 6 and 4 bytes start at offsets 0, 3 and 9, with the terminator at 13. The odd first
// count puts the second item's count at an odd offset, where it must still be read correctly.
TEST(ShellIdLists, NextItemLiesItsCountFurtherEvenAtAnOddAddress) {
  const std::vector<win::BYTE> list = ListBytes({3, 6, 4});
  const auto* start = reinterpret_cast<const win::BYTE*>(list.data());
  const win::LPCITEMIDLIST second = NextIdListItem(AsList(list));
  EXPECT_EQ(reinterpret_cast<const win::BYTE*>(second), start + 3);
  EXPECT_EQ(win::ItemSize(second), 6);
  const win::LPCITEMIDLIST third = NextIdListItem(second);
  EXPECT_EQ(reinterpret_cast<const win::BYTE*>(third), start + 9);
  EXPECT_EQ(win::ItemSize(NextIdListItem(third)), 0) << "the terminator";
}

TEST(ShellIdLists, AllocatedListsAreZeroedAndComeFromTheShellAllocator) {
  TOwnedList made{ShellAllocIdList(40)};
  ASSERT_NE(made.List, nullptr);
  const auto* bytes = reinterpret_cast<const win::BYTE*>(made.List);
  EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + 40), std::vector<win::BYTE>(40, 0));
  // SHGetMalloc hands out a reference that has to be released. Asking this allocator for the
  // block's size ties the list to it, which matters because FreeIdList gives lists back to the
  // shell.
  win::IMalloc* allocator = nullptr;
  ASSERT_EQ(win::SHGetMalloc(&allocator), win::S_OK);
  EXPECT_EQ(allocator->GetSize(made.List), 40u);
  allocator->Release();
}

TEST(ShellIdLists, CopiesAndJoinsKeepEveryItemAndOneTerminator) {
  const std::vector<win::BYTE> a = ListBytes({4, 7}), b = ListBytes({5}), empty = ListBytes({});
  // The expected join drops A's two terminator bytes and keeps B's: 13 - 2 + 7 = 18 bytes.
  std::vector<win::BYTE> ab(a.begin(), a.end() - 2);
  ab.insert(ab.end(), b.begin(), b.end());
  const struct {
    const char* name;
    win::LPCITEMIDLIST first, second;
    std::vector<win::BYTE> joined;
  } cases[] = {
      {"A + B", AsList(a), AsList(b), ab},
      {"nil + B", nullptr, AsList(b), b},
      {"A + nil", AsList(a), nullptr, a},
      {"A + empty", AsList(a), AsList(empty), a},
      {"empty + B", AsList(empty), AsList(b), b},
      {"empty + empty", AsList(empty), AsList(empty), empty},
  };
  for (const auto& c : cases) {
    TOwnedList joined{JoinIdLists(c.first, c.second)};
    ASSERT_NE(joined.List, nullptr) << c.name;
    EXPECT_EQ(BytesOf(joined.List), c.joined) << c.name;
    // One of two terminators goes, hence the 2 taken off. Null has no terminator to drop, so the
    // sum would be wrong there: nil + B would come to 0 + 7 - 2 = 5 instead of 7.
    if (c.first && c.second) {
      EXPECT_EQ(IdListSize(joined.List), IdListSize(c.first) + IdListSize(c.second) - 2) << c.name;
    }
  }
  // Null comes back only when both sides are null; two empty lists above still give an allocated
  // terminator.
  EXPECT_EQ(JoinIdLists(nullptr, nullptr), nullptr);

  TOwnedList copy{CopyIdList(AsList(a))};
  ASSERT_NE(copy.List, nullptr);
  // The copy needs memory of its own, since it is freed separately from the vector it was made
  // from.
  EXPECT_NE(static_cast<const void*>(copy.List), static_cast<const void*>(a.data()));
  EXPECT_EQ(BytesOf(copy.List), a);
  EXPECT_EQ(CopyIdList(nullptr), nullptr);
}

// The reference count of a COM object, read by adding one and taking it back.
win::ULONG References(win::IUnknown* Object) {
  // Release returns the count that is left, which equals the count before the AddRef. The object
  // must not be null.
  Object->AddRef();
  return Object->Release();
}

class ShellFolderModuleTest : public gui::testing::HeadlessAppTest {
protected:
  ~ShellFolderModuleTest() override {
    // Shuts down whatever the test left started, even when an assertion ended it early, and then
    // starts the forms module again for the tests that follow.
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }
  static void Start() {
    const gui::TModule modules[] = {ShellFolderModule};
    gui::InitializeModules(modules);
  }
  // Every image of List drawn without background, row after row of its pixels.
  static std::vector<uint32_t> Pixels(win::HIMAGELIST List) {
    std::vector<uint32_t> pixels;
    gui::TBitmap image;
    image.SetPixelFormat(gui::pf32bit);
    image.SetSize(16, 16);
    for (int i = 0; i < win::ImageList_GetImageCount(List); ++i) {
      // Transparent pixels are not written when an image is drawn without background, so the
      // buffer gets a known fill first; otherwise the previous image would show through. Row 15
      // has the lowest address, so 16 * 16 * 4 = 1024 bytes from there cover the whole bitmap.
      std::memset(image.ScanLine(15), 0x5A, size_t(16 * 16 * 4));  // rows lie bottom-up
      win::ImageList_DrawEx(List, i, image.Canvas()->Handle(), 0, 0, 0, 0, win::CLR_NONE, win::CLR_NONE,
                            win::ILD_NORMAL);
      for (int y = 0; y < 16; ++y) {
        const auto* row = static_cast<const uint32_t*>(image.ScanLine(y));
        pixels.insert(pixels.end(), row, row + 16);
      }
    }
    return pixels;
  }
};

TEST_F(ShellFolderModuleTest, StartUpMakesTheDesktopObjectIconsLockAndOleAndShutdownTakesThemBack) {
  const win::HIMAGELIST system = win::SystemImageList(true);
  const int images = win::ImageList_GetImageCount(system);
  ASSERT_GT(images, 0);
  // The pixels, image count and OLE count are recorded before the start, because the checks after
  // the shutdown compare with them.
  const std::vector<uint32_t> before = Pixels(system);
  const win::ULONG ole = win::OleInitializeCount();

  Start();
  ASSERT_NE(DesktopFolderObject, nullptr);
  EXPECT_EQ(DesktopFolderObject->Parent(), nullptr);
  EXPECT_EQ(DesktopFolderObject->Level(), 0);
  EXPECT_NE(DesktopFolderObject->ShellFolder(), nullptr);
  EXPECT_EQ(IdListSize(DesktopFolderObject->RelativeIdList()), 2u) << "the desktop is the empty list";
  EXPECT_EQ(IdListSize(DesktopFolderObject->AbsoluteIdList()), 2u);
  ASSERT_NE(SystemSmallImages, nullptr);
  EXPECT_EQ(SystemSmallImageList, system);
  EXPECT_EQ(SystemSmallImages->Handle(), system);
  // The handle belongs to the system, so the wrapper must share it and not own it; the checks
  // after the shutdown depend on this.
  EXPECT_TRUE(SystemSmallImages->ShareImages());
  EXPECT_EQ(SystemSmallImages->Count(), images);
  EXPECT_EQ(SystemSmallImages->Width(), 16);
  EXPECT_EQ(SystemSmallImages->BkColor(), gui::clNone);
  EXPECT_EQ(win::ImageList_GetBkColor(system), win::CLR_NONE);
  EXPECT_NE(ShellFolderLock.Lock, nullptr);
  // Counted relative to the earlier value, since OLE may already be initialised by others. The
  // shutdown has to give back exactly this one.
  EXPECT_EQ(win::OleInitializeCount(), ole + 1);

  gui::FinalizeModules();
  EXPECT_EQ(DesktopFolderObject, nullptr);
  EXPECT_EQ(SystemSmallImages, nullptr);
  EXPECT_EQ(SystemSmallImageList, nullptr);
  EXPECT_EQ(ShellFolderLock.Lock, nullptr);
  EXPECT_EQ(win::OleInitializeCount(), ole);
  // The system's list outlives the wrapper, with its images as they were.
  EXPECT_EQ(win::ImageList_GetImageCount(system), images);
  EXPECT_EQ(Pixels(system), before);

  Start();  // a second start after a shutdown makes everything anew
  EXPECT_NE(DesktopFolderObject, nullptr);
  EXPECT_NE(SystemSmallImages, nullptr);
}

TEST_F(ShellFolderModuleTest, AnEmptySystemListIsWrappedAsItIs) {
  // Has to be in place before Start, because the module picks up the system list while starting.
  // It stays until the end of the test, so the shutdown also meets the empty list.
  testing::TEmptiedSystemIcons emptied;
  Start();
  ASSERT_NE(SystemSmallImages, nullptr);
  EXPECT_EQ(SystemSmallImages->Count(), 0);
  gui::TBitmap target;
  target.SetSize(20, 20);
  SystemSmallImages->Draw(target.Canvas(), 0, 0, 0);  // no image 0: nothing is drawn
  EXPECT_NE(DesktopFolderObject, nullptr);
  gui::FinalizeModules();
  EXPECT_EQ(SystemSmallImages, nullptr);
}

TEST_F(ShellFolderModuleTest, FoldersChainBelowTheDesktopAndOwnOnlyTheirOwnLists) {
  Start();
  const win::ComPtr<win::IShellFolder> desktop = GetDesktopShellFolder();
  ASSERT_TRUE(desktop);
  // Others may hold the desktop folder too, so later checks compare with this value and not with a
  // fixed number.
  const win::ULONG held = References(desktop.Get());
  const std::vector<win::BYTE> homeItem = ListBytes({6}), subItem = ListBytes({9, 4});
  {
    // A null parent stands for the desktop object, so the module must have been started first. The
    // list is copied, while the shell folder is shared by reference.
    TacShellFolder top(nullptr, desktop.Get(), AsList(homeItem));
    EXPECT_EQ(References(desktop.Get()), held + 1) << "the folder keeps one reference of its own";
    EXPECT_EQ(top.Parent(), DesktopFolderObject);
    // The desktop and the folders directly below it are both at level 0; counting starts one step
    // further down, so below is 1 and deeper is 2.
    EXPECT_EQ(top.Level(), 0);
    EXPECT_EQ(BytesOf(top.RelativeIdList()), homeItem);
    EXPECT_NE(static_cast<const void*>(top.RelativeIdList()), static_cast<const void*>(homeItem.data()));
    EXPECT_EQ(BytesOf(top.AbsoluteIdList()), homeItem) << "the desktop's list adds nothing";
    EXPECT_EQ(top.Strings()->Count(), 0);
    {
      TacShellFolder below(&top, desktop.Get(), AsList(subItem));
      EXPECT_EQ(below.Parent(), &top);
      EXPECT_EQ(below.Level(), 1);
      // Absolute lists join along the chain of parents: 8 - 2 + 15 = 21 bytes here, and 21 + 8 - 2
      // = 27 for deeper.
      std::vector<win::BYTE> joined(homeItem.begin(), homeItem.end() - 2);
      joined.insert(joined.end(), subItem.begin(), subItem.end());
      EXPECT_EQ(BytesOf(below.AbsoluteIdList()), joined);
      TacShellFolder deeper(&below, desktop.Get(), AsList(homeItem));
      EXPECT_EQ(deeper.Level(), 2);
      EXPECT_EQ(IdListSize(deeper.AbsoluteIdList()), joined.size() + homeItem.size() - 2);
      TacShellFolder direct(DesktopFolderObject, desktop.Get(), AsList(homeItem));
      // Naming the desktop object as parent gives the same level as passing null.
      EXPECT_EQ(direct.Level(), 0);
    }
    // The children are gone; their parent and the desktop object are whole.
    EXPECT_EQ(BytesOf(top.AbsoluteIdList()), homeItem);
    EXPECT_EQ(IdListSize(DesktopFolderObject->AbsoluteIdList()), 2u);
    // Back to one extra reference: the three inner folders have each released theirs, and only top
    // still holds one.
    EXPECT_EQ(References(desktop.Get()), held + 1);
  }
  EXPECT_EQ(References(desktop.Get()), held);
  // The caller receives a list of its own and has to free it, hence the owner struct.
  TOwnedList desktopList{GetDesktopIdList()};
  EXPECT_EQ(IdListSize(desktopList.List), 2u);
}

}  // namespace
}  // namespace skin
