// Global memory for data transfer, storage media and their release.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/com/DataObject.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/tests/ComTestSupport.h"

namespace win {
namespace {

using test::Tracked;

TEST(GlobalReAlloc, KeepsTheHandleAndTheBytesBothSizesHold) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);

  EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  ASSERT_EQ(GlobalSize(block), 4096u);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
  // The OR is zero only if both bytes are: the first and the last of the part that was added.
  EXPECT_EQ(bytes[4] | bytes[4095], 0);
  // Locked, it keeps its address: it may shrink but not grow.
  EXPECT_EQ(GlobalReAlloc(block, 8192, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalReAlloc(block, 2, GMEM_MOVEABLE), block);
  // A second lock, which shows the address survived the shrink. It is why two unlocks follow.
  EXPECT_EQ(GlobalLock(block), bytes);
  GlobalUnlock(block);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalSize(block), 2u);
  EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 0u);
  // With GMEM_MODIFY the call changes attributes and ignores the size, so the block stays at 0
  // bytes and does not grow to 10.
  EXPECT_EQ(GlobalReAlloc(block, 10, GMEM_MODIFY | GMEM_DDESHARE), block);
  EXPECT_EQ(GlobalSize(block), 0u);

  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ReleaseStgMedium, FreesWhatItCarriesWithoutAnOwner) {
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GHND, 8);
  const HGLOBAL block = medium.hGlobal;
  ReleaseStgMedium(&medium);
  EXPECT_EQ(GlobalSize(block), 0u);  // gone
  EXPECT_EQ(medium.tymed, TYMED_NULL);
  EXPECT_EQ(medium.hGlobal, nullptr);
  ReleaseStgMedium(&medium);  // a second release does nothing

  medium.tymed = TYMED_FILE;
  // Three characters and the terminator. The name has to come from the task heap, since the
  // release frees it there.
  medium.lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc(4 * sizeof(OLECHAR)));
  std::memcpy(medium.lpszFileName, u"a.x", 4 * sizeof(OLECHAR));
  ReleaseStgMedium(&medium);  // ASan sees the name freed once
  EXPECT_EQ(medium.lpszFileName, nullptr);

  int releases = 0;
  bool gone = false;
  medium.tymed = TYMED_ISTORAGE;
  medium.pstg = new Tracked(&releases, &gone);
  // A new Tracked has a count of zero, so this gives the medium the sole reference; one release
  // then ends the object.
  medium.pstg->AddRef();
  ReleaseStgMedium(&medium);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(gone);
  ReleaseStgMedium(nullptr);
}

TEST(ReleaseStgMedium, ReleasesTheOwnerInsteadOfTheData) {
  int ownerReleases = 0, storageReleases = 0;
  bool ownerGone = false, storageGone = false;
  ComPtr<IUnknown> owner(new Tracked(&ownerReleases, &ownerGone));
  const HGLOBAL block = GlobalAlloc(GHND, 8);

  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = owner.Get();
  // The medium gets a reference of its own, which ReleaseStgMedium gives back. The owner pointer
  // still holds another, so the count of releases rises while the object lives on.
  owner->AddRef();
  ReleaseStgMedium(&medium);
  EXPECT_EQ(ownerReleases, 1);
  EXPECT_EQ(GlobalSize(block), 8u);  // the owner's data stays
  EXPECT_EQ(medium.pUnkForRelease, nullptr);

  // An interface medium is released in either case, and its owner too.
  medium.tymed = TYMED_ISTORAGE;
  medium.pstg = new Tracked(&storageReleases, &storageGone);
  medium.pstg->AddRef();
  medium.pUnkForRelease = owner.Get();
  owner->AddRef();
  ReleaseStgMedium(&medium);
  EXPECT_TRUE(storageGone);
  EXPECT_EQ(ownerReleases, 2);
  EXPECT_FALSE(ownerGone);
  owner.Reset();
  EXPECT_TRUE(ownerGone);
  // Neither release touched the block, because the medium named an owner, so the test frees it
  // here.
  GlobalFree(block);
}

}  // namespace
}  // namespace win

