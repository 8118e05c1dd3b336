// The clipboard format registry, a tree's format list, the tree's data object and its format
// enumerator, and the "Virtual Tree Reference" by which trees of this process find each other.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/user/Clipboard.h"
#include "tree/ClipboardFormatNames.h"
#include "tree/TreeDataObject.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using win::ComPtr;
using win::FORMATETC;
using win::STGMEDIUM;

// A tree of the base class alone: it renders "Virtual Tree Data" and nothing of the string tree.
class TBareTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TBareTree, TBaseVirtualTree)

public:
  using TBaseVirtualTree::TBaseVirtualTree;
  using TBaseVirtualTree::CollectNativeClipboardFormats;
};

// A string tree for these cases. The using-declarations publish base-class members, so a test can
// ask the tree directly which tree a data object refers to.
class TExchangeTree : public TTestTree {
  QUORVEX_CLASS(TExchangeTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::CollectNativeClipboardFormats;
  using TBaseVirtualTree::TreeFromDataObject;
};

// Counts the data changes it is told of.
class TCountingSink final : public win::ComObject<win::IAdviseSink> {
public:
  // The sink only borrows the counter, so the int must outlive every holder of the sink, including
  // a data object that still has it connected.
  explicit TCountingSink(int* Changes) : FChanges(Changes) {}
  void OnDataChange(FORMATETC*, STGMEDIUM*) override { ++*FChanges; }
  void OnViewChange(win::DWORD, win::LONG) override {}
  void OnRename(win::IUnknown*) override {}
  void OnSave() override {}
  void OnClose() override {}

private:
  int* FChanges;
};

// Keeps the order of the formats, so one comparison of vectors checks both which formats are
// present and how they are ranked.
std::vector<win::WORD> Ids(const TFormatEtcArray& Formats) {
  std::vector<win::WORD> ids;
  for (const FORMATETC& format : Formats) ids.push_back(format.cfFormat);
  return ids;
}

// Builds a request in the shape the tree's own entries have: no target device, content aspect,
// index -1. A test that wants a mismatch changes a single field of it.
FORMATETC Request(win::WORD Id, win::DWORD Tymed = win::TYMED_HGLOBAL) {
  return {Id, nullptr, win::DVASPECT_CONTENT, -1, Tymed};
}

// Fixture with one tree made on demand and helpers that wrap trees in data objects. Making a tree
// registers the formats, so a case that reads the ids in G() first needs a tree from Tree() or
// MakeWindowlessTree.
class DataObjectTest : public TreeTest {
protected:
  // Emptying the clipboard before and after a case keeps a data object left there from reaching
  // into the next one.
  DataObjectTest() { win::OleSetClipboard(nullptr); }
  // A derived destructor runs before its base's, so the clipboard lets go of its object while the
  // TreeTest part of the fixture still exists.
  ~DataObjectTest() override { win::OleSetClipboard(nullptr); }

