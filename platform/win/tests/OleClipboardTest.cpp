// The OLE clipboard over the clipboard.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win/com/ComInit.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Clipboard.h"

namespace win {
namespace {

using test::BytesDataObject;

class OleClipboardTest : public ::testing::Test {
protected:
  // The clipboard is shared by all tests, so it is emptied here as well as in the destructor.
  // OleInitialize has to come first.
  OleClipboardTest() {
    OleInitialize(nullptr);
    private_ = RegisterClipboardFormatA("Quorvex Test Bytes");
    OleSetClipboard(nullptr);
  }
  ~OleClipboardTest() override {
    // Cleared before OleUninitialize, since the last uninitialize of the setting thread flushes a
    // held object and would leave its data on the clipboard for the next test.
    OleSetClipboard(nullptr);
    OleUninitialize();
  }

  ComPtr<IDataObject> NewObject(BytesDataObject::Counts* counts) {
    return Make<BytesDataObject>(std::map<UINT, std::string>{{CF_TEXT, "text"}, {private_, "private"}}, counts);
  }
  static std::string ClipboardBytes(UINT format) {
    EXPECT_TRUE(OpenClipboard(nullptr));
    const HANDLE block = GetClipboardData(format);
    std::string bytes = block ? test::BytesOf(block) : "<none>";
    CloseClipboard();
    return bytes;
  }

  UINT private_ = 0;
  // Outlive what the fixture's clean-up releases.
  BytesDataObject::Counts counts, second;
};

TEST_F(OleClipboardTest, FormatsAreRenderedOnDemandFromTheHeldObject) {
  {
    ComPtr<IDataObject> object = NewObject(&counts);
    ASSERT_EQ(OleSetClipboard(object.Get()), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(object.Get()), S_OK);
    ComPtr<IDataObject> got;
    ASSERT_EQ(OleGetClipboard(got.ReleaseAndGetAddressOf()), S_OK);
    // While the object is held, OleGetClipboard gives back that very object and not a reader over
    // the clipboard.
    EXPECT_EQ(got, object);
  }
  // The test's own references ended with the block above, so the clipboard's is what keeps the
  // object alive. No data has been asked for yet, hence no renders.
  EXPECT_FALSE(counts.gone);  // the clipboard holds it
  EXPECT_EQ(counts.renders, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(private_));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

  EXPECT_EQ(ClipboardBytes(private_), "private");
  EXPECT_EQ(ClipboardBytes(private_), "private");
  EXPECT_EQ(counts.renders, 1);  // rendered once, then kept by the clipboard
  // Four letters and a terminator make five UTF-16 units, ten bytes. The length is given because
  // the literal holds zero bytes.
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), std::string("t\0e\0x\0t\0\0\0", 10));  // made from CF_TEXT
  // The conversion needed CF_TEXT from the object, which is the second render.
  EXPECT_EQ(counts.renders, 2);
}

TEST_F(OleClipboardTest, ReplacingReleasesTheOldObjectOnceAndAtOnce) {
  BytesDataObject::Counts& first = counts;
  ComPtr<IDataObject> a = NewObject(&first);
  ASSERT_EQ(OleSetClipboard(a.Get()), S_OK);
  a.Reset();
  // Taken after the test has let go, so the clipboard holds the last reference. Setting and
  // resetting may have counted releases already, so the check below is on the difference.
  const int releasesBefore = first.releases;
  ComPtr<IDataObject> b = Make<BytesDataObject>(std::map<UINT, std::string>{{CF_TEXT, "second"}}, &second);
  ASSERT_EQ(OleSetClipboard(b.Get()), S_OK);
  EXPECT_TRUE(first.gone);
  EXPECT_EQ(first.releases, releasesBefore + 1);
  EXPECT_EQ(OleIsCurrentClipboard(b.Get()), S_OK);
  EXPECT_FALSE(IsClipboardFormatAvailable(private_));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), "second");

  // Setting none clears it.
  ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(b.Get()), S_FALSE);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  b.Reset();
  EXPECT_TRUE(second.gone);
}

TEST_F(OleClipboardTest, FlushingKeepsTheDataAndLetsGoOfTheObject) {
  ComPtr<IDataObject> object = NewObject(&counts);
  ASSERT_EQ(OleSetClipboard(object.Get()), S_OK);
  ASSERT_EQ(OleFlushClipboard(), S_OK);
  // Flushing asks the object for both of its formats, CF_TEXT and the private one, and the
  // clipboard then holds the bytes itself.
  EXPECT_EQ(counts.renders, 2);
  EXPECT_EQ(OleIsCurrentClipboard(object.Get()), S_FALSE);
  object.Reset();
  EXPECT_TRUE(counts.gone);

  EXPECT_EQ(ClipboardBytes(private_), "private");
  // What OleGetClipboard answers now reads the clipboard.
  ComPtr<IDataObject> reader;
  ASSERT_EQ(OleGetClipboard(reader.ReleaseAndGetAddressOf()), S_OK);
  FORMATETC format{CLIPFORMAT(private_), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  ASSERT_EQ(reader->GetData(&format, &medium), S_OK);
  EXPECT_EQ(test::BytesOf(medium.hGlobal), "private");
  ReleaseStgMedium(&medium);
  // The same format in a medium the reader does not offer gives DV_E_TYMED; a format that is not
  // there at all gives DV_E_FORMATETC.
  format.tymed = TYMED_ISTREAM;
  EXPECT_EQ(reader->QueryGetData(&format), DV_E_TYMED);
  format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(reader->GetData(&format, &medium), DV_E_FORMATETC);
  ComPtr<IEnumFORMATETC> formats;
  ASSERT_EQ(reader->EnumFormatEtc(DATADIR_GET, formats.ReleaseAndGetAddressOf()), S_OK);
  ULONG fetched = 0;
  // Room for one more than expected, so a surplus format would show in the count.
  FORMATETC list[4];
  formats->Next(4, list, &fetched);
  EXPECT_EQ(fetched, 3u);  // CF_TEXT, the private format, and CF_UNICODETEXT made from the text
  EXPECT_EQ(OleFlushClipboard(), S_OK);  // nothing held: nothing to do
}

TEST_F(OleClipboardTest, AnyEmptyClipboardReleasesTheObject) {
  test::Recording recording;
  const HWND other = test::MakeWindow(WS_OVERLAPPED, {0, 0, 10, 10});
  // The object is a temporary, so after this line the clipboard alone keeps it alive and
  // counts.gone shows when it lets go.
  ASSERT_EQ(OleSetClipboard(NewObject(&counts).Get()), S_OK);
  ASSERT_TRUE(OpenClipboard(other));
  EXPECT_EQ(OleSetClipboard(nullptr), CLIPBRD_E_CANT_OPEN);  // open elsewhere
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_TRUE(counts.gone);
  CloseClipboard();
  ComPtr<IDataObject> reader;
  ASSERT_EQ(OleGetClipboard(reader.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(reader.Get()), S_FALSE);
  DestroyWindow(other);
}

TEST_F(OleClipboardTest, TheLastOleUninitializeOfTheSettingThreadFlushes) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleSetClipboard(NewObject(&counts).Get()), S_OK);
    // The worker's one OleInitialize is balanced here, which makes this its last. The object must
    // be rendered before it is released, as the text is read below after the thread has ended.
    OleUninitialize();
    done = true;
  });
  // This thread's clipboard window is told when the worker empties the clipboard.
  while (!done) test::Pump();
  worker.join();
  EXPECT_TRUE(counts.gone);
  EXPECT_EQ(ClipboardBytes(CF_TEXT), "text");
}

}  // namespace
}  // namespace win
