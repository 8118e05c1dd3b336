// List and combo box item texts from 8-bit (A) and UTF-16 (W) callers: each caller gives
// and gets text in its own form, whichever form the box's procedure keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace {

using namespace win;

// The item-text messages of one kind of box.
struct ItemMessages {
  UINT add, insert, get, length;
};
constexpr ItemMessages kList{LB_ADDSTRING, LB_INSERTSTRING, LB_GETTEXT, LB_GETTEXTLEN};
constexpr ItemMessages kCombo{CB_ADDSTRING, CB_INSERTSTRING, CB_GETLBTEXT, CB_GETLBTEXTLEN};

template <class Char>
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if constexpr (sizeof(Char) == 1) return SendMessageA(hwnd, message, wParam, lParam);
  else return SendMessageW(hwnd, message, wParam, lParam);
}

// Wide text has a byte that is not UTF-8 (a file name's) as U+DC80 + byte.
template <class Char>
std::basic_string<Char> InForm(const std::string& utf8) {
  if constexpr (sizeof(Char) == 1) return utf8;
  else return PosixPathToWide(utf8);
}

// Reads an item the way callers do: its length, then the text into a buffer of exactly
// length + 1 units (so an overrun shows under the sanitizers).
template <class Char>
std::basic_string<Char> Read(HWND box, const ItemMessages& m, int index) {
  const LRESULT n = Send<Char>(box, m.length, WPARAM(index), 0);
  if (n < 0) return InForm<Char>("<err>");
  std::vector<Char> buffer(size_t(n) + 1, Char('#'));
  const LRESULT got = Send<Char>(box, m.get, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
  EXPECT_EQ(got, n);
  EXPECT_EQ(buffer.back(), Char(0));
  return std::basic_string<Char>(buffer.data(), size_t(std::max<LRESULT>(got, 0)));
}

class ItemTextForms : public quorvex_test::ControlHost {
protected:
  void SetUp() override {
    ControlHost::SetUp();
    RegisterCommonControlClasses();
  }

  // Fills a box with `text` at 0, "alpha" at 1 and `text` + "!" at 2, as a Char caller,
  // and checks that both forms read the items back.
  template <class Char>
  void FillAndRead(HWND box, const ItemMessages& m, const std::string& text) {
    const auto in = [](const std::string& s) { return InForm<Char>(s); };
    const auto add = [&](UINT message, WPARAM at, const std::string& s) {
      const auto converted = in(s);
      return Send<Char>(box, message, at, reinterpret_cast<LPARAM>(converted.c_str()));
    };
    EXPECT_EQ(add(m.add, 0, "alpha"), 0);
    EXPECT_EQ(add(m.insert, 0, text), 0);
    EXPECT_EQ(add(m.add, 0, text + "!"), 2);
    EXPECT_EQ(Send<Char>(box, m.length, 0, 0), LRESULT(in(text).size()));
    EXPECT_EQ(Read<Char>(box, m, 0), in(text));
    EXPECT_EQ(Read<Char>(box, m, 2), in(text + "!"));
    // The other form reads the same items.
    EXPECT_EQ(Read<char>(box, m, 0), text);
    EXPECT_EQ(Read<WCHAR>(box, m, 2), PosixPathToWide(text + "!"));
    EXPECT_EQ(Send<char>(box, m.length, 0, 0), LRESULT(text.size()));
    EXPECT_EQ(Send<WCHAR>(box, m.length, 0, 0), LRESULT(PosixPathToWide(text).size()));
  }

  // Finding and selecting in a list, as a Char caller.
  template <class Char>
  void FindAndSelect(HWND list, const std::string& text) {
    const auto find = [&](UINT message, int start, const std::string& s) {
      const auto converted = InForm<Char>(s);
      return Send<Char>(list, message, WPARAM(start), reinterpret_cast<LPARAM>(converted.c_str()));
    };
    EXPECT_EQ(find(LB_FINDSTRING, -1, text), 0);
    EXPECT_EQ(find(LB_FINDSTRING, 0, text), 2);  // a prefix of the third item
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, 0, text), 0);  // wraps round
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, text + "!"), 2);
    EXPECT_EQ(find(LB_FINDSTRING, -1, "beta"), LB_ERR);
  }

  template <class Char>
  void Exercise(const std::string& text) {
    HWND list = Make(u"ListBox", WS_BORDER, {10, 10, 160, 110});
    FillAndRead<Char>(list, kList, text);
    FindAndSelect<Char>(list, text);
    const auto wanted = InForm<Char>(text + "!");
    EXPECT_EQ(Send<Char>(list, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(wanted.c_str())), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);

    HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST, {200, 10, 320, 31}, u"", 8);
    FillAndRead<Char>(combo, kCombo, text);
    // The drop-down list shows the same items in both forms.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND drop = GetCapture();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(Read<Char>(drop, kList, 0), InForm<Char>(text));
    EXPECT_EQ(Read<char>(drop, kList, 2), text + "!");
    EXPECT_EQ(Read<WCHAR>(drop, kList, 2), PosixPathToWide(text + "!"));
    FindAndSelect<Char>(drop, text);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

    // Bad indexes and a missing buffer answer the error in both forms.
    for (const auto& [box, m] : {std::pair{list, kList}, std::pair{combo, kCombo}}) {
      Char buffer[64];
      EXPECT_EQ(Send<Char>(box, m.length, 7, 0), LB_ERR);
      EXPECT_EQ(Send<Char>(box, m.length, WPARAM(-1), 0), LB_ERR);
      EXPECT_EQ(Send<Char>(box, m.get, 7, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
      EXPECT_EQ(Send<Char>(box, m.get, 0, 0), LB_ERR);
    }
    DestroyWindow(combo);
    DestroyWindow(list);
  }
};