namespace win {
namespace {

TEST(SHCreateStdEnumFmtEtc, WalksACopyOfTheFormats) {
  DVTARGETDEVICE device{};
  // A target device varies in length, and tdSize tells whoever copies it how many bytes to take.
  device.tdSize = sizeof device;
  FORMATETC formats[3] = {{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                          {13, &device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                          {0xC001, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}};
  ComPtr<IEnumFORMATETC> e;
  ASSERT_EQ(SHCreateStdEnumFmtEtc(3, formats, e.ReleaseAndGetAddressOf()), S_OK);
  formats[0].cfFormat = 99;  // the enumerator has its own copy

  FORMATETC got[4];
  // Starts at a number that no call here can return, so a count left unwritten would show.
  ULONG fetched = 9;
  ASSERT_EQ(e->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].cfFormat, 1);
  ASSERT_NE(got[1].ptd, nullptr);
  EXPECT_NE(got[1].ptd, &device);  // a copy the caller frees
  CoTaskMemFree(got[1].ptd);

  ComPtr<IEnumFORMATETC> clone;
  // The clone takes over the position as well: two formats are read, so one is left in both, and
  // from here they advance separately.
  ASSERT_EQ(e->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(e->Next(4, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].tymed, TYMED_ISTREAM);
  EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  // Skipping exactly what is left succeeds and leaves it at the end; more fails and stays.
  EXPECT_EQ(clone->Skip(2), S_FALSE);
  EXPECT_EQ(clone->Skip(1), S_OK);
  EXPECT_EQ(clone->Next(1, got, nullptr), S_FALSE);
  EXPECT_EQ(clone->Reset(), S_OK);
  // One item may be fetched without a count, since the result alone says whether it came.
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].cfFormat, 1);
  EXPECT_EQ(e->Next(2, got, nullptr), E_INVALIDARG);  // several need a count back

  ASSERT_EQ(SHCreateStdEnumFmtEtc(0, nullptr, e.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
}

class Sink final : public ComObject<IAdviseSink> {
public:
  std::vector<std::string> seen;  // the data of each notice, "-" for none
  void OnDataChange(FORMATETC*, STGMEDIUM* medium) override {
    // The bytes are copied during the call, and the medium is left for the sender to release.
    seen.push_back(medium->tymed == TYMED_HGLOBAL ? test::BytesOf(medium->hGlobal) : "-");
  }
  void OnViewChange(DWORD, LONG) override {}
  void OnRename(IUnknown*) override {}
  void OnSave() override {}
  void OnClose() override {}
};

TEST(CreateDataAdviseHolder, TellsEachSinkAsItAsked) {
  // Declared ahead of the data object, which writes to it on Release and on destruction.
  test::BytesDataObject::Counts counts;
  ComPtr<IDataObject> data = Make<test::BytesDataObject>(std::map<UINT, std::string>{{1, "one"}}, &counts);
  ComPtr<IDataAdviseHolder> holder;
  ASSERT_EQ(CreateDataAdviseHolder(holder.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<Sink> withData = Make<Sink>(), noData = Make<Sink>(), once = Make<Sink>();
  FORMATETC format{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  DWORD a = 0, b = 0, c = 0;
  ASSERT_EQ(holder->Advise(data.Get(), &format, 0, withData.Get(), &a), S_OK);
  ASSERT_EQ(holder->Advise(data.Get(), &format, ADVF_NODATA, noData.Get(), &b), S_OK);
  // This connection ends with its first notice. That explains the single entry in its list, the
  // two connections enumerated later, and the refusal when c is given to Unadvise.
  ASSERT_EQ(holder->Advise(data.Get(), &format, ADVF_ONLYONCE, once.Get(), &c), S_OK);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(c, 3u);

  ASSERT_EQ(holder->SendOnDataChange(data.Get(), 0, 0), S_OK);
  ASSERT_EQ(holder->SendOnDataChange(data.Get(), 0, 0), S_OK);
  EXPECT_EQ(withData->seen, (std::vector<std::string>{"one", "one"}));
  // ADVF_NODATA still brings a notice for each change, but with an empty medium, which the sink
  // records as "-".
  EXPECT_EQ(noData->seen, (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(once->seen, (std::vector<std::string>{"one"}));

  ComPtr<IEnumSTATDATA> e;
  ASSERT_EQ(holder->EnumAdvise(e.ReleaseAndGetAddressOf()), S_OK);
  STATDATA stat[3];
  ULONG fetched = 0;
  // Three were asked for and two remain, so the result is S_FALSE though both entries are valid.
  EXPECT_EQ(e->Next(3, stat, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(stat[1].dwConnection, b);
  EXPECT_EQ(stat[1].advf, ADVF_NODATA);
  // Each entry comes with a reference on its sink, and the caller has to release it.
  for (ULONG i = 0; i < fetched; ++i) stat[i].pAdvSink->Release();

  EXPECT_EQ(holder->Unadvise(a), S_OK);
  EXPECT_EQ(holder->Unadvise(a), OLE_E_NOCONNECTION);
  EXPECT_EQ(holder->Unadvise(c), OLE_E_NOCONNECTION);
  // With a removed, the third change reaches noData alone: its list grows to three and withData
  // stays at two.
  ASSERT_EQ(holder->SendOnDataChange(data.Get(), 0, 0), S_OK);
  EXPECT_EQ(withData->seen.size(), 2u);
  EXPECT_EQ(noData->seen.size(), 3u);
}

}  // namespace
}  // namespace win
