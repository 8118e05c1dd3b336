// Shell item icons: system image list indexes, delivered indexes, overlays, the stock indexes
// and the thumbnail request record, on a temporary tree and with folders that tell icons
// themselves.
#include <filesystem>
#include <memory>

#include "platform/win/shell/SystemIcons.h"
#include "shell/PlatformFunctions.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

using ShellItemIconsTest = testing::ShellUserTest;

// The icon and overlay interfaces a folder may offer, with fixed answers; a negative answer
// makes the call fail. Counts how often each is asked for.
class IconAnswers : public ComObject<IShellIcon, IShellIconOverlay> {
public:
  int Closed = 0, Open = 0, Overlay = -1, OverlayIcon = -1;
  HRESULT GetIconOf(PCUITEMID_CHILD, UINT flags, int* index) override {
    *index = (flags & GIL_OPENICON) ? Open : Closed;
    return *index < 0 ? E_FAIL : S_OK;
  }
  HRESULT GetOverlayIndex(PCUITEMID_CHILD, int* index) override {
    *index = Overlay;
    return Overlay < 0 ? E_FAIL : S_OK;
  }
  HRESULT GetOverlayIconIndex(PCUITEMID_CHILD, int* index) override {
    *index = OverlayIcon;
    return OverlayIcon < 0 ? E_FAIL : S_OK;
  }
};

// A folder that hands out Answers for the icon interfaces (when set) and counts the requests.
class IconTellingFolder : public testing::CountingFolder {
public:
  using CountingFolder::CountingFolder;
  ComPtr<IconAnswers> Answers;
  int IconQueries = 0, OverlayQueries = 0;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    const bool icon = riid == IShellIcon::iid, overlay = riid == IShellIconOverlay::iid;
    IconQueries += icon;
    OverlayQueries += overlay;
    if ((icon || overlay) && !Answers) return *object = nullptr, E_NOINTERFACE;
    return icon || overlay ? Answers->QueryInterface(riid, object) : CountingFolder::QueryInterface(riid, object);
  }
};

// Puts an icon folder where `ns` keeps its own folder; Answers nil means a folder without
// the interfaces.
ComPtr<IconTellingFolder> IconFolderOf(TNamespace* ns, ComPtr<IconAnswers> answers) {
  ComPtr<IconTellingFolder> fake(new IconTellingFolder(ns->ShellFolderIntf()));
  fake->Answers = std::move(answers);
  TNamespaceAccess::SetShellFolder(ns, fake.Get());
  return fake;
}

int FileInfoIndex(TNamespace* ns, UINT extra) {
  SHFILEINFOW info{};
  SHGetFileInfoW(reinterpret_cast<const WCHAR*>(ns->AbsolutePIDL()), 0, &info, sizeof info,
                 SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SHELLICONSIZE | extra);
  return info.iIcon;
}

TEST_F(ShellItemIconsTest, IndexesAreTheShellsOwn) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/a.txt", "x");
  Tree.Write("d/b.png", "x");
  Tree.Write("d/c.zyxwv", "x");
  for (const char* name : {"d", "d/a.txt", "d/b.png", "d/c.zyxwv"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<TNamespace> ns(Item(Tree / name));
    EXPECT_EQ(ns->IconIndex(false, 0, false), FileInfoIndex(ns.get(), SHGFI_SMALLICON));
    EXPECT_EQ(ns->IconIndex(false, 1, true), FileInfoIndex(ns.get(), SHGFI_LARGEICON));
    EXPECT_EQ(ns->DeliveredIconIndex(), ns->IconIndex(false, 0, false));
    const int open = FileInfoIndex(ns.get(), SHGFI_SMALLICON | SHGFI_OPENICON);
    EXPECT_EQ(ns->IconIndex(true, 0, false), open ? open : ns->IconIndex(false, 0, false));
  }
  std::unique_ptr<TNamespace> folder(Item(Tree / "d"));
  EXPECT_EQ(folder->IconIndex(false, 0, false), IconFolder);
  EXPECT_EQ(folder->IconIndex(true, 0, false), IconFolderOpen);
  EXPECT_EQ(std::unique_ptr<TNamespace>(Item(Tree / "d/b.png"))->IconIndex(false, 0, false), IconImage);
}