  // The first call makes the tree and stores it, and later calls return the same one. The last
  // operand of the conditional is the assignment itself, so the stored pointer is also the result.
  TExchangeTree* Tree() { return FTree ? FTree : FTree = MakeWindowlessTree<TExchangeTree>(); }
  // Each call makes a separate object, so two objects over one tree can differ in ForClipboard,
  // which is fixed when the object is made.
  static ComPtr<win::IDataObject> DataOf(TBaseVirtualTree* Tree, bool ForClipboard = false) {
    return ComPtr<win::IDataObject>(new TVTDataObject(Tree, ForClipboard));
  }
  // A tree that offers every format its class has.
  TExchangeTree* OfferingTree() {
    // Seven names are added, and the counts in the enumerator case depend on that number. A
    // refused name reports itself but does not stop the test.
    TExchangeTree* tree = Tree();
    for (std::string_view name : {CFNameVirtualTreeData, CFNameHTML, CFNameRTFWithoutObjects, CFNameRTF, CFNameCSV,
                                  CFNameUnicodeText, CFNamePlainText})
      EXPECT_GE(tree->ClipboardFormats()->Add(name), 0) << name;
    return tree;
  }
  const TTreeGlobals& G() { return TreeGlobals(); }

private:
  // Null until Tree() is first called; the fixture itself does not delete it. A case that destroys
  // a tree must make its own, or this pointer would dangle.
  TExchangeTree* FTree = nullptr;
};

TEST_F(DataObjectTest, OnlyNamesRegisteredForTheTreesClassAreTakenOnceIgnoringCase) {
  auto* bare = MakeWindowlessTree<TBareTree>();
  // A known name is still refused with -1 when the class that renders it is not the tree's class
  // or one of its ancestors.
  EXPECT_EQ(bare->ClipboardFormats()->Add("Rich Text Format"), -1);
  EXPECT_EQ(bare->ClipboardFormats()->Add("Virtual Tree Reference"), -1);  // the system's only
  EXPECT_GE(bare->ClipboardFormats()->Add("virtual tree data"), 0);
  // A count of one shows that the two refused names left no entry behind.
  EXPECT_EQ(bare->ClipboardFormats()->Count(), 1);

  TStringList* formats = Tree()->ClipboardFormats();
  EXPECT_GE(formats->Add("Rich Text Format"), 0);
  // The same name in another case adds no second entry, and the text below keeps the spelling that
  // came first.
  formats->Add("rich text format");
  formats->Insert(0, "No Such Format");  // refused before the sorted list could object
  EXPECT_EQ(formats->Text(), "Rich Text Format\n");

  // Assigning a list drops the names the tree's class cannot render.
  TClipboardFormats names(Tree());
  // This list belongs to the string tree, so it accepts both names. The filtering under test
  // therefore happens on assignment to the bare tree, not here.
  names.Add("CSV");
  names.Add("Plain text");
  bare->SetClipboardFormats(&names);
  EXPECT_EQ(bare->ClipboardFormats()->Count(), 0);
  // Assignment replaces the old contents: "Rich Text Format" from above is gone and only the two
  // assigned names remain.
  Tree()->SetClipboardFormats(&names);
  EXPECT_EQ(Tree()->ClipboardFormats()->Text(), "CSV\nPlain text\n");
}

// The names a program gives a tree's list: each constant is the name of the format it stands for,
// taken by the classes that render it and in any case; anything else is not taken.
TEST_F(DataObjectTest, TheFormatNameConstantsNameTheRegisteredFormats) {
  auto* bare = MakeWindowlessTree<TBareTree>();
  // Id serves two checks: it is the id the lookup must give, and a nonzero value also means that a
  // string tree takes the name.
  struct Case {
    std::string Name;
    win::WORD Id;  // 0: the registry does not know the name
    bool Bare;     // taken by a tree of the base class
  };
  const Case cases[] = {
      {std::string(CFNameVirtualTreeData), G().CF_VIRTUALTREE, true},
      {"VIRTUAL TREE DATA", G().CF_VIRTUALTREE, true},
      {std::string(CFNameHTML), G().CF_HTML, false},
      {"html format", G().CF_HTML, false},
      {std::string(CFNameRTFWithoutObjects), G().CF_VRTFNOOBJS, false},
      {std::string(CFNameRTF), G().CF_VRTF, false},
      {"rich TEXT format", G().CF_VRTF, false},
      {std::string(CFNameCSV), G().CF_CSV, false},
      {"csv", G().CF_CSV, false},
      {std::string(CFNameUnicodeText), win::CF_UNICODETEXT, false},
      {std::string(CFNamePlainText), win::CF_TEXT, false},
      {"PLAIN TEXT", win::CF_TEXT, false},
      {std::string(CFNameVirtualTreeReference), 0, false},  // the system's only
      {"Rich Text", 0, false},
      {"CSV ", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    // Starts at 0 for each row, so an id found for the previous name cannot pass for this one.
    win::WORD id = 0;
    InternalClipboardFormats().FindFormat(c.Name, &id);
    EXPECT_EQ(id, c.Id) << '"' << c.Name << '"';
    // Fresh lists for each row keep the rows independent. With shared lists "csv" would meet the
    // "CSV" added before it and test duplicates instead of lookup.
    TClipboardFormats strings(Tree()), base(bare);
    EXPECT_EQ(strings.Add(c.Name) >= 0, c.Id != 0) << '"' << c.Name << '"';
    EXPECT_EQ(base.Add(c.Name) >= 0, c.Bare) << '"' << c.Name << '"';
  }
  // The name is unknown to the tree's registry but is a real system format. Windows returns the
  // existing id when a name is registered again, so this must equal the id the trees use.
  EXPECT_EQ(win::RegisterClipboardFormatA(std::string(CFNameVirtualTreeReference).c_str()), G().CF_VTREFERENCE);
}

TEST_F(DataObjectTest, FormatsComeInPrecedenceOrderAndOnlyThoseTheTreeAllows) {
  Tree();  // the first tree registers the formats
  const TClipboardFormatList& list = InternalClipboardFormats();
  const std::vector<win::WORD> all = {G().CF_VIRTUALTREE, G().CF_HTML, G().CF_VRTFNOOBJS, G().CF_VRTF,
                                      G().CF_CSV,         win::CF_UNICODETEXT, win::CF_TEXT};
  TFormatEtcArray formats(3);  // replaced, not appended to
  // A null list of allowed names means no filter, so every format registered for the class or its
  // ancestors comes back.
  list.EnumerateFormats(TExchangeTree::StaticClass(), formats, nullptr);
  EXPECT_EQ(Ids(formats), all);
  list.EnumerateFormats(TBareTree::StaticClass(), formats, nullptr);
  EXPECT_EQ(Ids(formats), std::vector<win::WORD>{G().CF_VIRTUALTREE});
  for (const FORMATETC& format : formats) {
    EXPECT_EQ(format.tymed, win::TYMED_HGLOBAL);
    EXPECT_EQ(format.dwAspect, win::DVASPECT_CONTENT);
    EXPECT_EQ(format.lindex, -1);
    EXPECT_EQ(format.ptd, nullptr);
  }
  // The standard ids carry their standard names; the reference format is never listed.
  win::WORD id = 0;
  // The result is the class that registered the format, not the class of the tree asking.
  // TExchangeTree gets these formats by descending from it.
  EXPECT_EQ(list.FindFormat("unicode TEXT", &id), TCustomVirtualStringTree::StaticClass());
  EXPECT_EQ(id, win::CF_UNICODETEXT);
  EXPECT_EQ(list.FindFormat("Virtual Tree Reference"), nullptr);
  for (const TClipboardFormatListEntry& entry : list.Entries())
    EXPECT_NE(entry.Format.cfFormat, G().CF_VTREFERENCE) << entry.FormatName;

  // Added in an order that is neither alphabetical nor by precedence. The result puts Virtual Tree
  // Data first, then HTML, then plain text, so it follows the registry's precedence and not the
  // tree's list.
  Tree()->ClipboardFormats()->Add("Plain text");
  Tree()->ClipboardFormats()->Add("Virtual Tree Data");
  Tree()->ClipboardFormats()->Add("HTML Format");
  Tree()->CollectNativeClipboardFormats(formats);
  EXPECT_EQ(Ids(formats), (std::vector<win::WORD>{G().CF_VIRTUALTREE, G().CF_HTML, win::CF_TEXT}));
}

TEST_F(DataObjectTest, RegistrationByIdNamesTheFormatAndZeroRegistersNothing) {
  Tree();
  TClipboardFormatList& list = InternalClipboardFormats();
  // The size is compared around the call with id 0, because formats registered by other cases make
  // an absolute count unreliable.
  const size_t before = list.Entries().size();
  RegisterTreeClipboardFormatId(0, TBareTree::StaticClass(), 1);
  EXPECT_EQ(list.Entries().size(), before);

  // The system hands out this id at run time, so the test keeps it and never assumes a value.
  const win::WORD own = win::WORD(win::RegisterClipboardFormatA("Quorvex Tree Test Format"));
  RegisterTreeClipboardFormatId(own, TBareTree::StaticClass(), 50);
  // A lower number comes first: this format at 1 precedes the one registered at 50. It is also a
  // predefined id, which has no registered name in Windows, so its name below must come from the
  // table of standard names.
  RegisterTreeClipboardFormatId(win::CF_HDROP, TBareTree::StaticClass(), 1);
  win::WORD id = 0;
  EXPECT_EQ(list.FindFormat("QUORVEX TREE TEST FORMAT", &id), TBareTree::StaticClass());
  EXPECT_EQ(id, own);
  EXPECT_EQ(list.FindFormat("File name(s)", &id), TBareTree::StaticClass());
  EXPECT_EQ(id, win::CF_HDROP);
  // Other cases of the program may have registered formats for the same class, these among them.
  TFormatEtcArray all, formats;
  // The list arrives in precedence order. The loop keeps the first entry for each of the three ids
  // and appends them in that order, so positions in the filtered list still show the ranking.
  list.EnumerateFormats(TBareTree::StaticClass(), all, nullptr);
  for (const win::FORMATETC& f : all)
    if ((f.cfFormat == own || f.cfFormat == win::CF_HDROP || f.cfFormat == G().CF_VIRTUALTREE) &&
        std::ranges::none_of(formats, [&](const win::FORMATETC& kept) { return kept.cfFormat == f.cfFormat; }))
      formats.push_back(f);
  ASSERT_EQ(formats.size(), 3u);
  EXPECT_EQ(formats[0].cfFormat, win::CF_HDROP);
  // Equal precedence: next to each other, in either order.
  EXPECT_EQ(std::set<win::WORD>({formats[1].cfFormat, formats[2].cfFormat}),
            std::set<win::WORD>({own, G().CF_VIRTUALTREE}));
  EXPECT_EQ(StandardClipboardFormatName(16), "Locale descriptor");
  // An id without a standard name gives an empty string, not an error.
  EXPECT_EQ(StandardClipboardFormatName(17), "");
}

TEST_F(DataObjectTest, QueryGetDataNamesWhatDiffers) {
  ComPtr<win::IDataObject> data = DataOf(OfferingTree());
  // Each failing row departs from an offered CSV request in one field, so the error code tells
  // which field was compared. The medium is a set of bits and one shared bit is enough: HGLOBAL
  // with ISTREAM passes, ISTREAM alone does not.
  struct Case {
    const char* what;
    FORMATETC request;
    win::HRESULT expected;
  } cases[] = {
      {"offered", Request(G().CF_CSV), win::S_OK},
      {"offered, more media asked", Request(G().CF_CSV, win::TYMED_HGLOBAL | win::TYMED_ISTREAM), win::S_OK},
      {"medium", Request(G().CF_CSV, win::TYMED_ISTREAM), win::DV_E_TYMED},
      {"aspect", {G().CF_CSV, nullptr, win::DVASPECT_ICON, -1, win::TYMED_HGLOBAL}, win::DV_E_DVASPECT},
      {"index", {G().CF_CSV, nullptr, win::DVASPECT_CONTENT, 0, win::TYMED_HGLOBAL}, win::DV_E_LINDEX},
      {"not offered", Request(win::CF_HDROP), win::DV_E_FORMATETC},
      {"reference, never offered", Request(win::WORD(G().CF_VTREFERENCE)), win::DV_E_FORMATETC},
  };
  for (Case& c : cases) EXPECT_EQ(data->QueryGetData(&c.request), c.expected) << c.what;

  FORMATETC out{};
  FORMATETC csv = Request(G().CF_CSV);
  EXPECT_EQ(data->GetCanonicalFormatEtc(&csv, &out), win::DATA_S_SAMEFORMATETC);
  STGMEDIUM medium;
  EXPECT_EQ(data->GetDataHere(&csv, &medium), win::E_NOTIMPL);
  FORMATETC wrongMedium = Request(G().CF_CSV, win::TYMED_ISTREAM);
  EXPECT_EQ(data->GetData(&wrongMedium, &medium), win::DV_E_TYMED);
  // A failed request must leave an empty medium, so that a caller who releases it anyway frees
  // nothing.
  EXPECT_EQ(medium.tymed, win::TYMED_NULL);
}

TEST_F(DataObjectTest, TheEnumeratorWalksACopyOfTheOfferedFormats) {
  TExchangeTree* tree = OfferingTree();
  ComPtr<win::IDataObject> data = DataOf(tree);
  ComPtr<win::IEnumFORMATETC> formats;
  // OLE_S_USEREG is a success code although no enumerator is returned. A caller that tests only
  // for success would go on with a null pointer.
  EXPECT_EQ(data->EnumFormatEtc(win::DATADIR_SET, formats.ReleaseAndGetAddressOf()), win::OLE_S_USEREG);
  EXPECT_FALSE(formats);
  ASSERT_EQ(data->EnumFormatEtc(win::DATADIR_GET, formats.ReleaseAndGetAddressOf()), win::S_OK);
  tree->ClipboardFormats()->Clear();  // the object keeps what it offered when made

  FORMATETC got[8] = {};
  // Starts at a value no call here can return, so the count is known to have been written.
  win::ULONG fetched = 99;
  // Seven formats are offered; taking two leaves the position at index 2 with five to go.
  EXPECT_EQ(formats->Next(2, got, &fetched), win::S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[1].cfFormat, G().CF_HTML);
  ComPtr<win::IEnumFORMATETC> clone;
  ASSERT_EQ(formats->Clone(clone.ReleaseAndGetAddressOf()), win::S_OK);
  EXPECT_EQ(formats->Skip(6), win::S_FALSE);  // five are left: no move
  // Succeeds only because the refused Skip(6) left the position alone. It ends exactly at the end,
  // so the next request for one format fetches none.
  EXPECT_EQ(formats->Skip(5), win::S_OK);
  EXPECT_EQ(formats->Next(1, got, &fetched), win::S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // Asking for nothing succeeds even at the end, and the null pointers are not used.
  EXPECT_EQ(formats->Next(0, nullptr, nullptr), win::S_OK);

  // The clone stands where the original stood; a short Next gives what is left.
  EXPECT_EQ(clone->Next(8, got, &fetched), win::S_FALSE);
  // Indexes 2 to 6 of the seven, from the RTF format without objects to plain text. The original
  // has since run to its end, so the two positions are independent.
  EXPECT_EQ(fetched, 5u);
  EXPECT_EQ(got[0].cfFormat, G().CF_VRTFNOOBJS);
  EXPECT_EQ(got[4].cfFormat, win::CF_TEXT);
  EXPECT_EQ(clone->Reset(), win::S_OK);
  // COM enumerators allow a null count pointer when a single element is asked for.
  EXPECT_EQ(clone->Next(1, got, nullptr), win::S_OK);
  EXPECT_EQ(got[0].cfFormat, G().CF_VIRTUALTREE);
}

TEST_F(DataObjectTest, UserFormatsAreOfferedAndRenderedByTheApplication) {
  const win::WORD own = win::WORD(win::RegisterClipboardFormatA("Quorvex Tree Test Format"));
  int renders = 0;
  // The handlers are set before the data objects are made, because an object collects the formats
  // it offers at its creation.
  Tree()->OnGetUserClipboardFormats = [&](TBaseVirtualTree*, TFormatEtcArray& Formats) {
    Formats.push_back(Request(own));
  };
  Tree()->OnRenderOLEData = [&](TBaseVirtualTree*, const FORMATETC& Format, STGMEDIUM& Medium, bool ForClipboard,
                                win::HRESULT& Result) {
    // Counted before the filter, so a call for any other format would show up in the total as
    // well.
    ++renders;
    if (Format.cfFormat != own) return;
    Medium.tymed = win::TYMED_HGLOBAL;
    // The block goes to whoever asked for the data; the reader frees it by releasing the medium.
    Medium.hGlobal = win::test::BlockOf(ForClipboard ? "clip" : "drag");
    Result = win::S_OK;
  };
  // An empty format list offers only what the event adds.
  ComPtr<win::IDataObject> drag = DataOf(Tree()), clip = DataOf(Tree(), true);
  ComPtr<win::IEnumFORMATETC> formats;
  ASSERT_EQ(drag->EnumFormatEtc(win::DATADIR_GET, formats.ReleaseAndGetAddressOf()), win::S_OK);
  // Room for two with one fetched shows that nothing besides the event's format is offered.
  FORMATETC got[2];
  win::ULONG fetched = 0;
  formats->Next(2, got, &fetched);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].cfFormat, own);

  FORMATETC request = Request(own);
  for (auto [object, bytes] : {std::pair{drag, "drag"}, std::pair{clip, "clip"}}) {
    STGMEDIUM medium;
    ASSERT_EQ(object->GetData(&request, &medium), win::S_OK);
    EXPECT_EQ(win::test::BytesOf(medium.hGlobal), bytes);
    win::ReleaseStgMedium(&medium);
  }
  // One call for each GetData: neither making the objects nor listing their formats renders
  // anything.
  EXPECT_EQ(renders, 2);
}

TEST_F(DataObjectTest, SetDataStoresMediaThatGetDataThenShares) {
  const win::WORD effect = win::WORD(win::RegisterClipboardFormatA("Preferred DropEffect"));
  const win::WORD own = win::WORD(win::RegisterClipboardFormatA("Quorvex Tree Test Format"));
  int renders = 0, changes = 0;
  Tree()->OnGetUserClipboardFormats = [&](TBaseVirtualTree*, TFormatEtcArray& Formats) {
    Formats.push_back(Request(own));
  };
  // Counts and fills nothing. The total must still be 0 at the end, which shows that stored data
  // is served without asking the application.
  Tree()->OnRenderOLEData = [&](TBaseVirtualTree*, const FORMATETC&, STGMEDIUM&, bool, win::HRESULT&) { ++renders; };
  ComPtr<win::IDataObject> data = DataOf(Tree());
  win::DWORD connection = 0;
  // These two answers hold only before the first DAdvise, so they are checked ahead of it. Once a
  // sink is connected, DUnadvise works, as the last line of the case shows.
  EXPECT_EQ(data->DUnadvise(1), win::E_NOTIMPL);
  ComPtr<win::IEnumSTATDATA> advises;
  EXPECT_EQ(data->EnumDAdvise(advises.ReleaseAndGetAddressOf()), win::OLE_E_ADVISENOTSUPPORTED);
  FORMATETC any = Request(effect);
  // The temporary pointer to the sink dies at the end of this statement, so the data object must
  // hold its own reference for the later notifications to arrive. ADVF_NODATA asks for
  // notifications without the data.
  ASSERT_EQ(data->DAdvise(&any, win::ADVF_NODATA, win::Make<TCountingSink>(&changes).Get(), &connection), win::S_OK);

  // A format that was not offered: offered from now on, its block shared with every reader.
  FORMATETC request = Request(effect);
  EXPECT_EQ(data->QueryGetData(&request), win::DV_E_FORMATETC);
  STGMEDIUM in;
  in.tymed = win::TYMED_HGLOBAL;
  in.hGlobal = win::test::BlockOf("move");
  ASSERT_EQ(data->SetData(&request, &in, win::TRUE), win::S_OK);  // the object owns the block now
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(data->QueryGetData(&request), win::S_OK);
  // Two reads, because the second would find a freed block if releasing the first medium had freed
  // it.
  for (int read = 0; read < 2; ++read) {
    STGMEDIUM out;
    ASSERT_EQ(data->GetData(&request, &out), win::S_OK);
    EXPECT_EQ(out.hGlobal, in.hGlobal);
    // A non-null pUnkForRelease tells ReleaseStgMedium to release that object and leave the block
    // alone, which keeps the object alive as long as a reader holds its data.
    EXPECT_EQ(out.pUnkForRelease, static_cast<win::IUnknown*>(data.Get()));
    EXPECT_EQ(win::test::BytesOf(out.hGlobal), "move");
    win::ReleaseStgMedium(&out);  // releases the object, not the block
  }

  // Kept as a copy: the caller's block stays the caller's.
  STGMEDIUM copy;
  copy.tymed = win::TYMED_HGLOBAL;
  copy.hGlobal = win::test::BlockOf("copy");
  // Replaces the medium stored before for the same format.
  ASSERT_EQ(data->SetData(&request, &copy, win::FALSE), win::S_OK);
  // Overwriting the caller's block after the call separates a copy from a shared handle: a shared
  // one would read "xxxx" below.
  std::memcpy(win::GlobalLock(copy.hGlobal), "xxxx", 4);
  win::GlobalUnlock(copy.hGlobal);
  STGMEDIUM out;
  ASSERT_EQ(data->GetData(&request, &out), win::S_OK);
  EXPECT_EQ(win::test::BytesOf(out.hGlobal), "copy");
  win::ReleaseStgMedium(&out);
  // Both media need releasing: the one before gave back a reference to the data object, this one
  // frees the block the caller still owns.
  win::ReleaseStgMedium(&copy);
  EXPECT_EQ(changes, 2);

  // A format that is offered but was only rendered so far gets a stored medium too.
  FORMATETC rendered = Request(own);
  STGMEDIUM stored;
  stored.tymed = win::TYMED_HGLOBAL;
  stored.hGlobal = win::test::BlockOf("stored");
  ASSERT_EQ(data->SetData(&rendered, &stored, win::TRUE), win::S_OK);
  ASSERT_EQ(data->GetData(&rendered, &out), win::S_OK);
  EXPECT_EQ(win::test::BytesOf(out.hGlobal), "stored");
  win::ReleaseStgMedium(&out);
  EXPECT_EQ(renders, 0);

  // A medium that cannot be copied is refused and nothing is offered for it.
  const win::WORD other = win::WORD(win::RegisterClipboardFormatA("Quorvex Other Test Format"));
  FORMATETC bitmap = {other, nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_GDI};
  STGMEDIUM gdi;
  gdi.tymed = win::TYMED_GDI;
  // The request fails before the format is added. An entry offered without data would let
  // QueryGetData promise what GetData could not deliver.
  EXPECT_EQ(data->SetData(&bitmap, &gdi, win::FALSE), win::DV_E_TYMED);
  EXPECT_EQ(data->QueryGetData(&bitmap), win::DV_E_FORMATETC);
  EXPECT_EQ(data->DUnadvise(connection), win::S_OK);
}

TEST_F(DataObjectTest, ARequestForAnotherTargetDeviceIsNotAnswered) {
  ComPtr<win::IDataObject> data = DataOf(OfferingTree());
  win::DVTARGETDEVICE device{};
  device.tdSize = sizeof device;
  FORMATETC request = {G().CF_CSV, &device, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&request), win::S_OK);  // the device is not compared there
  STGMEDIUM medium;
  // The offered entry has no target device and GetData does compare that field, so no entry
  // matches. S_OK from QueryGetData is therefore no promise that GetData succeeds.
  EXPECT_EQ(data->GetData(&request, &medium), win::DV_E_FORMATETC);
  EXPECT_EQ(medium.tymed, win::TYMED_NULL);
  EXPECT_EQ(medium.hGlobal, nullptr);
}

