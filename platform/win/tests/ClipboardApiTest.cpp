// The clipboard and the global memory blocks it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/shell/SharedClipboard.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Clipboard.h"

namespace {

using namespace win;
using namespace win::test;

// Copies the text and its terminator into a new movable block. Copying by size and not up to the
// first NUL keeps NULs inside the data, which a CF_HDROP block contains. The block belongs to the
// caller until the clipboard takes it.
template <class Char>
HGLOBAL Block(const std::basic_string<Char>& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Char));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(Char));
  GlobalUnlock(block);
  return block;
}

// Reads up to the first NUL, so the block must be terminated. A handle that cannot be locked reads
// as empty text. The block is not freed, because data got from the clipboard still belongs to it.
template <class Char>
std::basic_string<Char> Read(HANDLE block) {
  const auto* p = static_cast<const Char*>(GlobalLock(block));
  std::basic_string<Char> text = p ? p : std::basic_string<Char>();
  GlobalUnlock(block);
  return text;
}

// Gives each test two windows, so that one can own or hold the clipboard while the other competes
// for it.
class ClipboardTest : public ::testing::Test {
protected:
  ClipboardTest() {
    window = MakeWindow(WS_OVERLAPPED, {0, 0, 100, 100});
    other = MakeWindow(WS_OVERLAPPED, {0, 0, 100, 100});
    // Start from an empty clipboard owned by nobody this test made.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }
  ~ClipboardTest() override {
    // A failed ASSERT may leave a test with the clipboard open, which would make the next test's
    // OpenClipboard fail. When it is already closed, this call just returns false.
    CloseClipboard();
    DestroyWindow(window);
    DestroyWindow(other);
  }

  // Constructed before the constructor body makes the windows and destroyed after the destructor
  // has removed them.
  Recording recording;
  HWND window = nullptr, other = nullptr;
};

// Locks are counted: two locks need two unlocks, and GlobalUnlock returns true as long as a lock
// remains.
TEST(GlobalMemoryTest, BlocksLockCountAndFree) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0] | bytes[15], 0);  // GMEM_ZEROINIT
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_TRUE(GlobalUnlock(block));   // still locked once
  EXPECT_FALSE(GlobalUnlock(block));  // now unlocked
  // The last unlock returns false just as an error does; ERROR_SUCCESS is what tells the two
  // apart.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GlobalFree(block), nullptr);
  // A freed or forged handle is not found.
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // GlobalFree returns null on success and the handle itself on failure, so freeing a block twice
  // is reported and does no harm.
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t(0x1234567))), nullptr);
  // The largest possible size must be refused and not wrap round to a small block once any
  // overhead is added.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, ~size_t(0)), nullptr);
}

// Setting either text format makes the other available too. CF_TEXT carries UTF-8 here, so the
// check mark, which Latin-1 lacks, survives in both directions.
TEST_F(ClipboardTest, TextIsSynthesisedBothWays) {
  struct Case {
    UINT set;
    std::string utf8;
  };
  for (const Case& c : {Case{CF_TEXT, "Grüße ✓"}, Case{CF_UNICODETEXT, "Grüße ✓"}}) {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    HANDLE data = c.set == CF_TEXT ? Block(c.utf8) : Block(Utf8ToUtf16(c.utf8));
    EXPECT_EQ(SetClipboardData(c.set, data), data);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(CountClipboardFormats(), 2);
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(Read<char>(GetClipboardData(CF_TEXT)), c.utf8);
    EXPECT_EQ(Read<char16_t>(GetClipboardData(CF_UNICODETEXT)), Utf8ToUtf16(c.utf8));
    // The format set comes first.
    EXPECT_EQ(EnumClipboardFormats(0), c.set);
    EXPECT_EQ(EnumClipboardFormats(EnumClipboardFormats(0)), c.set == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
    // The sum less the format set gives the other one: 1 + 13 - 1 = 13 for CF_TEXT. Nothing
    // follows it, so the enumeration ends with 0.
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT + CF_UNICODETEXT - c.set), 0u);
    CloseClipboard();
  }
}

TEST_F(ClipboardTest, OneOpenerAtATimeAndDataNeedsAnOpenClipboard) {
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // not open
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(window));
  // Refused even though both windows belong to the same thread: the clipboard is held per window.
  EXPECT_FALSE(OpenClipboard(other));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetOpenClipboardWindow(), window);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(other));
  EXPECT_TRUE(CloseClipboard());
}