TEST_F(ShellItemIconsTest, AFolderThatTellsIconsIsAskedFirst) {
  fs::create_directories(Tree / "d/sub");
  std::unique_ptr<TNamespace> sub(Item(Tree / "d/sub"));
  ComPtr<IconAnswers> answers(new IconAnswers);
  answers->Closed = 7;
  answers->Open = 0;  // no open look of its own: the closed one shows
  ComPtr<IconTellingFolder> parent = IconFolderOf(sub->ParentNamespace(), answers);
  EXPECT_EQ(sub->IconIndex(false, 0, false), 7);
  EXPECT_EQ(sub->IconIndex(true, 0, false), 7);
  EXPECT_EQ(parent->IconQueries, 1);  // the interface is kept

  // Cached until forced.
  answers->Closed = 8;
  answers->Open = 9;
  EXPECT_EQ(sub->IconIndex(false, 0, false), 7);
  EXPECT_EQ(sub->IconIndex(true, 0, true), 9);
  EXPECT_EQ(sub->DeliveredIconIndex(), 7);  // the open state never changes it

  // A failing call falls back to the shell's file information.
  answers->Closed = -1;
  EXPECT_EQ(sub->IconIndex(false, 0, true), IconFolder);

  // In the control panel the open state is the closed one.
  answers->Closed = 5;
  TNamespace* controlPanel = SpecialFolderControlPanel;
  SpecialFolderControlPanel = sub->ParentNamespace();
  EXPECT_EQ(sub->IconIndex(true, 0, true), 5);
  SpecialFolderControlPanel = controlPanel;
}

TEST_F(ShellItemIconsTest, DeliveredIndexesStandUntilForced) {
  Tree.Write("f.txt", "x");
  std::unique_ptr<TNamespace> ns(Item(Tree / "f.txt"));
  ns->SetIconRequestPending(true);
  ns->SetImageIndexes(99, 3, true);
  EXPECT_TRUE(ns->ImageIndexesReady());
  EXPECT_FALSE(ns->IconRequestPending());
  EXPECT_TRUE(ns->ThreadIconFlag());
  EXPECT_EQ(ns->IconIndex(false, 0, false), 99);
  EXPECT_EQ(ns->OverlayIndex(), 3);
  ns->FlushCache();  // the delivered index stays in the record, no longer marked valid
  EXPECT_EQ(ns->ShellCache().Data.IconIndex, 99);
  EXPECT_EQ(ns->ShellCache().CacheValid, 0u);

  EXPECT_EQ(ns->IconIndex(false, 0, true), IconText);
  EXPECT_EQ(ns->DeliveredIconIndex(), IconText);

  // A refresh asks again; the thread flag stays.
  ns->SetImageIndexes(42, -1, false);
  ns->SetIconRequestPending(true);
  ns->InvalidateNamespace(true);
  EXPECT_FALSE(ns->ImageIndexesReady());
  EXPECT_FALSE(ns->IconRequestPending());
  EXPECT_TRUE(ns->ThreadIconFlag());
}