TEST_F(DataObjectTest, TheReferenceNamesALiveTreeOfThisProcessOnly) {
  TExchangeTree* tree = Tree();
  ComPtr<win::IDataObject> data = DataOf(tree);
  EXPECT_EQ(tree->TreeFromDataObject(data.Get()), tree);
  EXPECT_EQ(tree->TreeFromDataObject(nullptr), nullptr);

  FORMATETC reference = Request(win::WORD(G().CF_VTREFERENCE), win::TYMED_ISTREAM);  // other fields ignored
  STGMEDIUM medium;
  ASSERT_EQ(data->GetData(&reference, &medium), win::S_OK);
  ASSERT_EQ(medium.tymed, win::TYMED_HGLOBAL);
  // Two 32-bit fields: the process id, then the number that identifies the tree within that
  // process.
  ASSERT_EQ(win::GlobalSize(medium.hGlobal), 8u);
  const std::string bytes = win::test::BytesOf(medium.hGlobal);
  win::ReleaseStgMedium(&medium);
  uint32_t fields[2];
  std::memcpy(fields, bytes.data(), 8);
  EXPECT_EQ(fields[0], win::GetCurrentProcessId());

  // While this state is set the object gives out no reference, so the lookup through it finds no
  // tree either.
  tree->TreeStatesField().Include(tsClipboardFlushing);
  EXPECT_EQ(data->GetData(&reference, &medium), win::E_FAIL);
  EXPECT_EQ(tree->TreeFromDataObject(data.Get()), nullptr);
  tree->TreeStatesField().Exclude(tsClipboardFlushing);

  // Blocks made elsewhere: another process, a forged or a short one name no tree.
  auto foreign = [&](std::string block) {
    // Declared before the object that is given its address, so it is destroyed after that object.
    win::test::BytesDataObject::Counts counts;
    ComPtr<win::IDataObject> other = win::Make<win::test::BytesDataObject>(
        std::map<win::UINT, std::string>{{G().CF_VTREFERENCE, block}}, &counts);
    return tree->TreeFromDataObject(other.Get());
  };
  // Lays the fields out as the tree does, process id first, both in native byte order.
  auto block = [](uint32_t process, uint32_t id) {
    return std::string(reinterpret_cast<const char*>(&process), 4) + std::string(reinterpret_cast<const char*>(&id), 4);
  };
  // The control: unchanged bytes from a different object find the tree, so the refusals below come
  // from the altered field or length.
  EXPECT_EQ(foreign(bytes), tree);
  EXPECT_EQ(foreign(block(fields[0] + 1, fields[1])), nullptr);
  EXPECT_EQ(foreign(block(fields[0], fields[1] + 1000)), nullptr);
  // One byte short of the eight that a reference takes.
  EXPECT_EQ(foreign(bytes.substr(0, 7)), nullptr);
  EXPECT_EQ(foreign(""), nullptr);
}

