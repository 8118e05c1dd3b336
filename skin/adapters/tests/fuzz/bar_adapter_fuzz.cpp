// libFuzzer target of the skinned tab controls, tool bars and status bars: the input picks one
// of the three controls under its adapter on the headless display and plays a stream of steps
// on it, while a window beneath the adapter answers the control's questions (counts, item
// rectangles, rows, texts and their lengths, button records, parts) with anything at all:
// huge, negative, reversed or far outside, texts of any bytes and lengths. Nothing may crash,
// hang or read past what was written, a paint costs no more than the control's size, and a
// control too large for its cache paints as the platform does.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/tests/fuzz/AdapterFuzz.h"
#include "skin/engine/SkinManager.h"

namespace {

using namespace win;

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;

using skin::fuzz::TReader;

// What the window beneath the adapter answers instead of the control, by message; a message
// without an answer goes on to the control.
struct TAnswers {
  bool Count = false, Rect = false, Rows = false, Text = false, Length = false, Button = false, Adjust = false;
  int32_t CountValue = 0, RowsValue = 0, LengthValue = 0;
  RECT RectValue{}, AdjustValue{};
  std::string TextValue;
  TBBUTTON ButtonValue{};
  WNDPROC Own = nullptr;
} Answers;

// Writes the answer's text into a buffer of Size bytes, never past it.
void WriteText(char* Out, size_t Size) {
  if (!Out || Size == 0) return;
  const size_t n = std::min(Answers.TextValue.size(), Size - 1);
  std::memcpy(Out, Answers.TextValue.data(), n);
  Out[n] = '\0';
}

// The answer's whole text into a buffer of an unsized copy, within the room told for it.
void CopyToldRoom(LPARAM Buffer) {
  auto* out = reinterpret_cast<char*>(Buffer);
  WriteText(out, std::min(Answers.TextValue.size() + 1, TextBufferRoom::Of(out)));
}

LRESULT Beneath(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TCM_GETITEMCOUNT:
    case TB_BUTTONCOUNT:
    case SB_GETPARTS:
      if (Answers.Count) return Answers.CountValue;
      break;
    case TCM_GETROWCOUNT:
      if (Answers.Rows) return Answers.RowsValue;
      break;
    case TCM_GETITEMRECT:
    case TB_GETITEMRECT:
    case SB_GETRECT:
      if (Answers.Rect && lParam) return *reinterpret_cast<RECT*>(lParam) = Answers.RectValue, TRUE;
      break;
    case TCM_ADJUSTRECT:
      if (Answers.Adjust && lParam) return *reinterpret_cast<RECT*>(lParam) = Answers.AdjustValue, 0;
      break;
    case TCM_GETITEMA:
      if (Answers.Text && lParam) {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        if (item->cchTextMax > 0) WriteText(item->pszText, size_t(item->cchTextMax));
        item->iImage = Answers.ButtonValue.iBitmap;
        return TRUE;
      }
      break;
    case TB_GETBUTTON:
      if (Answers.Button && lParam) return *reinterpret_cast<TBBUTTON*>(lParam) = Answers.ButtonValue, TRUE;
      break;
    // The text copies carry no buffer size: a control whose length answer disagrees copies its
    // whole text, as far as the room its caller told (as the system's controls do).
    case TB_GETBUTTONTEXTA:
      if (Answers.Text) return lParam ? (CopyToldRoom(lParam), Answers.LengthValue) : Answers.LengthValue;
      break;
    case SB_GETTEXTLENGTHA:
      if (Answers.Length) return Answers.LengthValue;
      break;
    case SB_GETTEXTA:
      if (Answers.Text && Answers.Length) {
        if (lParam) CopyToldRoom(lParam);
        return Answers.LengthValue;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(Answers.Own, hwnd, msg, wParam, lParam);
}

struct TKind {
  const char* Class;
  const char* Section;
};
constexpr TKind kKinds[] = {{WC_TABCONTROLA, "PAGECONTROL"}, {TOOLBARCLASSNAMEA, "CHECKBOX"}, {STATUSCLASSNAMEA, ""}};

// Fills the control with some content of its own, so that unanswered questions have answers.
void Fill(HWND Wnd, int Kind, TReader& In) {
  const int n = In.Byte() % 8;
  if (Kind == 0) {
    for (int i = 0; i < n; ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>("Tab");
      SendMessageA(Wnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
  } else if (Kind == 1) {
    SendMessageA(Wnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int i = 0; i < n; ++i) {
      TBBUTTON b{};
      b.iBitmap = i;
      b.idCommand = 100 + i;
      b.fsState = In.Byte();
      b.fsStyle = In.Byte();
      b.iString = reinterpret_cast<intptr_t>("Button text");
      SendMessageA(Wnd, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
    }
  } else {
    const int edges[] = {40, 90, -1};
    SendMessageA(Wnd, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessageA(Wnd, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("\tpart\ttext"));
  }
}

skin::TacMainWnd* Adapt(HWND Wnd, int Kind) {
  switch (Kind) {
    case 0: return skin::TacMainWnd::CreateAdapter<skin::TacTabControlWnd>(Wnd, nullptr, Manager, kKinds[0].Section);
    case 1: return skin::TacMainWnd::CreateAdapter<skin::TacToolBarWnd>(Wnd, nullptr, Manager, kKinds[1].Section);
    default: return skin::TacMainWnd::CreateAdapter<skin::TacStatusBarWnd>(Wnd, nullptr, Manager, kKinds[2].Section);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Manager = skin::fuzz::StartAdapterFuzz("bar-fuzz", Session);
  RegisterCommonControlClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "BarFuzz";
  RegisterClassA(&wc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{data, size};
  const int kind = in.Byte() % 3;
  const HWND host = CreateWindowExA(0, "BarFuzz", "fuzz", WS_POPUP | WS_VISIBLE, 20, 20, 320, 240, nullptr, nullptr,
                                    nullptr, nullptr);
  const DWORD style = WS_CHILD | WS_VISIBLE | (DWORD(in.Byte()) << 8 | in.Byte());
  const HWND wnd = CreateWindowExA(in.Byte() & 1 ? WS_EX_CLIENTEDGE : 0, kKinds[kind].Class, "", style, 10, 10,
                                   in.Byte() + 1, in.Byte() + 1, host, nullptr, nullptr, nullptr);
  Fill(wnd, kind, in);
  Answers = {};
  Answers.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, LONG_PTR(&Beneath)));
  skin::TacMainWnd* adapter = Adapt(wnd, kind);
  auto canvas = graphics::MakeBitmap32(300, 300);
  for (int steps = 0; in.More() && steps < 32; ++steps) {
    switch (in.Byte() % 10) {
      case 0:
        Answers.Count = in.Byte() & 1;
        Answers.CountValue = in.Long();
        break;
      case 1:
        Answers.Rect = in.Byte() & 1;
        Answers.RectValue = in.Rect();
        break;
      case 2:
        Answers.Rows = in.Byte() & 1;
        Answers.RowsValue = in.Long();
        Answers.Adjust = in.Byte() & 1;
        Answers.AdjustValue = in.Rect();
        break;
      case 3: {
        Answers.Text = in.Byte() & 1;
        Answers.Length = in.Byte() & 1;
        Answers.LengthValue = in.Long();
        // Up to 1020 bytes of text; or as much followed by zeros up to 102,000 bytes, past the
        // 64 KiB the adapters read with a short length: the whole room is written, and the
        // text drawn stays short enough for many paints.
        const size_t length = size_t(in.Byte()) * 4;
        const size_t copied = in.Byte() & 1 ? length * 100 : length;
        Answers.TextValue.assign(copied, '\0');
        std::fill_n(Answers.TextValue.begin(), length, char(in.Byte()));
        break;
      }
      case 4:
        Answers.Button = in.Byte() & 1;
        Answers.ButtonValue.iBitmap = in.Long();
        Answers.ButtonValue.idCommand = in.Long();
        Answers.ButtonValue.fsState = in.Byte();
        Answers.ButtonValue.fsStyle = in.Byte();
        break;
      case 5: {  // any size, down to nothing; 255 x 255 is larger than any cache may be
        const int x = in.Byte(), y = in.Byte(), cx = in.Byte(), cy = in.Byte();
        const bool past = cx == 0xFF && cy == 0xFF;
        SetWindowPos(wnd, nullptr, x, y, past ? 20000 : cx % 300, past ? 15000 : cy % 300, SWP_NOZORDER);
        break;
      }
      case 6:
        SetWindowLongA(wnd, GWL_STYLE, LONG(WS_CHILD | WS_VISIBLE | (DWORD(in.Byte()) << 8 | in.Byte())));
        break;
      case 7:
        SendMessageA(wnd, kind == 0 ? TCM_SETCURSEL : kind == 1 ? TB_PRESSBUTTON : SB_SIMPLE, WPARAM(in.Byte()),
                     in.Byte() & 1);
        break;
      case 8:
        SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(in.Word(), in.Word()));
        break;
      default:
        if (in.Byte() & 1) SendMessageA(wnd, WM_PRINT, WPARAM(canvas->Canvas()->Handle()), 0);
        else RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        break;
    }
    Session->PumpUntilIdle();
  }
  SendMessageA(wnd, WM_PRINT, WPARAM(canvas->Canvas()->Handle()), 0);
  delete adapter;
  DestroyWindow(host);
  Session->PumpUntilIdle();
  return 0;
}
