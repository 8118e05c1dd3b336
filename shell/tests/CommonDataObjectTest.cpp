// The library's data object and its clipboard formats: storing and sharing media, the answers
// of its IDataObject, its format enumerator, the CIDA and DROPFILES blocks as their layouts
// give them, blocks from outside that do not hold together, and data objects of shell items.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/user/Clipboard.h"
#include "shell/ShellClipboardFormats.h"
#include "shell/CommonDataObject.h"
#include "shell/PIDLList.h"
#include "platform/display/Headless.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/DragImage.h"
#include "platform/win/user/MessageBox.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
using Bytes = std::vector<uint8_t>;

FORMATETC Format(uint16_t format, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{format, nullptr, aspect, -1, tymed};
}

HGLOBAL Block(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string Read(HGLOBAL block) {
  const size_t size = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  std::string text(bytes, size);
  GlobalUnlock(block);
  return text;
}

// Little-endian 32-bit words and raw bytes, to write blocks as their layouts give them.
Bytes Words(std::initializer_list<uint32_t> words, const std::string& tail = "") {
  Bytes out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

class DataObjectTest : public testing::ShellTest {
protected:
  ComPtr<TCommonDataObject> object{new TCommonDataObject(true)};
  const uint16_t cfText = 0xC123;
};

TEST_F(DataObjectTest, SetDataTwiceReleasesTheFirstMediumAndGetDataSharesTheStoredBlock) {
  FORMATETC format = Format(cfText);
  STGMEDIUM first;
  first.tymed = TYMED_HGLOBAL;
  first.hGlobal = Block("first");
  ASSERT_EQ(object->SetData(&format, &first, TRUE), S_OK);
  STGMEDIUM second;
  second.tymed = TYMED_HGLOBAL;
  second.hGlobal = Block("second");
  ASSERT_EQ(object->SetData(&format, &second, TRUE), S_OK);
  EXPECT_EQ(GlobalSize(first.hGlobal), 0u);  // freed: the handle no longer names a block
  ASSERT_EQ(object->Formats().size(), 1u);

  for (int round = 0; round < 2; ++round) {
    STGMEDIUM got;
    ASSERT_EQ(object->GetData(&format, &got), S_OK);
    EXPECT_EQ(got.hGlobal, second.hGlobal);
    EXPECT_EQ(got.pUnkForRelease, static_cast<IUnknown*>(static_cast<ICommonDataObject*>(object.Get())));
    ReleaseStgMedium(&got);  // drops the reference only
    EXPECT_EQ(Read(second.hGlobal), "second");
  }

  // Without the release flag the object keeps a copy; the caller's block stays the caller's.
  STGMEDIUM mine;
  mine.tymed = TYMED_HGLOBAL;
  mine.hGlobal = Block("mine");
  FORMATETC other = Format(cfText + 1);
  ASSERT_EQ(object->SetData(&other, &mine, FALSE), S_OK);
  EXPECT_NE(object->Formats().back().StgMedium.hGlobal, mine.hGlobal);
  EXPECT_EQ(Read(object->Formats().back().StgMedium.hGlobal), "mine");
  GlobalFree(mine.hGlobal);

  // A shared medium handed back to the object is kept, not freed under it.
  STGMEDIUM shared;
  ASSERT_EQ(object->GetData(&format, &shared), S_OK);
  ASSERT_EQ(object->SetData(&format, &shared, TRUE), S_OK);
  EXPECT_EQ(object->Formats().front().StgMedium.pUnkForRelease, nullptr);
  std::vector<uint8_t> copy;
  ASSERT_TRUE(object->GetFormatData(cfText, copy));
  EXPECT_EQ(std::string(copy.begin(), copy.end()), "second");
}

TEST_F(DataObjectTest, AnswersTellWhatIsWrongWithARequest) {
  FORMATETC format = Format(cfText);
  FORMATETC none = Format(cfText);
  STGMEDIUM medium;
  EXPECT_EQ(object->QueryGetData(&none), E_UNEXPECTED);  // nothing stored yet
  EXPECT_EQ(object->GetData(&none, &medium), E_UNEXPECTED);
  IEnumSTATDATA* advises = reinterpret_cast<IEnumSTATDATA*>(1);
  EXPECT_EQ(object->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(advises, nullptr);
  EXPECT_EQ(object->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
  ASSERT_TRUE(object->SetFormatData(cfText, "abc", 3));

  struct Case {
    const char* what;
    FORMATETC asked;
    HRESULT answer;
  } cases[] = {
      {"stored", format, S_OK},
      {"other format", Format(cfText + 7), DV_E_FORMATETC},
      {"stream only", Format(cfText, TYMED_ISTREAM), DV_E_TYMED},
      {"thumbnail", Format(cfText, TYMED_HGLOBAL, DVASPECT_THUMBNAIL), DV_E_DVASPECT},
      {"any medium including global", Format(cfText, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
  };
  for (Case& c : cases) {
    EXPECT_EQ(object->QueryGetData(&c.asked), c.answer) << c.what;
    STGMEDIUM got;
    const HRESULT hr = object->GetData(&c.asked, &got);
    // GetData agrees, except that a request matching on some medium bits but not all five
    // fields has no stored entry to share.
    if (c.answer != S_OK) {
      EXPECT_EQ(hr, c.answer) << c.what;
    }
    ReleaseStgMedium(&got);
  }
  EXPECT_EQ(object->GetDataHere(&format, &medium), E_NOTIMPL);
  FORMATETC canonical = format;
  canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(1);
  EXPECT_EQ(object->GetCanonicalFormatEtc(&format, &canonical), E_NOTIMPL);
  EXPECT_EQ(canonical.ptd, nullptr);
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  EXPECT_EQ(formats, nullptr);
  EXPECT_FALSE(object->SetDragImage(nullptr, POINT{}, 0));
}

// The shell's drag-image object keeps the image in the data object, for the drag loop: the
// bitmap's pixels, the cursor's place and the colour key come back as they were given.
TEST_F(DataObjectTest, ADragImageIsKeptInTheDataObject) {
  gui::TBitmap bitmap;
  bitmap.SetPixelFormat(gui::pf32bit);
  bitmap.SetSize(12, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 12; ++x) static_cast<uint32_t*>(bitmap.ScanLine(y))[x] = uint32_t(x * 20) << 8 | uint32_t(y * 30);
  EXPECT_FALSE(DragImageOf(object.Get()));
  ASSERT_TRUE(object->SetDragImage(&bitmap, POINT{3, 4}, uint32_t(RGB(1, 2, 3))));
  const std::optional<DragImageBits> kept = DragImageOf(object.Get());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 12);
  EXPECT_EQ(kept->height, 7);
  EXPECT_EQ(kept->offset.x, 3);
  EXPECT_EQ(kept->offset.y, 4);
  EXPECT_EQ(kept->key, RGB(1, 2, 3));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(kept->pixels[size_t(y * 12 + x)] & 0xFFFFFF, static_cast<uint32_t*>(bitmap.ScanLine(y))[x]) << x << "," << y;
  EXPECT_FALSE(object->SetDragImage(nullptr, POINT{}, 0));
}

TEST_F(DataObjectTest, EnumeratorSkipsAndFetchesWithinItsFormats) {
  for (uint16_t f : {uint16_t(cfText), uint16_t(cfText + 1), uint16_t(cfText + 2)})
    ASSERT_TRUE(object->SetFormatData(f, "x", 1));
  ComPtr<IEnumFORMATETC> formats;
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, formats.GetAddressOf()), S_OK);
  FORMATETC got[3];
  ULONG fetched = 9;
  EXPECT_EQ(formats->Skip(4), S_FALSE);  // past the end: the position stays
  EXPECT_EQ(formats->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[1].cfFormat, cfText + 1);
  ComPtr<IEnumFORMATETC> clone;
  ASSERT_EQ(formats->Clone(clone.GetAddressOf()), S_OK);
  EXPECT_EQ(clone->Next(3, got, &fetched), S_FALSE);  // the clone goes on from the same place
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].cfFormat, cfText + 2);
  formats->Reset();
  EXPECT_EQ(formats->Skip(3), S_OK);
  EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  TCommonEnumFormatEtc empty({});
  EXPECT_EQ(empty.Next(1, got, &fetched), E_UNEXPECTED);
  EXPECT_EQ(empty.Skip(1), E_UNEXPECTED);
}

TEST_F(DataObjectTest, ItemListArrayIsLaidOutParentFirstThenChildren) {
  const Bytes desktop{0, 0}, a{4, 0, 'a', 'a', 0, 0}, b{4, 0, 'b', 'b', 0, 0};
  TCommonPIDLList list;
  list.SetBorrowedPIDLs(true);
  for (const Bytes* pidl : {&desktop, &a, &b}) list.Add(const_cast<uint8_t*>(pidl->data()));
  TCommonShellIDList ids;
  ids.AssignPIDLs(&list);
  const Bytes expected = Words({2, 16, 18, 24}, std::string("\0\0\4\0aa\0\0\4\0bb\0\0", 14));
  EXPECT_EQ(ids.CIDA(), expected);
  EXPECT_EQ(ids.ChildCount(), 2);
  EXPECT_EQ(std::memcmp(ids.ChildPIDL(1), b.data(), b.size()), 0);
  EXPECT_EQ(ids.ChildPIDL(2), nullptr);
  EXPECT_EQ(ids.ChildPIDL(-1), nullptr);
  PItemIDList absolute = ids.AbsolutePIDL(1);
  EXPECT_EQ(std::memcmp(absolute, b.data(), b.size()), 0);
  DataObjectPIDLManager().FreePIDL(absolute);

  // Through a data object and back, as fixed global memory.
  ASSERT_TRUE(ids.SaveToDataObject(object.Get()));
  TCommonShellIDList read;
  ASSERT_TRUE(read.LoadFromDataObject(object.Get()));
  EXPECT_EQ(read.CIDA(), expected);
  TCommonShellIDList empty;
  EXPECT_EQ(empty.ParentPIDL(), nullptr);
  EXPECT_EQ(empty.AbsolutePIDL(0), nullptr);
  EXPECT_FALSE(empty.LoadFromDataObject(ComPtr<IDataObject>(new TCommonDataObject(true)).Get()));
}

TEST_F(DataObjectTest, FileListIsEightBitAndAWideListFromOutsideIsKeptIntact) {
  TCommonHDrop drop;
  drop.AssignFiles({"/a", "/bc"});
  EXPECT_EQ(drop.DropFiles(), Words({20, 0, 0, 0, 0}, std::string("/a\0/bc\0\0", 8)));
  EXPECT_EQ(drop.StructureSize(), 20u + 3 + 4 + 1);
  EXPECT_EQ(drop.FileNames(), (std::vector<std::u16string>{u"/a", u"/bc"}));

  // Another program's block: wide names, then bytes past the list that are not part of it.
  const std::u16string names(u"/w\u00e9\0/x\0\0", 8);
  Bytes wide = Words({20, 5, 6, 0, 1});
  const auto* raw = reinterpret_cast<const uint8_t*>(names.data());
  wide.insert(wide.end(), raw, raw + names.size() * 2);
  Bytes block = wide;
  block.push_back(0xEE);
  ASSERT_TRUE(object->SetFormatData(CF_HDROP, block.data(), block.size()));
  TCommonHDrop read;
  ASSERT_TRUE(read.LoadFromDataObject(object.Get()));
  EXPECT_EQ(read.DropFiles(), wide);
  EXPECT_EQ(read.FileNames(), (std::vector<std::u16string>{u"/w\u00e9", u"/x"}));
}

TEST_F(DataObjectTest, BlocksThatDoNotHoldTogetherAreRefusedWhole) {
  const std::string header = std::string("\0\0", 2);
  struct Case {
    const char* what;
    Bytes block;
  };
  const Case cidas[] = {
      {"shorter than a count", {1, 0}},
      {"count larger than the block", Words({0x40000000, 12, 14})},
      {"count wrapping the table size", Words({0xFFFFFFFF, 8, 8})},
      {"offset past the end", Words({1, 12, 400}, header + header)},
      {"offset into the table", Words({1, 12, 4}, header + header)},
      {"list without terminator", Words({1, 12, 14}, header + std::string("\4\0ab", 4))},
      {"item running past the end", Words({1, 12, 14}, header + std::string("\x40\0ab\0\0", 6))},
      {"item of size 1", Words({1, 12, 14}, header + std::string("\1\0\0\0", 4))},
  };
  for (const Case& c : cidas) {
    TCommonShellIDList ids;
    EXPECT_FALSE(ids.LoadFromCIDA(c.block.data(), c.block.size())) << c.what;
    EXPECT_EQ(ids.ChildCount(), 0) << c.what;
    EXPECT_EQ(ids.ParentPIDL(), nullptr) << c.what;
  }
  const Case drops[] = {
      {"shorter than the header", Words({20, 0, 0})},
      {"names before the header", Words({8, 0, 0, 0, 0}, std::string("a\0\0", 3))},
      {"names past the end", Words({64, 0, 0, 0, 0}, std::string("a\0\0", 3))},
      {"names without the final NUL", Words({20, 0, 0, 0, 0}, std::string("ab\0cd", 5))},
      {"name without any NUL", Words({20, 0, 0, 0, 0}, "abc")},
      {"wide name ending in half a character", Words({20, 0, 0, 0, 1}, std::string("a\0\0\0\0", 5))},
  };
  for (const Case& c : drops) {
    TCommonHDrop drop;
    EXPECT_FALSE(drop.LoadFromStructure(c.block.data(), c.block.size())) << c.what;
    EXPECT_TRUE(drop.DropFiles().empty()) << c.what;
    EXPECT_TRUE(drop.FileNames().empty()) << c.what;
  }
}

class ItemDataObjectTest : public testing::ShellUserTest {
protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    env.Set("XDG_DATA_HOME", Tree / "data");  // the trash lies in the tree
    std::filesystem::create_directories(Tree / "d/sub");
    Tree.Write("d/f.txt", "text");
    Tree.Write("d/sub/g.txt", "more");
    // Yes to questions, OK to error boxes.
    SetDialogResponder([](HWND, const DialogInfo& info) -> std::optional<intptr_t> { return info.Choices.front().Result; });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    ShellUserTest::TearDown();
  }
  // A data object holding exactly these bytes as its item list.
  ComPtr<IDataObject> ItemListObject(const Bytes& cida) {
    ComPtr<TCommonDataObject> data(new TCommonDataObject(true));
    data->SetFormatData(CF_SHELLIDLIST, cida.data(), cida.size());
    return data;
  }
  // The CIDA of the desktop and these absolute lists.
  static Bytes DesktopCIDA(const std::vector<PItemIDList>& children) {
    TCommonPIDLList list;
    list.SetBorrowedPIDLs(true);
    list.Add(SpecialFolderDesktop->AbsolutePIDL());
    for (PItemIDList child : children) list.Add(child);
    TCommonShellIDList ids;
    ids.AssignPIDLs(&list);
    return ids.CIDA();
  }
  bool Exists(const std::string& path) { return std::filesystem::exists(Tree / path); }

  display::HeadlessSession session;
};

