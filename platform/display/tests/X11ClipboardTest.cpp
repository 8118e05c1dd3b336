// The clipboard's text shared with other X clients through the CLIPBOARD selection; the
// driver's connection plays the other program.
#include <cstring>

#include "platform/display/tests/X11TestSupport.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/shell/SharedClipboard.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace display::testing {
namespace {

using namespace win;

const char kText[] = "Gr\xC3\xB6\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC";  // "Größe 日本"

class X11ClipboardTest : public X11Test {
protected:
  void TearDown() override {
    if (!IsSkipped()) Put(0, "");  // the next test starts from an empty clipboard
    X11Test::TearDown();
  }

  // Puts `utf8` on the clipboard as `format` (0: empties it).
  static void Put(UINT format, const std::string& utf8) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (format == CF_TEXT) SetClipboardData(CF_TEXT, Block(utf8.c_str(), utf8.size() + 1));
    if (format == CF_UNICODETEXT) {
      const std::u16string text = Utf8ToUtf16(utf8);
      SetClipboardData(CF_UNICODETEXT, Block(text.c_str(), (text.size() + 1) * sizeof(char16_t)));
    }
    CloseClipboard();
  }

  static HANDLE Block(const void* bytes, size_t size) {
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
  }

  // The clipboard's text as the program reads it (none: no such format).
  static std::optional<std::u16string> Read() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::u16string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const char16_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
};

TEST_F(X11ClipboardTest, OtherClientsReadTheProgramsTextAsUtf8) {
  for (UINT format : {CF_UNICODETEXT, CF_TEXT}) {
    SCOPED_TRACE(format);
    Put(format, kText);
    EXPECT_EQ(driver->ReadClipboard(), std::optional<std::string>(kText));
  }
  Put(CF_UNICODETEXT, "Gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(driver->ReadClipboard(3000, "STRING"), std::optional<std::string>("Gr\xFC\xDF"));  // Latin-1
  Put(0, "");  // no text: other clients get none
  EXPECT_EQ(driver->ReadClipboard(), std::nullopt);
}

TEST_F(X11ClipboardTest, AnotherOwnersTextBecomesTheClipboardsText) {
  Put(CF_UNICODETEXT, "mine");
  driver->OwnClipboard(kText);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(Read(), Utf8ToUtf16(kText));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE eight = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(eight);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(eight)), kText);
  GlobalUnlock(eight);
  CloseClipboard();

  // The program takes it back with its next text.
  Put(CF_UNICODETEXT, "again mine");
  EXPECT_EQ(driver->ReadClipboard(), std::optional<std::string>("again mine"));
  EXPECT_EQ(Read(), u"again mine");
}

