// The explorer tree's data object: the shell's data object of the selected items answers
// first, the tree's own data object the rest; the formats it lists are the tree's followed by
// the shell's.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "explorer/VETDataObject.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Clipboard.h"
#include "shell/CommonDataObject.h"
#include "shell/ShellClipboardFormats.h"
#include "tree/TreeGlobals.h"

namespace vet::testing {
namespace {
using namespace win;

FORMATETC Request(WORD Id, DWORD Tymed = TYMED_HGLOBAL) { return {Id, nullptr, DVASPECT_CONTENT, -1, Tymed}; }

// What GetData answered: its result and the bytes of its block.
struct TAnswer {
  HRESULT Result;
  std::string Bytes;
  bool operator==(const TAnswer&) const = default;
};

TAnswer Get(IDataObject* Data, WORD Id, DWORD Tymed = TYMED_HGLOBAL) {
  FORMATETC request = Request(Id, Tymed);
  STGMEDIUM medium;
  TAnswer answer{Data->GetData(&request, &medium), {}};
  if (answer.Result == S_OK) {
    if (medium.tymed == TYMED_HGLOBAL) {
      const void* bytes = GlobalLock(medium.hGlobal);
      answer.Bytes.assign(static_cast<const char*>(bytes), GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
  }
  return answer;
}

// Hands Data a global block with Bytes in the format Id.
HRESULT SetBlock(IDataObject* Data, WORD Id, const void* Bytes, size_t Size) {
  HGLOBAL block = GlobalAlloc(GPTR, Size);
  std::memcpy(GlobalLock(block), Bytes, Size);
  GlobalUnlock(block);
  FORMATETC format = Request(Id);
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  const HRESULT result = Data->SetData(&format, &medium, TRUE);
  if (FAILED(result)) GlobalFree(block);
  return result;
}

// Data's formats: their ids in the order listed.
std::vector<WORD> Formats(IDataObject* Data, DWORD Direction = DATADIR_GET) {
  std::vector<WORD> ids;
  ComPtr<IEnumFORMATETC> formats;
  EXPECT_EQ(Data->EnumFormatEtc(Direction, formats.GetAddressOf()), S_OK);
  FORMATETC format;
  while (formats && formats->Next(1, &format, nullptr) == S_OK) {
    ids.push_back(format.cfFormat);
    CoTaskMemFree(format.ptd);
  }
  return ids;
}

// A format enumerator that hands out one format with a target device for ever, or fails.
class TEndlessFormats final : public ComObject<IEnumFORMATETC> {
public:
  explicit TEndlessFormats(bool Fail) : FFail(Fail) {}
  HRESULT Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched) override {
    if (FFail) return E_UNEXPECTED;
    for (ULONG i = 0; i < Count; ++i) {
      auto* device = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE)));
      std::memset(device, 0, sizeof(DVTARGETDEVICE));
      device->tdSize = sizeof(DVTARGETDEVICE);
      Elements[i] = FORMATETC{CF_TEXT, device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    }
    if (Fetched) *Fetched = Count;
    return S_OK;
  }
  HRESULT Skip(ULONG) override { return S_OK; }
  HRESULT Reset() override { return S_OK; }
  HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
  bool FFail;
};

// A shell data object that refuses everything; its format list never ends, or fails.
class TRefusingData final : public ComObject<IDataObject> {
public:
  explicit TRefusingData(bool FailEnum) : FFailEnum(FailEnum) {}
  int Calls = 0;
  HRESULT GetData(FORMATETC*, STGMEDIUM* Medium) override {
    ++Calls;
    Medium->tymed = TYMED_HGLOBAL;  // garbage left behind by a failing object
    return DV_E_FORMATETC;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return ++Calls, E_FAIL; }
  HRESULT QueryGetData(FORMATETC*) override { return ++Calls, S_FALSE; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return ++Calls, E_FAIL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return ++Calls, E_FAIL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** Enum) override {
    *Enum = new TEndlessFormats(FFailEnum);
    (*Enum)->AddRef();
    return S_OK;
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return ++Calls, OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return ++Calls, OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return ++Calls, OLE_E_ADVISENOTSUPPORTED; }

private:
  bool FFailEnum;
};

// Counts the data changes it is told of.
class TCountingSink final : public ComObject<IAdviseSink> {
public:
  int Changes = 0;
  void OnDataChange(FORMATETC*, STGMEDIUM*) override { ++Changes; }
  void OnViewChange(DWORD, LONG) override {}
  void OnRename(IUnknown*) override {}
  void OnSave() override {}
  void OnClose() override {}
};

class VETDataObjectTest : public ExplorerFoldersTest {
protected:
  VETDataObjectTest() {
    Make({"d/a.txt", "d/b.txt", "d/sub/"});
    tree = TreeAt("d", [](TTestExplorerTree* Tree) {
      Tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
      Tree->TreeOptions()->SetSelectionOptions(Tree->TreeOptions()->SelectionOptions() + vt::TVTSelectionOptions{vt::toMultiSelect});
    });
    tree->ClipboardFormats()->Clear();
    for (const char* name : {"Virtual Tree Data", "Unicode text", "Plain text"}) tree->ClipboardFormats()->Add(name);
    vt::PVirtualNode top = tree->GetFirstNode();
    tree->SetNodeExpanded(top, true);
    for (const char* name : {"a.txt", "b.txt"}) tree->SetNodeSelected(Child(tree, top, name), true);
  }