TEST_F(ItemDataObjectTest, ItemsGiveTheirListFromTheDesktopAndTheirPathsOnce) {
  std::unique_ptr<TNamespace> f(Item(Tree / "d/f.txt")), g(Item(Tree / "d/sub/g.txt")),
      again(Item(Tree / "d/f.txt"));
  gui::TList items;
  for (TNamespace* ns : {f.get(), SpecialFolderDesktop, g.get(), again.get()}) items.Add(ns);
  ComPtr<IDataObject> data;
  FillDataObject(&items, true, data);
  ASSERT_TRUE(data);
  ComPtr<ICommonDataObject> own;
  ASSERT_EQ(data.As(&own), S_OK);
  EXPECT_TRUE(own->GetCheckDuplicates());
  EXPECT_TRUE(own->GetDuplicatesChecked());

  TCommonShellIDList ids;
  ASSERT_TRUE(ids.LoadFromDataObject(data.Get()));
  ASSERT_EQ(ids.ChildCount(), 2);  // the desktop and the second f went
  EXPECT_TRUE(DataObjectPIDLManager().IsDesktopPIDL(ids.ParentPIDL()));
  EXPECT_TRUE(ILIsEqualSafe(ids.ChildPIDL(0), g->AbsolutePIDL()));  // deepest first
  EXPECT_TRUE(ILIsEqualSafe(ids.ChildPIDL(1), f->AbsolutePIDL()));
  TCommonHDrop drop;
  ASSERT_TRUE(drop.LoadFromDataObject(data.Get()));
  EXPECT_EQ(drop.FileNames(), (std::vector<std::u16string>{Wide(Tree / "d/sub/g.txt"), Wide(Tree / "d/f.txt")}));
  TCommonInShellDragLoop loop;
  ASSERT_TRUE(loop.LoadFromDataObject(data.Get()));
  EXPECT_EQ(loop.Data, 1u);  // in the loop means set

  // An item outside the file system goes into the item list only; no loop flag unasked.
  std::unique_ptr<TNamespace> h(Item(Tree / "d/sub/g.txt"));
  ComPtr<testing::CountingFolder> refusing(new testing::CountingFolder(h->ParentShellFolderIntf()));
  refusing->Refuse = true;
  TNamespaceAccess::SetShellFolder(h->ParentNamespace(), refusing.Get());
  gui::TList one;
  one.Add(h.get());
  ComPtr<IDataObject> second;
  FillDataObject(&one, false, second);
  ASSERT_TRUE(ids.LoadFromDataObject(second.Get()));
  EXPECT_EQ(ids.ChildCount(), 1);
  ASSERT_TRUE(drop.LoadFromDataObject(second.Get()));
  EXPECT_TRUE(drop.FileNames().empty());
  FORMATETC loopFormat = Format(CF_INSHELLDRAGLOOP);
  EXPECT_EQ(second->QueryGetData(&loopFormat), DV_E_FORMATETC);
}