TEST_F(DataObjectTest, AnObjectThatOutlivesItsTreeRendersNothing) {
  // Made apart from the fixture's tree, because the case deletes it and later needs a live tree to
  // do the lookup.
  auto* doomed = MakeWindowlessTree<TExchangeTree>();
  doomed->ClipboardFormats()->Add("CSV");
  ComPtr<win::IDataObject> data = DataOf(doomed, true);
  FORMATETC reference = Request(win::WORD(G().CF_VTREFERENCE));
  STGMEDIUM medium;
  ASSERT_EQ(data->GetData(&reference, &medium), win::S_OK);
  // Saved while the tree lives, as the object can no longer produce a reference once it is gone.
  const std::string bytes = win::test::BytesOf(medium.hGlobal);
  win::ReleaseStgMedium(&medium);
  delete doomed;

  EXPECT_EQ(data->GetData(&reference, &medium), win::E_FAIL);
  FORMATETC csv = Request(G().CF_CSV);
  // CSV was offered when the object was made, so the failure is E_FAIL from rendering without a
  // tree, not DV_E_FORMATETC for an unknown format.
  EXPECT_EQ(data->GetData(&csv, &medium), win::E_FAIL);
  EXPECT_EQ(medium.tymed, win::TYMED_NULL);
  // Its old reference block finds nothing, even after other trees were made.
  MakeWindowlessTree<TExchangeTree>();
  win::test::BytesDataObject::Counts counts;
  ComPtr<win::IDataObject> stale = win::Make<win::test::BytesDataObject>(
      std::map<win::UINT, std::string>{{G().CF_VTREFERENCE, bytes}}, &counts);
  // The process id in the block is still correct, so only the tree's number can rule it out.
  // Handing that number to a newer tree would make an old block name the wrong one.
  EXPECT_EQ(Tree()->TreeFromDataObject(stale.Get()), nullptr);
  data = nullptr;  // the last release touches no tree
}

}  // namespace
}  // namespace vt::testing