  shell::TNamespaceArray Selected() {
    shell::TNamespaceArray items;
    for (vt::PVirtualNode node = tree->GetFirstSelectedNode(); node; node = tree->GetNextSelectedNode(node))
      items.push_back(tree->NodeNamespace(node));
    return items;
  }
  const vt::TTreeGlobals& G() { return vt::TreeGlobals(); }
  // Every format a test asks for: the tree's, the shell's and one nobody offers.
  std::vector<WORD> Asked() {
    return {WORD(G().CF_VTREFERENCE), G().CF_VIRTUALTREE, CF_UNICODETEXT, CF_TEXT, CF_HDROP,
            shell::CF_SHELLIDLIST, 0xBEEF};
  }

  TTestExplorerTree* tree = nullptr;
};

TEST_F(VETDataObjectTest, WithoutAShellObjectItAnswersAsTheTreesOwn) {
  ComPtr<IDataObject> own(new vt::TVTDataObject(tree, false));
  auto* explorer = new TVETDataObject(tree, false);
  ComPtr<IDataObject> data(explorer);
  EXPECT_EQ(explorer->ShellDataObject(), nullptr);
  for (WORD id : Asked())
    for (DWORD tymed : {TYMED_HGLOBAL, TYMED_ISTREAM, TYMED_GDI}) {
      SCOPED_TRACE(::testing::Message() << "format " << id << " tymed " << tymed);
      FORMATETC a = Request(id, tymed), b = Request(id, tymed);
      EXPECT_EQ(data->QueryGetData(&a), own->QueryGetData(&b));
      EXPECT_EQ(Get(data.Get(), id, tymed), Get(own.Get(), id, tymed));
      STGMEDIUM medium;
      EXPECT_EQ(data->GetDataHere(&a, &medium), own->GetDataHere(&b, &medium));
      FORMATETC out;
      EXPECT_EQ(data->GetCanonicalFormatEtc(&a, &out), own->GetCanonicalFormatEtc(&b, &out));
    }
  // The tree really rendered something: its reference names this process and the selection's text.
  EXPECT_EQ(Get(data.Get(), WORD(G().CF_VTREFERENCE)).Result, S_OK);
  const std::string text = Get(data.Get(), CF_UNICODETEXT).Bytes;
  EXPECT_NE(std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size() / 2).find(u"b.txt"),
            std::u16string::npos);
  EXPECT_EQ(Formats(data.Get()), Formats(own.Get()));
  EXPECT_EQ(Formats(data.Get(), DATADIR_SET), Formats(own.Get()));

  // Data set into it, and the advise sink told of it, are the tree's own business.
  ComPtr<TCountingSink> sink(new TCountingSink);
  FORMATETC any = Request(0);
  DWORD connection = 0;
  ASSERT_EQ(data->DAdvise(&any, 0, sink.Get(), &connection), S_OK);
  ASSERT_EQ(SetBlock(data.Get(), 0xBEEF, "set", 3), S_OK);
  EXPECT_EQ(sink->Changes, 1);
  EXPECT_EQ(Get(data.Get(), 0xBEEF), (TAnswer{S_OK, "set"}));
  ComPtr<IEnumSTATDATA> advises;
  EXPECT_EQ(data->EnumDAdvise(advises.GetAddressOf()), S_OK);
  EXPECT_EQ(data->DUnadvise(connection), S_OK);
}

