// Shell auto-complete over fixture folders made in a temporary tree: what each content flag
// collects and in which order, the add-item veto and terminate flags, when collection is on,
// a link to an ancestor, a mesh of links and a deep chain under recursion, and the stored
// "CurrentDir".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "explorer/ShellAutoComplete.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "shell/PIDLManager.h"

namespace {

using namespace vet;
using namespace vet::testing;
using gui::Utf8ToWide;
using gui::WideToUtf8;

// Reads the stored "CurrentDir" itself, as descendants that do not publish it do.
class TUnpublishedAutoComplete : public TCustomVirtualShellAutoComplete {
  QUORVEX_CLASS(TUnpublishedAutoComplete, TCustomVirtualShellAutoComplete)

public:
  using TCustomVirtualShellAutoComplete::TCustomVirtualShellAutoComplete;
};

class ShellAutoCompleteTest : public ExplorerFoldersTest {
protected:
  ShellAutoCompleteTest() {
    gui::RegisterClasses({TVirtualShellAutoComplete::StaticClass(), TUnpublishedAutoComplete::StaticClass()});
    Make({"root/Beta/inner.txt", "root/Beta/Deep/leaf.txt", "root/alpha.txt", "root/gamma.jpg", "root/.hidden.txt",
          "root/.HiddenDir/"});
    auto_ = new TVirtualShellAutoComplete(Form());
  }
  std::string Path(const std::string& Relative = "") const {
    return (Tree / "root") + (Relative.empty() ? "" : "/" + Relative);
  }
  // Collects with these contents from the fixture's root.
  std::vector<std::string> Collect(TAutoCompleteContents Contents) {
    auto_->SetContents(Contents);
    auto_->SetCurrentDir(Utf8ToWide(Path()));
    auto_->Refresh();
    std::vector<std::string> out;
    gui::TStringList* strings = auto_->GetStrings();
    for (int i = 0; i < strings->Count(); ++i) out.push_back(strings->Strings(i));
    return out;
  }
  // The order the shell enumerates a fixture folder in, without hidden items.
  std::vector<std::string> ShellOrder(const std::string& Relative = "") {
    std::unique_ptr<shell::TNamespace> folder(shell::TNamespace::CreateFromFileName(Utf8ToWide(Path(Relative))));
    std::vector<std::string> out;
    folder->EnumerateChildren(
        nullptr, true, true, false,
        [&](win::HWND, shell::PItemIDList APIDL, shell::TNamespace* AParent, void*, bool&) {
          shell::TNamespace child(shell::PIDLMgr->AppendPIDL(AParent->AbsolutePIDL(), APIDL), nullptr);
          shell::PIDLMgr->FreePIDL(APIDL);
          out.push_back(WideToUtf8(child.DisplayNameForParsing()));
          return true;
        },
        nullptr);
    return out;
  }
  static size_t IndexOf(const std::vector<std::string>& List, const std::string& Item) {
    return size_t(std::find(List.begin(), List.end(), Item) - List.begin());
  }

  TVirtualShellAutoComplete* auto_;
};

TEST_F(ShellAutoCompleteTest, DefaultContentsListTheFoldersVisibleItemsInShellOrder) {
  EXPECT_EQ(auto_->Contents(), DefaultAutoCompleteContents);
  const std::vector<std::string> expect = ShellOrder();
  std::vector<std::string> visible = expect;
  std::sort(visible.begin(), visible.end());
  EXPECT_EQ(visible, (std::vector<std::string>{Path("Beta"), Path("alpha.txt"), Path("gamma.jpg")}));
  EXPECT_EQ(Collect(DefaultAutoCompleteContents), expect);  // nothing of My Computer here
}

TEST_F(ShellAutoCompleteTest, ContentFlagsChooseWhatIsCollected) {
  struct Case {
    const char* what;
    TAutoCompleteContents contents;
    std::vector<std::string> items;  // relative to the root, any order
  } cases[] = {
      {"folders only", {accCurrentDir, accFileSysDirs}, {"Beta"}},
      {"files only", {accCurrentDir, accFileSysFiles}, {"alpha.txt", "gamma.jpg"}},
      {"hidden too", {accCurrentDir, accFileSysDirs, accFileSysFiles, accHidden},
       {".HiddenDir", ".hidden.txt", "Beta", "alpha.txt", "gamma.jpg"}},
      {"recursive", {accCurrentDir, accFileSysDirs, accFileSysFiles, accRecursive},
       {"Beta", "Beta/Deep", "Beta/Deep/leaf.txt", "Beta/inner.txt", "alpha.txt", "gamma.jpg"}},
      {"no current folder", {accFileSysDirs, accFileSysFiles}, {}},
  };
  for (const Case& c : cases) {
    auto* ac = new TVirtualShellAutoComplete(Form());
    std::swap(ac, auto_);
    std::vector<std::string> got = Collect(c.contents), expect;
    for (const std::string& item : c.items) expect.push_back(Path(item));
    std::sort(got.begin(), got.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(got, expect) << c.what;
    std::swap(ac, auto_);
  }
}

TEST_F(ShellAutoCompleteTest, RecursionListsDescendantsBeforeTheirFolderAndSortingOrdersThem) {
  const std::vector<std::string> got =
      Collect({accCurrentDir, accFileSysDirs, accFileSysFiles, accRecursive});
  ASSERT_EQ(got.size(), 6u);
  EXPECT_LT(IndexOf(got, Path("Beta/Deep/leaf.txt")), IndexOf(got, Path("Beta/Deep")));
  EXPECT_LT(IndexOf(got, Path("Beta/Deep")), IndexOf(got, Path("Beta")));
  EXPECT_LT(IndexOf(got, Path("Beta/inner.txt")), IndexOf(got, Path("Beta")));
  std::vector<std::string> sorted = got;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return gui::AnsiCompareText(a, b) < 0;
  });
  EXPECT_NE(got, sorted);
  auto_->SetContents({accCurrentDir, accFileSysDirs, accFileSysFiles, accRecursive, accSortList});
  gui::TStringList* strings = auto_->GetStrings();
  std::vector<std::string> read;
  for (int i = 0; i < strings->Count(); ++i) read.push_back(strings->Strings(i));
  EXPECT_EQ(read, sorted);
}

