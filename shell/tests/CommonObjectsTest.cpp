// The common objects: check-box bounds measured once per size, the stream helper's records
// and its refusal of hostile ones, the shared texts, and the control helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"
#include "shell/drawing/CheckBounds.h"
#include "shell/CommonResources.h"
#include "platform/gui/rtl/InterfacedObject.h"
#include "platform/win/com/TaskMemory.h"
#include "shell/drawing/ControlQueries.h"
#include "shell/InterfaceHelpers.h"
#include "shell/MemoryStreamHelper.h"
#include "shell/VirtualResources.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using CommonObjectsTest = testing::ShellTest;

// The manager here is a local one, so its count starts from what this test asks for. Asking for 8
// twice leaves one entry, and asking for 12 adds a second: the size is the key.
TEST_F(CommonObjectsTest, CheckBoundsAreMeasuredOncePerSize) {
  TCommonCheckBoundManager manager;
  const win::RECT eight = manager.GetCheckBounds(8);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.GetCheckBounds(8), eight);
  EXPECT_EQ(manager.Count(), 1);
  const win::RECT twelve = manager.GetCheckBounds(12);
  EXPECT_EQ(manager.Count(), 2);
  EXPECT_GT(twelve.right, eight.right);
  EXPECT_EQ(manager.FindBound(12)->Bounds, twelve);
  // FindBound only looks up. Size 9 was never asked for, so the answer is null and not a fresh
  // measurement.
  EXPECT_EQ(manager.FindBound(9), nullptr);
  manager.Clear();
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_NE(CheckBoundManager, nullptr);
}

TEST_F(CommonObjectsTest, StreamHelperRecords) {
  gui::TMemoryStream stream;
  MemoryStreamHelper->WriteLongValue(stream, -2);
  MemoryStreamHelper->WriteAnsiString(stream, "");
  MemoryStreamHelper->WriteAnsiString(stream, "abc");
  // The -2 is written as four little-endian bytes. A string is a four-byte length and then its
  // characters with no terminator, so the total is 4 + 4 + (4 + 3) = 15 bytes.
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())),
            std::string("\xfe\xff\xff\xff\0\0\0\0\x03\0\0\0abc", 15));
  stream.SetPosition(0);
  EXPECT_EQ(MemoryStreamHelper->ReadLongValue(stream), -2);
  // The old content shows that reading an empty record clears the target instead of leaving it
  // alone.
  std::string text = "old";
  MemoryStreamHelper->ReadAnsiString(stream, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(stream.Position(), 8);  // the empty string took its 4 bytes
  MemoryStreamHelper->ReadAnsiString(stream, text);
  EXPECT_EQ(text, "abc");
}

TEST_F(CommonObjectsTest, StreamHelperRefusesShortAndHostileRecords) {
  // FF FF FF FF reads as length -1, 5 is claimed with only three characters behind it, and FF FF
  // FF 7F claims 2147483647 with none. The explicit sizes keep the zero bytes, at which a plain
  // literal would end.
  const struct {
    const char* what;
    std::string bytes;
    bool asString;
  } cases[] = {
      {"short long value", std::string("\x01\x02", 2), false},
      {"negative length", std::string("\xff\xff\xff\xff" "abc", 7), true},
      {"length past the end", std::string("\x05\0\0\0" "abc", 7), true},
      {"huge length", std::string("\xff\xff\xff\x7f", 4), true},
      {"short length", std::string("\x01\0", 2), true},
  };
  for (const auto& c : cases) {
    gui::TCustomMemoryStream stream(c.bytes.data(), int64_t(c.bytes.size()));
    std::string text = "kept";
    try {
      if (c.asString)
        MemoryStreamHelper->ReadAnsiString(stream, text);
      else
        MemoryStreamHelper->ReadLongValue(stream);
      // Reached only when the read returned without throwing. ADD_FAILURE does not leave the test,
      // so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const gui::EReadError& e) {
      EXPECT_EQ(e.Message(), "Stream read error") << c.what;
    }
    // A refused string must leave the caller's variable as it was, so the reader may not assign to
    // it before the whole record has proved readable.
    EXPECT_EQ(text, "kept") << c.what;
  }
}

TEST_F(CommonObjectsTest, SharedTextsAsGiven) {
  EXPECT_EQ(STR_NEWFOLDER, u"New Folder");
  EXPECT_EQ(STR_COLUMN_TITLES[8], u"DOS Name");
  EXPECT_EQ(STR_ATTRIBUTE_LETTERS[4], u"C");
  EXPECT_EQ(STR_FILE, u" File");
  EXPECT_EQ(STR_SHELL_CHANGE_NAMES[0], u"Assocciation Changed");
  EXPECT_EQ(STR_SHELL_CHANGE_NAMES[19], u"Update Item");
  EXPECT_EQ(STR_COLUMN_SETTINGS_HINT,
            u"Check the columns you would like to make visible in this Folder.  Drag and Drop to reorder the columns. ");
  EXPECT_EQ(STR_TIME_GROUPS[12], u"Last hour");
  EXPECT_EQ(STR_WARNING, u"Warning");
  // The texts are globals shared by the whole process. Finalizing empties single texts and array
  // entries alike, and the initialization below must follow so that later users find them filled
  // again.
  FinalizeVirtualResourcesTexts();
  EXPECT_TRUE(STR_WARNING.empty());
  EXPECT_TRUE(STR_SHELL_CHANGE_NAMES[3].empty());
  InitVirtualResourcesTexts();
  EXPECT_EQ(STR_SHELL_CHANGE_NAMES[3], u"Item Delete");
}

TEST_F(CommonObjectsTest, ControlsWithoutWindowsAreLeftAlone) {
  // This call has no result to check; coming back from a null control is the whole test.
  InvalidateControlRect(nullptr, nullptr, true);
  EXPECT_FALSE(ThemesActive(nullptr));
  EXPECT_FALSE(UseThemedPainting(nullptr));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

class TCounted : public gui::TInterfacedObject {
  QUORVEX_CLASS(TCounted, gui::TInterfacedObject)
};

TEST(InterfaceHelpersTest, QueriesAnswerOnlyWhatIsThere) {
  // The object starts with no references. A plain AddRef and Release around the query would go
  // from 0 to 1 and back to 0, which frees it, so ObjectSupports has to avoid that.
  auto* object = new TCounted;
  EXPECT_TRUE(ObjectSupports(object, win::IID_IUnknown));
  EXPECT_EQ(object->RefCount(), 0);  // still alive, still unheld
  EXPECT_FALSE(ObjectSupports(object, win::IID_IMalloc));
  void* intf = nullptr;
  EXPECT_FALSE(QueryInterfaceOf(nullptr, win::IID_IUnknown, &intf));
  // A successful query hands its reference to the caller, here the only one. The failed query
  // below adds none, so a single Release ends the object's life.
  ASSERT_TRUE(QueryInterfaceOf(static_cast<win::IUnknown*>(object), win::IID_IUnknown, &intf));
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_FALSE(QueryInterfaceOf(static_cast<win::IUnknown*>(object), win::IID_IMalloc, &intf));
  static_cast<win::IUnknown*>(object)->Release();  // frees it
}

}  // namespace
}  // namespace shell