// The program copies as the trees do: OleSetClipboard with a data object, whose formats the
// clipboard only promises. Another client's requests are rendered from the object while the
// program goes on pumping its messages; nothing is flushed first.
TEST_F(X11ClipboardTest, OtherClientsReadWhatTheHeldDataObjectRenders) {
  OleInitialize(nullptr);
  driver->OwnClipboard("what the user had before");
  const auto read = [&](const char* target) { return ReadClipboardPumping(target); };
  const std::vector<std::string> paths = {"/tmp/a b.txt", "/tmp/\xC3\xBC.txt"};
  const std::string uris = "file:///tmp/a%20b.txt\r\nfile:///tmp/%C3%BC.txt\r\n";
  for (const DWORD effect : {DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_MOVE}) {
    SCOPED_TRACE(effect);
    ComPtr<IDataObject> data = Make<ShellDataObject>(std::string(), std::vector<std::string>(), paths);
    const std::u16string text = Utf8ToUtf16(kText) + u'\0';
    WriteGlobalFormat(data.Get(), CF_UNICODETEXT, std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    WriteGlobalFormat(data.Get(), PreferredDropEffectFormat(), std::string(reinterpret_cast<const char*>(&effect), 4));
    ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
    EXPECT_EQ(read("UTF8_STRING"), std::optional<std::string>(kText));
    EXPECT_EQ(read("text/plain;charset=utf-8"), std::optional<std::string>(kText));
    EXPECT_EQ(read("text/uri-list"), uris);
    const std::string verb = effect == DROPEFFECT_MOVE ? "cut\n" : "copy\n";
    EXPECT_EQ(read("x-special/gnome-copied-files"), verb + "file:///tmp/a%20b.txt\nfile:///tmp/%C3%BC.txt");
    EXPECT_EQ(read("image/png"), std::nullopt);  // not offered
  }
  // Files alone are text that names them (URIs, as a name holds a line break), never Latin-1.
  ComPtr<IDataObject> files =
      Make<ShellDataObject>(std::string(), std::vector<std::string>(), std::vector<std::string>{"/tmp/a\nb", "/tmp/c"});
  ASSERT_EQ(OleSetClipboard(files.Get()), S_OK);
  EXPECT_EQ(read("UTF8_STRING"), std::optional<std::string>("file:///tmp/a%0Ab\nfile:///tmp/c"));
  EXPECT_EQ(read("STRING"), std::nullopt);
  OleSetClipboard(nullptr);
  OleUninitialize();
}

TEST(SharedClipboard, FileUrisEncodeEveryByteButTheUnreservedOnesAndSlashes) {
  EXPECT_EQ(FileUri("/a-b_c.d~/e f%#?\xE6\x97\xA5"), "file:///a-b_c.d~/e%20f%25%23%3F%E6%97%A5");
}

TEST_F(X11ClipboardTest, OwnerThatNeverAnswersGivesNoText) {
  Put(CF_UNICODETEXT, "mine");
  driver->OwnClipboard(kText, false);

  EXPECT_EQ(Read(), std::nullopt);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // The program's clipboard still works, and is offered again.
  Put(CF_UNICODETEXT, "back");
  EXPECT_EQ(Read(), u"back");
  EXPECT_EQ(driver->ReadClipboard(), std::optional<std::string>("back"));
}

// What the program copied stays on the clipboard after it ends when a clipboard manager
// runs: asked to save it as the program leaves the display, the manager takes it.
TEST_F(X11ClipboardTest, AClipboardManagerKeepsWhatTheProgramCopiedAfterItEnds) {
  if (!HasXclip()) GTEST_SKIP() << "xclip is not installed";
  Put(CF_UNICODETEXT, kText);
  driver->RunClipboardManager();
  win::SetDisplayBackend(nullptr);
  backend.reset();  // as the program ends
  EXPECT_EQ(Xclip("clipboard"), std::optional<std::string>(kText));
}

// As in every X program: what the user selects in an edit is what other programs paste
// with a middle click (PRIMARY), and a middle click pastes the latest selection, the
// program's own or another program's, where it points. A password is never offered.
TEST_F(X11ClipboardTest, SelectedTextIsPrimaryAndAMiddleClickPastesIt) {
  if (!HasXclip()) GTEST_SKIP() << "xclip is not installed";
  RegisterSystemControlClasses();
  const HWND top = MakeWindow(WS_POPUP, {60, 60, 460, 200});
  const auto edit = [&](const char16_t* text, DWORD style, int y) {
    return CreateWindowExW(0, u"Edit", text, WS_CHILD | WS_VISIBLE | style, 10, y, 380, 24, top, nullptr, nullptr,
                           nullptr);
  };
  const HWND from = edit(u"pick \u00FCber words", 0, 10);
  const HWND into = edit(u"into ", 0, 50);
  const HWND secret = edit(u"hidden", ES_PASSWORD, 90);
  SendMessageW(secret, EM_SETPASSWORDCHAR, '*', 0);
  Settle();
  const auto text = [](HWND hwnd) {
    WCHAR buffer[64] = {};
    GetWindowTextW(hwnd, buffer, 64);
    return std::u16string(buffer);
  };
  const auto doubleClick = [&](HWND hwnd, int index) {
    const LRESULT at = SendMessageW(hwnd, EM_POSFROMCHAR, WPARAM(index), 0);
    POINT p{LOWORD(at) + 3, HIWORD(at) + 5};
    ClientToScreen(hwnd, &p);
    driver->Click(p.x, p.y);
    driver->Click(p.x, p.y);
    Settle();
  };
  const auto middleClickAtEnd = [&](HWND hwnd) {
    POINT p{370, 12};
    ClientToScreen(hwnd, &p);
    driver->Click(p.x, p.y, 2);
    Settle();
  };

  doubleClick(from, 6);
  EXPECT_EQ(Xclip("primary"), "\xC3\xBC" "ber");
  doubleClick(secret, 2);
  EXPECT_EQ(Xclip("primary"), "\xC3\xBC" "ber");
  middleClickAtEnd(into);
  PumpUntil([&] { return text(into).size() > 5; });
  EXPECT_EQ(text(into), u"into \u00FCber");

  driver->OwnClipboard("von dort", true, "PRIMARY");  // another program's selection, later
  middleClickAtEnd(into);
  PumpUntil([&] { return text(into).size() > 9; });
  EXPECT_EQ(text(into), u"into \u00FCbervon dort");
}

}  // namespace
}  // namespace display::testing