TEST_F(ShellAutoCompleteTest, AddItemHandlerVetoesAndTerminatesOnlyTheFolderBeingRead) {
  std::vector<std::string> offered;
  auto_->OnAutoCompleteAddItem = [&](gui::TObject* Sender, shell::TNamespace* Item, bool& Allow, bool&) {
    EXPECT_EQ(Sender, auto_);
    offered.push_back(WideToUtf8(Item->DisplayNameForParsing()));
    Allow = offered.back() != Path("gamma.jpg");
  };
  EXPECT_EQ(Collect(DefaultAutoCompleteContents).size(), 2u);
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_LT(IndexOf(offered, Path("gamma.jpg")), offered.size());

  // Terminate stops the current folder after the item it was set for; the desktop is still
  // collected afterwards, and a sub-folder's stop leaves its parent going.
  auto* ac = new TVirtualShellAutoComplete(Form());
  ac->SetContents({accCurrentDir, accDesktop, accFileSysDirs, accFileSysFiles});
  ac->SetCurrentDir(Utf8ToWide(Path()));
  const std::string first = ShellOrder().front();
  ac->OnAutoCompleteAddItem = [&](gui::TObject*, shell::TNamespace* Item, bool&, bool& Terminate) {
    Terminate = WideToUtf8(Item->DisplayNameForParsing()) == first;
  };
  ac->Refresh();
  gui::TStringList* strings = ac->GetStrings();
  ASSERT_GT(strings->Count(), 1);
  EXPECT_EQ(strings->Strings(0), first);
  for (int i = 1; i < strings->Count(); ++i) EXPECT_EQ(strings->Strings(i).rfind(Path(), 0), std::string::npos) << i;

  ac->SetContents({accCurrentDir, accFileSysDirs, accFileSysFiles, accRecursive});
  const std::string firstInBeta = ShellOrder("Beta").front();
  ac->OnAutoCompleteAddItem = [&](gui::TObject*, shell::TNamespace* Item, bool&, bool& Terminate) {
    Terminate = WideToUtf8(Item->DisplayNameForParsing()) == firstInBeta;
  };
  ac->Refresh();
  strings = ac->GetStrings();
  std::vector<std::string> top;
  for (int i = 0; i < strings->Count(); ++i)
    if (strings->Strings(i).find('/', Path().size() + 1) == std::string::npos) top.push_back(strings->Strings(i));
  EXPECT_EQ(top.size(), 3u);  // the root's own items all came
  // Beta stopped after its first item (with the content of that item, when a folder).
  EXPECT_EQ(strings->Count() - int(top.size()), firstInBeta == Path("Beta/Deep") ? 2 : 1);
}

TEST_F(ShellAutoCompleteTest, CurrentDirTakesOnlyANewExistingFolder) {
  EXPECT_FALSE(auto_->Dirty());
  auto_->Refresh();
  EXPECT_EQ(auto_->NamespaceList()->Count(), 0);
  auto_->SetCurrentDir(Utf8ToWide(Path("missing")));
  EXPECT_FALSE(auto_->Dirty());
  EXPECT_TRUE(auto_->CurrentDir().empty());
  auto_->SetCurrentDir(Utf8ToWide(Path("alpha.txt")));  // a file is no folder
  EXPECT_FALSE(auto_->Dirty());
  auto_->Refresh();
  EXPECT_EQ(auto_->NamespaceList()->Count(), 0);
  auto_->SetCurrentDir(Utf8ToWide(Path()));
  EXPECT_TRUE(auto_->Dirty());
  auto_->Refresh();
  EXPECT_EQ(auto_->NamespaceList()->Count(), 3);
  auto_->SetCurrentDir(Utf8ToWide(Path()));
  auto_->SetCurrentDir(Utf8ToWide(Path("missing")));
  EXPECT_EQ(WideToUtf8(auto_->CurrentDir()), Path());
  auto_->SetCurrentDir(Utf8ToWide(Path("Beta")));
  auto_->Refresh();
  EXPECT_EQ(auto_->NamespaceList()->Count(), 2);  // every Refresh collects anew
}

