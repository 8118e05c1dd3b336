// libFuzzer target of the edit-family adapters: the input is a stream of steps played on a
// combo box, a list view with its header and a memo, each under its adapter on the headless
// display: item and column texts of any length (the adapters read them back), selections,
// header formats, clicks and hit tests anywhere, colour requests naming any window, child
// notices naming any window, thumb tracks to any position, prints, sizes down to nothing, the
// skin going and coming, and a combo whose item lengths are any number while it copies its
// items whole. Nothing may crash, hang or read past what it was given.
#include <cstdint>
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/tests/fuzz/AdapterFuzz.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace {

using namespace win;

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;
HWND Host = nullptr;

// The shared reader, with texts.
struct TReader : skin::fuzz::TReader {
  // A text of the length the input names (up to 20,000 characters), of the input's letters.
  std::string Text() {
    const size_t length = size_t(uint16_t(Word())) % 20001;
    std::string text(length, 'a');
    for (size_t i = 0; i < length && More() && i < 64; ++i) text[i] = char(' ' + Byte() % 90);
    return text;
  }
};

// A window the input names: one of the three, the header, the host, nothing, or garbage.
HWND AnyWindow(TReader& In, HWND Combo, HWND List, HWND Memo) {
  switch (In.Byte() % 6) {
    case 0: return Combo;
    case 1: return List;
    case 2: return Memo;
    case 3: return FindWindowExA(List, nullptr, "SysHeader32", nullptr);
    case 4: return nullptr;
    default: return reinterpret_cast<HWND>(uintptr_t(uint16_t(In.Word())) << 4);
  }
}

// The combo's item length answer, when the input gives one (the copy stays the item's).
struct TLengthLie {
  bool On = false;
  int32_t Value = 0;
  WNDPROC Own = nullptr;
} LengthLie;

LRESULT LyingCombo(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == CB_GETLBTEXTLEN && LengthLie.On) return LengthLie.Value;
  return CallWindowProcA(LengthLie.Own, Wnd, Msg, WParam, LParam);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Manager = skin::fuzz::StartAdapterFuzz("edit-fuzz", Session);
  RegisterSystemControlClasses();
  RegisterCommonControlClasses();
  Host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{{data, size}};
  const DWORD comboStyle = 1 + in.Byte() % 3;
  const HWND combo = CreateWindowExA((in.Byte() & 1) ? WS_EX_RTLREADING : 0, "ComboBox", "", WS_CHILD | WS_VISIBLE | comboStyle,
                                     10, 10, 150, comboStyle == CBS_SIMPLE ? 100 : 24, Host, nullptr, nullptr, nullptr);
  const HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 10, 140,
                                    240, 120, Host, nullptr, nullptr, nullptr);
  const HWND memo = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE,
                                    260, 10, 150, 100, Host, nullptr, nullptr, nullptr);
  LengthLie = {};
  LengthLie.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(combo, GWLP_WNDPROC, LONG_PTR(&LyingCombo)));
  auto* comboAdapter = skin::TacMainWnd::CreateAdapter<skin::TacComboBoxWnd>(combo, nullptr, Manager, "");
  auto* listAdapter = skin::TacMainWnd::CreateAdapter<skin::TacListViewWnd>(list, nullptr, Manager, "");
  auto* memoAdapter = skin::TacMainWnd::CreateAdapter<skin::TacEditWnd>(memo, nullptr, Manager, "");
  auto bitmap = graphics::MakeBitmap32(300, 200);
  for (int steps = 0; in.More() && steps < 48; ++steps) {
    switch (in.Byte() % 15) {
      case 0: {  // an item of any length, chosen or not
        const std::string text = in.Text();
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        SendMessageA(combo, CB_SETCURSEL, WPARAM(int8_t(in.Byte())), 0);
        break;
      }
      case 1:
        SendMessageA(AnyWindow(in, combo, list, memo), WM_PRINT, WPARAM(bitmap->Canvas()->Handle()),
                     PRF_CLIENT | PRF_NONCLIENT);
        break;
      case 2: {  // a column of any text, format and width
        const std::string text = in.Text();
        const std::u16string wide(text.begin(), text.end());
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = in.Byte();
        column.pszText = const_cast<char16_t*>(wide.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, in.Byte() % 4, LPARAM(&column));
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        item.fmt = int(uint16_t(in.Word()));
        SendMessageW(FindWindowExA(list, nullptr, "SysHeader32", nullptr), HDM_SETITEMW, in.Byte() % 4, LPARAM(&item));
        break;
      }
      case 3: {  // rows
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = in.Byte();
        item.pszText = const_cast<char16_t*>(u"row");
        for (int i = in.Byte() % 30; i > 0; --i) SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
        break;
      }
      case 4:
        Session->MoveMouse({in.Word() % 500, in.Word() % 400});
        break;
      case 5:
        if (in.Byte() & 1) Session->Press();
        else Session->Release();
        break;
      case 6:
        SendMessageA(combo, WM_CTLCOLORLISTBOX, WPARAM(bitmap->Canvas()->Handle()),
                     LPARAM(AnyWindow(in, combo, list, memo)));
        break;
      case 7:
        SendMessageA(list, WM_PARENTNOTIFY, MAKEWPARAM(in.Byte() & 1 ? WM_CREATE : WM_DESTROY, 0),
                     LPARAM(AnyWindow(in, combo, list, memo)));
        break;
      case 8: {  // a thumb track to any position, from any last one
        skin::ScrollTrack.LastTrackPos = in.Word();
        skin::SendScrollMsg(list, in.Byte() & 1 ? WM_HSCROLL : WM_VSCROLL, SB_THUMBTRACK, uint16_t(in.Word()));
        break;
      }
      case 9:
        SetWindowPos(AnyWindow(in, combo, list, memo), nullptr, 0, 0, in.Byte() % 300, in.Byte() % 200,
                     SWP_NOMOVE | SWP_NOZORDER);
        break;
      case 10: {
        const std::string text = in.Text();
        SendMessageA(memo, EM_REPLACESEL, 0, LPARAM(text.c_str()));
        break;
      }
      case 11:
        skin::SendSkinCmd(AnyWindow(in, combo, list, memo), in.Byte() & 1 ? skin::SMC_REMOVESKIN : skin::SMC_REFRESH,
                          LPARAM(Manager));
        break;
      case 12:
        SendMessageA(FindWindowExA(list, nullptr, "SysHeader32", nullptr), WM_NCHITTEST, 0,
                     MAKELPARAM(in.Word(), in.Word()));
        break;
      case 13:
        LengthLie.On = in.Byte() & 1;
        LengthLie.Value = in.Long();
        break;
      default:
        if (in.Byte() & 1) Session->Key(VK_F4);
        else Session->AdvanceTime(in.Byte());
        break;
    }
  }
  Session->Release();
  ReleaseCapture();
  delete comboAdapter;
  delete listAdapter;
  delete memoAdapter;
  DestroyWindow(combo);
  DestroyWindow(list);
  DestroyWindow(memo);
  Session->PumpUntilIdle();
  skin::ScrollTrack = {};
  return 0;
}