TEST_F(VETDataObjectTest, TheShellsObjectAnswersFirstAndTheTreeTheRest) {
  ComPtr<IDataObject> shellData = Selected()[0]->DataObjectForItems(Selected());
  ASSERT_TRUE(shellData);
  // The shell's object also offers text of its own, which then wins over the tree's.
  const char16_t text[] = u"from the shell";
  ASSERT_EQ(SetBlock(shellData.Get(), CF_UNICODETEXT, text, sizeof(text)), S_OK);
  ComPtr<IDataObject> own(new vt::TVTDataObject(tree, false));
  auto* explorer = new TVETDataObject(tree, false);
  ComPtr<IDataObject> data(explorer);
  explorer->SetShellDataObject(shellData.Get());
  EXPECT_EQ(explorer->ShellDataObject(), shellData.Get());

  for (WORD id : Asked()) {
    SCOPED_TRACE(::testing::Message() << "format " << id);
    const TAnswer fromShell = Get(shellData.Get(), id), fromTree = Get(own.Get(), id);
    const TAnswer expected = fromShell.Result == S_OK ? fromShell : fromTree;
    if (id == G().CF_VTREFERENCE) {
      EXPECT_NE(fromShell.Result, S_OK);  // only the tree knows its nodes
    }
    EXPECT_EQ(Get(data.Get(), id), expected);
    FORMATETC a = Request(id), b = Request(id), c = Request(id);
    const HRESULT shellQuery = shellData->QueryGetData(&b);
    EXPECT_EQ(data->QueryGetData(&a), shellQuery == S_OK ? S_OK : own->QueryGetData(&c));
  }
  // What the user asked for: the selected items as shell items, the text as the shell said it,
  // and the tree's reference by which trees of this process find their nodes.
  shell::TCommonShellIDList ids;
  ASSERT_TRUE(ids.LoadFromDataObject(data.Get()));
  EXPECT_EQ(ids.ChildCount(), 2);
  const std::string shellText = Get(data.Get(), CF_UNICODETEXT).Bytes;
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shellText.data())), u"from the shell");
  const std::string reference = Get(data.Get(), WORD(G().CF_VTREFERENCE)).Bytes;
  ASSERT_EQ(reference.size(), 2 * sizeof(uint32_t));
  uint32_t fields[2];
  std::memcpy(fields, reference.data(), sizeof(fields));
  EXPECT_EQ(fields[0], GetCurrentProcessId());

  std::vector<WORD> expected = Formats(own.Get());
  const std::vector<WORD> shellFormats = Formats(shellData.Get());
  ASSERT_FALSE(shellFormats.empty());
  expected.insert(expected.end(), shellFormats.begin(), shellFormats.end());
  EXPECT_EQ(Formats(data.Get()), expected);
  EXPECT_EQ(Formats(data.Get(), DATADIR_SET), expected);
}

TEST_F(VETDataObjectTest, AShellObjectThatRefusesOrNeverEndsLeavesTheTreesAnswers) {
  ComPtr<IDataObject> own(new vt::TVTDataObject(tree, false));
  const std::vector<WORD> treeFormats = Formats(own.Get());
  for (bool failingList : {false, true}) {
    SCOPED_TRACE(failingList ? "the format list fails" : "the format list never ends");
    ComPtr<TRefusingData> shellData(new TRefusingData(failingList));
    auto* explorer = new TVETDataObject(tree, false);
    ComPtr<IDataObject> data(explorer);
    explorer->SetShellDataObject(shellData.Get());
    for (WORD id : Asked()) EXPECT_EQ(Get(data.Get(), id), Get(own.Get(), id)) << id;
    EXPECT_GT(shellData->Calls, 0);

    // The tree's advise holder takes the sink the shell's object refused, and hears of new data.
    ComPtr<TCountingSink> sink(new TCountingSink);
    FORMATETC any = Request(0);
    DWORD connection = 0;
    ASSERT_EQ(data->DAdvise(&any, 0, sink.Get(), &connection), S_OK);
    ASSERT_EQ(SetBlock(data.Get(), 0xBEEF, "x", 1), S_OK);
    EXPECT_EQ(sink->Changes, 1);
    EXPECT_EQ(data->DUnadvise(connection), S_OK);

    const std::vector<WORD> listed = Formats(data.Get());
    ASSERT_GE(listed.size(), treeFormats.size() + 1);  // the format set just now came last among the tree's
    EXPECT_TRUE(std::equal(treeFormats.begin(), treeFormats.end(), listed.begin()));
    EXPECT_EQ(listed[treeFormats.size()], 0xBEEF);
    const size_t fromShell = listed.size() - treeFormats.size() - 1;
    if (failingList)
      EXPECT_EQ(fromShell, 0u);
    else  // bounded, every one of them the shell's text
      EXPECT_TRUE(fromShell >= 256 && fromShell <= 4096 &&
                  std::all_of(listed.end() - long(fromShell), listed.end(), [](WORD id) { return id == CF_TEXT; }))
          << fromShell;
  }
}

}  // namespace
}  // namespace vet::testing