// A link inside the tree back to the root is listed but not entered, so the walk ends and
// lists each real item once.
TEST_F(ShellAutoCompleteTest, LinkToAnAncestorEndsTheRecursion) {
  std::filesystem::create_directory_symlink(Path(), Path("Beta/Deep/up"));
  std::filesystem::create_directory_symlink(Path("Beta"), Path("Beta/Deep/back"));
  const std::vector<std::string> got = Collect({accCurrentDir, accFileSysDirs, accFileSysFiles, accRecursive});
  std::vector<std::string> expect;
  for (const char* item : {"Beta", "Beta/Deep", "Beta/Deep/leaf.txt", "Beta/Deep/up", "Beta/Deep/back",
                           "Beta/inner.txt", "alpha.txt", "gamma.jpg"})
    expect.push_back(Path(item));
  std::vector<std::string> sortedGot = got;
  std::sort(sortedGot.begin(), sortedGot.end());
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(sortedGot, expect);
}

// Folders linking to each other: the walk enters each folder once, so it lists each folder
// and each link once instead of every path through the mesh.
TEST_F(ShellAutoCompleteTest, AMeshOfLinksIsWalkedOnceAFolder) {
  MakeLinkMesh("mesh", 7);
  auto_->SetContents({accCurrentDir, accFileSysDirs, accRecursive});
  auto_->SetCurrentDir(Utf8ToWide(Tree / "mesh"));
  auto_->Refresh();
  std::vector<std::string> got;
  gui::TStringList* strings = auto_->GetStrings();
  for (int i = 0; i < strings->Count(); ++i) got.push_back(strings->Strings(i));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
  // Seven folders and the six links in each.
  EXPECT_EQ(got.size(), 7u + 7u * 6u);
}

TEST_F(ShellAutoCompleteTest, RecursionStopsAtAFixedDepth) {
  std::string chain = "chain";
  for (int i = 0; i < MaxAutoCompleteDepth + 8; ++i) chain += "/d";
  Make({"chain" + chain.substr(5) + "/"});
  auto_->SetContents({accCurrentDir, accFileSysDirs, accRecursive});
  auto_->SetCurrentDir(Utf8ToWide(Tree / "chain"));
  auto_->Refresh();
  // The root's child and the folders entered below it: one level per entered folder.
  EXPECT_EQ(auto_->GetStrings()->Count(), MaxAutoCompleteDepth + 1);
}

// The component's description holds "CurrentDir" twice (the property, then the defined
// value); both go through the setter. A descendant that does not publish it stores the
// defined value as it stands.
TEST_F(ShellAutoCompleteTest, StoredCurrentDirLoadsWhenGivenTwice) {
  auto_->SetName("AutoComplete1");
  auto_->SetCurrentDir(Utf8ToWide(Path()));
  const std::string written = Write(auto_);
  const size_t first = written.find("CurrentDir = "), second = written.find("CurrentDir = ", first + 1);
  ASSERT_NE(first, std::string::npos) << written;
  ASSERT_NE(second, std::string::npos) << written;

  struct Case {
    const char* what;
    const char* className;
    std::string dir;
    std::string expect;
    bool dirty;
  } cases[] = {
      {"existing folder", "TVirtualShellAutoComplete", Path(), Path(), true},
      {"missing folder", "TVirtualShellAutoComplete", Path("missing"), "", false},
      {"not published", "TUnpublishedAutoComplete", Path("missing"), Path("missing"), false},
  };
  for (const Case& c : cases) {
    TCustomVirtualShellAutoComplete* read = c.className == std::string("TUnpublishedAutoComplete")
                                                ? static_cast<TCustomVirtualShellAutoComplete*>(new TUnpublishedAutoComplete(Form()))
                                                : new TVirtualShellAutoComplete(Form());
    std::string text = std::string("object AutoComplete1: ") + c.className + "\n";
    if (c.className == std::string("TVirtualShellAutoComplete")) text += "  CurrentDir = '" + c.dir + "'\n";
    text += "  CurrentDir = '" + c.dir + "'\nend\n";
    gui::TStringStream stream(text);
    stream.ReadComponent(read);
    EXPECT_EQ(WideToUtf8(read->CurrentDir()), c.expect) << c.what;
    EXPECT_EQ(read->Dirty(), c.dirty) << c.what;
  }
}

}  // namespace