TEST_F(ItemTextForms, EachCallerGivesAndGetsNonAsciiItemsInItsOwnForm) {
  for (const std::string text : {"Größe", "日本", "caf\xe9\xff"}) {
    SCOPED_TRACE(text);
    {
      SCOPED_TRACE("8-bit caller");
      Exercise<char>(text);
    }
    {
      SCOPED_TRACE("UTF-16 caller");
      Exercise<WCHAR>(text);
    }
  }
}

// A caller that tells its buffer's room gets no more than that: whole characters, terminated,
// nothing written past it, in either form and whichever form the box keeps.
template <class Char>
void ExpectCopyWithinRoom(HWND box, const ItemMessages& m, const std::string& item, size_t room,
                          const std::string& copied) {
  std::vector<Char> buffer(room + 8, Char('#'));
  const TextBufferRoom told(buffer.data(), room);
  const LRESULT got = Send<Char>(box, m.get, 0, reinterpret_cast<LPARAM>(buffer.data()));
  const auto wanted = InForm<Char>(copied);
  EXPECT_EQ(got, LRESULT(wanted.size()));
  EXPECT_EQ(std::basic_string<Char>(buffer.data()), wanted);
  for (size_t i = room; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], Char('#')) << "past the room at " << i;
  EXPECT_EQ(Send<Char>(box, m.length, 0, 0), LRESULT(InForm<Char>(item).size())) << "the length is the whole item's";
}

TEST_F(ItemTextForms, ACopyStopsAtTheRoomItsCallerTold) {
  const std::string item = "Größe";  // "ö" and "ß" take two bytes each
  HWND list = Make(u"ListBox", WS_BORDER, {10, 10, 160, 110});
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST, {200, 10, 320, 31}, u"", 8);
  for (const auto& [box, m] : {std::pair{list, kList}, std::pair{combo, kCombo}}) {
    SendMessageA(box, m.add, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ExpectCopyWithinRoom<char>(box, m, item, 4, "Gr");   // "ö" would not fit whole
    ExpectCopyWithinRoom<char>(box, m, item, 5, "Grö");
    ExpectCopyWithinRoom<WCHAR>(box, m, item, 4, "Grö");
    ExpectCopyWithinRoom<char>(box, m, item, 64, item);
  }
  DestroyWindow(combo);
  DestroyWindow(list);
}

TEST_F(ItemTextForms, OwnerDrawnListWithoutStringsKeepsTheCallersData) {
  // Taken for text, this would be converted and the stored value would change.
  static const char kData[] = "Größe";
  const LPARAM data = reinterpret_cast<LPARAM>(kData);
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "UTF-16 caller" : "8-bit caller");
    const auto send = [wide](HWND h, UINT m, WPARAM w, LPARAM l) {
      return wide ? SendMessageW(h, m, w, l) : SendMessageA(h, m, w, l);
    };
    HWND list = Make(u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, {10, 10, 160, 110});
    EXPECT_EQ(send(list, LB_ADDSTRING, 0, data), 0);
    EXPECT_EQ(send(list, LB_INSERTSTRING, 0, data + 1), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), data);
    EXPECT_EQ(send(list, LB_GETTEXTLEN, 1, 0), LRESULT(sizeof(LPARAM)));
    LPARAM out = 0;
    EXPECT_EQ(send(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&out)), LRESULT(sizeof(LPARAM)));
    EXPECT_EQ(out, data);
    EXPECT_EQ(send(list, LB_FINDSTRING, WPARAM(-1), data), 1);
    EXPECT_EQ(send(list, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(&out)), LB_ERR);
    DestroyWindow(list);
  }
}

TEST_F(ItemTextForms, OwnerDrawnListWithStringsConvertsItsTexts) {
  HWND list = Make(u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, {10, 10, 160, 110});
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("日本")), 0);
  EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Größe")), 1);
  EXPECT_EQ(Read<WCHAR>(list, kList, 0), u"日本");
  EXPECT_EQ(Read<char>(list, kList, 1), "Größe");
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Größe")), 1);
}

}  // namespace