TEST_F(ShellItemIconsTest, OverlaysComeFromTheParentFolder) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/f", "x");
  fs::create_symlink("f", Tree / "d/link");
  ComPtr<IconAnswers> answers(new IconAnswers);
  struct Case {
    const char* name;
    int overlay, overlayIcon;
    bool reparseSwitch;
    int expectOverlay, expectOverlayIcon;
  } cases[] = {
      {"f", 2, 5, false, 2, 5},
      {"f", -1, -1, false, -1, -1},
      {"link", -1, -1, false, -1, -1},
      {"link", -1, -1, true, 4, -1},  // a reparse point, with the switch on
      {"f", -1, -1, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.reparseSwitch ? " switch on" : ""));
    answers->Overlay = c.overlay;
    answers->OverlayIcon = c.overlayIcon;
    ReparseOverlayEnabled = c.reparseSwitch;
    std::unique_ptr<TNamespace> ns(Item(Tree / "d/" + c.name));
    IconFolderOf(ns->ParentNamespace(), answers);
    EXPECT_EQ(ns->OverlayIndex(), c.expectOverlay);
    EXPECT_EQ(ns->OverlayIconIndex(), c.expectOverlayIcon);
  }
  ReparseOverlayEnabled = false;
}

TEST_F(ShellItemIconsTest, AFolderWithoutOverlaysIsNotAskedAgain) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/f", "x");
  std::unique_ptr<TNamespace> dir(Item(Tree / "d"));
  ComPtr<IconTellingFolder> folder = IconFolderOf(dir.get(), nullptr);
  TNamespace f(dir->ParseDisplayName(Wide(Tree / "d/f")), nullptr);
  // Made below the given parent, the item keeps that parent through a refresh.
  TNamespace item(GlobalPIDLManager->DuplicatePIDL(f.RelativePIDL()), dir.get());
  EXPECT_EQ(item.OverlayIndex(), -1);
  const int asked = folder->OverlayQueries;
  EXPECT_GE(asked, 1);
  item.InvalidateNamespace(true);
  EXPECT_EQ(item.OverlayIndex(), -1);
  EXPECT_EQ(item.OverlayIconIndex(), -1);
  EXPECT_EQ(folder->OverlayQueries, asked);
}

TEST_F(ShellItemIconsTest, StockIndexesNeedNoItem) {
  const struct {
    uint8_t kind;
    int index;
  } cases[] = {{0, IconFolder}, {1, IconFolderOpen}, {2, IconDocument}, {3, 29}, {4, IconFolder}, {5, -1}, {7, -1},
               {255, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(DefaultSysImageIndex(c.kind), c.index);
  }
  // The documents folder's own icon, asked afresh.
  std::unique_ptr<TNamespace> documents(Item(Tree / "docs"));
  EXPECT_EQ(DefaultSysImageIndex(4), documents->IconIndex(false, 0, true));
  // Kind 3 asks nothing: it stands even without the shell's file information.
  const auto bound = PlatformFunctions.SHGetFileInfoW;
  PlatformFunctions.SHGetFileInfoW = nullptr;
  EXPECT_EQ(DefaultSysImageIndex(3), 29);
  EXPECT_EQ(DefaultSysImageIndex(0), 0);
  PlatformFunctions.SHGetFileInfoW = bound;
}

TEST_F(ShellItemIconsTest, ThumbnailRecordAndIconInterfaces) {
  Tree.Write("f.png", "x");
  std::unique_ptr<TNamespace> ns(Item(Tree / "f.png"));
  TExtractImage* helper = ns->ExtractImageHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper, ns->ExtractImageHelper());
  EXPECT_EQ(helper->Flags, 0x20u);
  EXPECT_EQ(helper->Width, 200u);
  EXPECT_EQ(helper->Height, 200u);
  EXPECT_EQ(helper->ColorDepth, 32u);
  EXPECT_EQ(helper->Owner, ns.get());
  ns->FlushCache();  // freed here (the address sanitizer sees a leak otherwise)
  EXPECT_EQ(ns->ExtractImageHelper()->Owner, ns.get());
  // This platform's folders hand out no icon objects.
  EXPECT_FALSE(ns->ExtractIconAIntf());
  EXPECT_FALSE(ns->ExtractIconWIntf());
  EXPECT_FALSE(ns->ShellIconIntf());
}

}  // namespace
}  // namespace shell