// Ownership passes at EmptyClipboard, not at OpenClipboard or CloseClipboard: that call notifies
// the old owner, frees the data and makes the opener's window the new owner.
TEST_F(ClipboardTest, EmptyingTellsThePreviousOwnerAndFreesItsData) {
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  HANDLE data = Block(std::string("x"));
  // From here the block belongs to the clipboard, so the test must not free it.
  SetClipboardData(CF_TEXT, data);
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), window);
  EXPECT_EQ(Count(window, WM_DESTROYCLIPBOARD), 0);
  ASSERT_TRUE(OpenClipboard(other));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(Count(window, WM_DESTROYCLIPBOARD), 1);
  EXPECT_EQ(GetClipboardOwner(), other);
  EXPECT_EQ(GlobalSize(data), 0u);  // freed with the clipboard's contents
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(ClipboardTest, RegisteredFormatsAreCaseInsensitiveAndNamed) {
  const UINT id = RegisterClipboardFormatA("Quorvex Private");
  EXPECT_GE(id, 0xC000u);
  // A different spelling finds the same id, while the name read back below keeps the spelling
  // registered first.
  EXPECT_EQ(RegisterClipboardFormatA("QUORVEX private"), id);
  EXPECT_NE(RegisterClipboardFormatA("Quorvex Other"), id);
  char name[64];
  EXPECT_EQ(GetClipboardFormatNameA(id, name, sizeof name), 15);
  EXPECT_STREQ(name, "Quorvex Private");
  // The size counts the terminator: 5 leaves room for 4 characters, and the result is the number
  // copied without the NUL.
  EXPECT_EQ(GetClipboardFormatNameA(id, name, 5), 4);  // cut to fit, terminated
  EXPECT_STREQ(name, "Quor");
  // A predefined format has no registered name, so the answer is 0.
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
}

TEST_F(ClipboardTest, InvalidTextStaysInsideItsBlock) {
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  // No terminator and a broken sequence: the conversion reads only the block, and keeps the
  // broken bytes as U+DC80 + byte (a copied file name's bytes need not be UTF-8).
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "a\xC3\xFF", 3);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  // 0xC3 opens a two-byte sequence that 0xFF cannot continue, so each is kept alone: 0xDC00 + 0xC3
  // = 0xDCC3 and 0xDC00 + 0xFF = 0xDCFF.
  EXPECT_EQ(Read<char16_t>(GetClipboardData(CF_UNICODETEXT)), u"a\xDCC3\xDCFF");
  CloseClipboard();
}

// What other programs are offered of copied files: their paths as UTF-8 text, one a line, when
// every path can stand as a line, else their URIs; never Latin-1 text, which paths are not.
// The program's own text is offered as Latin-1 too.
TEST_F(ClipboardTest, OtherProgramsGetTextThatNamesTheCopiedFilesAndNoOthers) {
  // Replaces the whole clipboard with one format. A failed ASSERT leaves just this lambda, so the
  // checks after the call still run.
  const auto put = [this](UINT format, HGLOBAL block) {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
  };
  // Compared as a vector, so the order in which the types are offered counts too.
  const std::vector<std::string> filesTypes = {kMimeUtf8Text, kMimePlainText, kMimeUriList, kMimeCopiedFiles};
  const struct {
    std::vector<std::string> paths;
    std::string text;
  } cases[] = {
      {{"/tmp/a b.txt", "/tmp/\xC3\xBC.txt"}, "/tmp/a b.txt\n/tmp/\xC3\xBC.txt"},
      {{"/tmp/two\nlines", "/tmp/c"}, "file:///tmp/two%0Alines\nfile:///tmp/c"},
      {{"/tmp/cr\r"}, "file:///tmp/cr%0D"},
      {{"/tmp/caf\xE9", "/tmp/c"}, "file:///tmp/caf%E9\nfile:///tmp/c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    put(CF_HDROP, Block(MakeDropFiles(c.paths)));
    EXPECT_EQ(SharedClipboardTypes(), filesTypes);
    EXPECT_EQ(SharedClipboardData(kMimeUtf8Text), c.text);
    EXPECT_EQ(SharedClipboardData(kMimePlainText), c.text);
    EXPECT_EQ(SharedClipboardData(kMimeLatin1Text), std::nullopt);
  }
  // Both special letters exist in Latin-1, so the same text comes out as one byte each there
  // (0xFC, 0xDF) and as two bytes each in UTF-8.
  put(CF_UNICODETEXT, Block(std::u16string(u"Gr\u00FC\u00DF")));
  EXPECT_EQ(SharedClipboardTypes(), (std::vector<std::string>{kMimeUtf8Text, kMimePlainText, kMimeLatin1Text}));
  EXPECT_EQ(SharedClipboardData(kMimeLatin1Text), "Gr\xFC\xDF");
  EXPECT_EQ(SharedClipboardData(kMimeUtf8Text), "Gr\xC3\xBC\xC3\x9F");
}

}  // namespace
