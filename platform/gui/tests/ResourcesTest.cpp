/*
 * Checks lookup, reading and failure handling for resources compiled into a module. The fixture
 * registers the test module and keeps its handle, which the tests pass to the Win32-style
 * functions and to TResourceStream. The plain functions answer bad input with null or zero, while
 * the stream reports it by raising.
 */
#include "platform/gui/rtl/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gui/tests/ExpectRaises.h"

// Declared at global scope on purpose: inside the namespace below it would name a different
// object.
extern const gui::TResourceModule QuorvexGuiTestResources;

namespace gui {
namespace {

using testing::ExpectRaises;

class Resources : public ::testing::Test {
protected:
  // Runs again for each test, which works because registering the same module twice returns the
  // same handle.
  win::HINSTANCE FModule = RegisterResourceModule(QuorvexGuiTestResources);
};

TEST_F(Resources, FindsResourcesByTypeAndName) {
  EXPECT_NE(FModule, HInstance);
  EXPECT_EQ(RegisterResourceModule(QuorvexGuiTestResources), FModule);

  const HRSRC blob = FindResource(FModule, "blob", RT_RCDATA);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(SizeofResource(FModule, blob), 256u);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(FModule, blob)));
  // Byte i holds the value i, so a shifted or truncated blob shows up at once.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes[i], i);

  const HRSRC glyph = FindResource(FModule, "TESTGLYPH", RT_BITMAP);
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(SizeofResource(FModule, glyph), 62u);
  // The data still starts with the bitmap file header, which Win32 bitmap resources normally leave
  // out.
  EXPECT_EQ(std::memcmp(LoadResource(FModule, glyph), "BM", 2), 0);

  EXPECT_EQ(FindResource(FModule, "TestGlyph", RT_RCDATA), nullptr);  // another type
  EXPECT_EQ(FindResource(FModule, "TTestForm", RT_RCDATA) != nullptr, true);
  EXPECT_EQ(FindResource(HInstance, "Blob", RT_RCDATA), nullptr);     // another module
  // Takes no module: it searches the registered ones and returns the handle of the one that has
  // the resource.
  EXPECT_EQ(FindResourceHInstance("blob", RT_RCDATA), FModule);
  EXPECT_EQ(FindResourceHInstance("nothing", RT_RCDATA), nullptr);
}

TEST_F(Resources, BadHandlesFailQuietly) {
  const auto bogusModule = reinterpret_cast<win::HINSTANCE>(uintptr_t(0x7777));
  const HRSRC blob = FindResource(FModule, "Blob", RT_RCDATA);
  EXPECT_EQ(FindResource(bogusModule, "Blob", RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(nullptr, "Blob", RT_RCDATA), nullptr);
  EXPECT_EQ(SizeofResource(bogusModule, blob), 0u);
  EXPECT_EQ(SizeofResource(HInstance, blob), 0u);  // not this module's
  EXPECT_EQ(LoadResource(FModule, reinterpret_cast<HRSRC>(uintptr_t(16))), nullptr);
  EXPECT_EQ(LoadResource(FModule, nullptr), nullptr);
}

TEST_F(Resources, ResourceStreamReadsAndRefusesWrites) {
  TResourceStream stream(FModule, "Blob", RT_RCDATA);
  EXPECT_EQ(stream.Size(), 256);
  unsigned char b[4];
  // Four bytes from 252 end exactly at the size of 256, so b[3] is the last byte, 255.
  stream.SetPosition(252);
  stream.ReadBuffer(b, 4);
  EXPECT_EQ(b[3], 255);
  ExpectRaises<EStreamError>([&] { stream.WriteBuffer(b, 1); }, "Can't write to a read-only resource stream");
  ExpectRaises<EResNotFound>([&] { TResourceStream(FModule, "Missing", RT_RCDATA); }, "Resource Missing not found");
  ExpectRaises<EResNotFound>([&] { TResourceStream(nullptr, "Blob", RT_RCDATA); }, "Resource Blob not found");
}

TEST_F(Resources, LoadsStringsById) {
  char buffer[64];
  EXPECT_EQ(LoadString(FModule, 100, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "Hello");
  // Each escape counts as one character: 27 is the length after decoding, without the terminator.
  EXPECT_EQ(LoadString(FModule, 101, buffer, sizeof buffer), 27);
  EXPECT_STREQ(buffer, "Two\nlines\tand a \\ backslash");
  EXPECT_EQ(LoadString(FModule, 65535, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Last=one");
  // Three bytes hold two characters and the terminator, and the result counts only the characters
  // copied.
  EXPECT_EQ(LoadString(FModule, 100, buffer, 3), 2);  // cut to the buffer
  EXPECT_STREQ(buffer, "He");
  // An unknown id returns 0 and also empties the buffer, which still held "He".
  EXPECT_EQ(LoadString(FModule, 102, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(nullptr, 100, buffer, sizeof buffer), 0);
  // The program's own string tables do not hold the tests' strings.
  EXPECT_EQ(LoadStr(100), "");
}

}  // namespace
}  // namespace gui