TEST_F(ItemDataObjectTest, ItemListGoesToTheClipboardAndComesBack) {
  OleInitialize(nullptr);
  std::unique_ptr<TNamespace> f(Item(Tree / "d/f.txt"));
  TCommonPIDLList list;
  list.SetBorrowedPIDLs(true);
  list.Add(SpecialFolderDesktop->AbsolutePIDL());
  list.Add(f->AbsolutePIDL());
  TCommonShellIDList ids;
  ids.AssignPIDLs(&list);
  ASSERT_TRUE(ids.SaveToClipboard());
  TCommonShellIDList read;
  ASSERT_TRUE(read.LoadFromClipboard());
  EXPECT_EQ(read.CIDA(), ids.CIDA());
  TCommonHDrop drop;
  drop.AssignFiles({Narrow(Wide(Tree / "d/f.txt"))});
  ASSERT_TRUE(drop.SaveToClipboard());
  TCommonHDrop dropRead;
  ASSERT_TRUE(dropRead.LoadFromClipboard());
  EXPECT_EQ(dropRead.DropFiles(), drop.DropFiles());
  OleSetClipboard(nullptr);
  OleUninitialize();
}

TEST_F(ItemDataObjectTest, DeletingTheItemsOfADataObjectDeletesOnlyFileSystemItemsOfAWholeList) {
  std::unique_ptr<TNamespace> f(Item(Tree / "d/f.txt")), g(Item(Tree / "d/sub/g.txt"));
  // A list that does not hold together deletes nothing, not even what it names validly.
  Bytes broken = DesktopCIDA({f->AbsolutePIDL(), g->AbsolutePIDL()});
  broken[12] = 0xF0;  // the second child's offset now points past the end
  EXPECT_FALSE(DeleteDataObjectItems(ItemListObject(broken).Get(), nullptr, true, false));
  EXPECT_TRUE(Exists("d/f.txt"));
  EXPECT_TRUE(Exists("d/sub/g.txt"));

  // The desktop alone is nothing to delete, from the library's object or anyone's.
  gui::TList desktop;
  desktop.Add(SpecialFolderDesktop);
  ComPtr<IDataObject> filled;
  FillDataObject(&desktop, false, filled);
  EXPECT_FALSE(DeleteDataObjectItems(filled.Get(), nullptr, true, true));
  EXPECT_FALSE(DeleteDataObjectItems(ItemListObject(DesktopCIDA({SpecialFolderDesktop->AbsolutePIDL()})).Get(),
                                     nullptr, true, false));

  // Beside an item outside the file system, the file is deleted, and only it.
  ASSERT_TRUE(DeleteDataObjectItems(
      ItemListObject(DesktopCIDA({SpecialFolderDesktop->AbsolutePIDL(), f->AbsolutePIDL()})).Get(), nullptr, true,
      false));
  EXPECT_FALSE(Exists("d/f.txt"));
  EXPECT_TRUE(Exists("data/Trash/files/f.txt"));

  // A file named twice is deleted once when duplicates go (for good, without undo); named
  // twice to the deletion, the second fails and so does the whole.
  Tree.Write("d/h.txt", "h");
  std::unique_ptr<TNamespace> h(Item(Tree / "d/h.txt"));
  EXPECT_TRUE(DeleteDataObjectItems(ItemListObject(DesktopCIDA({h->AbsolutePIDL(), h->AbsolutePIDL()})).Get(),
                                    nullptr, false, true));
  EXPECT_FALSE(Exists("d/h.txt"));
  EXPECT_FALSE(Exists("data/Trash/files/h.txt"));
  EXPECT_FALSE(DeleteDataObjectItems(ItemListObject(DesktopCIDA({g->AbsolutePIDL(), g->AbsolutePIDL()})).Get(),
                                     nullptr, false, false));
}

}  // namespace
}  // namespace shell
