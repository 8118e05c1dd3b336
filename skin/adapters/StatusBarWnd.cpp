/*
 * Paints a status bar from the skin by asking the native control for its parts, rectangles and
 * texts. PaintToDC refreshes the geometry, has UpdateCache compose the picture and copies it out;
 * within the cache the order is bar section, then for each part its frame or divider, then its
 * text, so later layers lie on top. Drawing is done on WM_ERASEBKGND and WM_PRINT, and WM_PAINT is
 * routed to the erase. Without a skin, messages go to the base.
 */
#include "skin/adapters/StatusBarWnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/StatusBar.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {
namespace {

// The status bar keeps at most this many parts; a window answering more is not believed.
constexpr int kMaxParts = 256;

// A negative answer becomes 0, so the loop over the parts simply does not run.
int PartCount(win::HWND Wnd) {
  return std::clamp(int(win::SendMessageA(Wnd, win::SB_GETPARTS, 0, 0)), 0, kMaxParts);
}

}  // namespace

TacStatusBarWnd::TacStatusBarWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager,
                                 std::string_view Section, bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // Tests the argument, not CommonData's section, so a section passed by the caller is left alone.
  if (Section.empty()) CommonData->SetSkinSection("STATUSBAR");
}

void TacStatusBarWnd::PaintToDC(win::HDC DC) {
  GetWndGeometry(*this);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  UpdateCache();
  win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, CommonData->Cache()->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

void TacStatusBarWnd::UpdateCache() {
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  // With a control object the background comes from CommonData's parent lookup; a raw window has
  // none and is looked up by its handle.
  graphics::TCacheInfo background{};
  if (CommonData->FControl) CommonData->GetParentCache(background);
  else background = GetWindowParentCache(Handle);
  PaintControlItem(*CommonData, background, true, cache, PosInParent, gui::Rect(0, 0, WindowWidth, WindowHeight), 0);
  PaintParts();
  CommonData->FBgDirty = false;
}

void TacStatusBarWnd::PaintParts() {
  if (win::SendMessageA(Handle, win::SB_ISSIMPLE, 0, 0) == 1) {
    // In simple mode the bar is one part, marked by index -1, and the native parts are not asked
    // for.
    PaintPart(-1, gui::Rect(0, 1, WindowWidth - 1, WindowHeight - 1));
    return;
  }
  const int count = PartCount(Handle);
  TPaintBudget budget(WindowWidth, WindowHeight);
  for (int i = 0; i < count; ++i) {
    win::RECT r{};
    if (!win::SendMessageA(Handle, win::SB_GETRECT, win::WPARAM(i), reinterpret_cast<win::LPARAM>(&r))) continue;
    // The rectangle is the window's own answer, so it is limited to the bar's surroundings and
    // charged to the budget before anything is drawn. A refused part ends the loop, whereas one
    // without a rectangle is merely skipped.
    const gui::TRect part = WithinReach(gui::Rect(r.left, r.top, r.right, r.bottom), WindowWidth, WindowHeight);
    if (!budget.Take(part)) break;
    // One pixel is taken off each side: a part from 0 to 100 across is painted from 1 to 99.
    PaintPart(i, gui::Rect(part.left + 1, part.top + 1, part.right - 1, part.bottom - 1));
  }
}

void TacStatusBarWnd::PaintPart(int Index, const gui::TRect& R) {
  TsSkinManager* manager = CommonData->SkinManager();
  // Without a valid section the part gets neither frame nor text.
  if (!manager || !SectionIndexValid(&manager->Skin(), CommonData->FSectionIndex)) return;
  const TsSkinArrays& skin = manager->Skin();
  gui::TBitmap* cache = CommonData->Cache();
  const bool simple = Index < 0;
  const int m = MaskIndexOf(&skin, CommonData->FSectionIndex, CommonData->SkinSection(), "STATUSPANELMASK");
  // The panel mask takes precedence over dividers. In simple mode it covers the entire bar rather
  // than R, while the text still keeps to R.
  if (MaskIndexValid(&skin, m)) {
    DrawSkinMask(cache, simple ? gui::Rect(0, 0, WindowWidth, WindowHeight) : R, graphics::EmptyCacheInfo,
                 skin.Masks[size_t(m)], 0, false);
  } else if (!simple && Index != PartCount(Handle) - 1) {
    // A divider at the part's right end.
    const int d = SectionIndexOf(&skin, "DIVIDER");
    // An index of -1 stands for a skin without the section or its mask; the validity test below
    // then skips the divider, and the text is still written.
    const int e = SectionIndexValid(&skin, d) ? MaskIndexOf(&skin, d, "DIVIDER", "BORDERSMASK") : -1;
    if (MaskIndexValid(&skin, e)) {
      // The divider's width is the skin's: one wider than the part's reach is cut to it.
      gui::TRect own = gui::Rect(R.right - (MaskImageWidth(skin.Masks[size_t(e)]) - 1), 1, R.right, WindowHeight - 1);
      // With an image 3 wide and R.right at 99, the strip asked for runs from 97 to 99. Position
      // and size are read after the call because the strip may have been cut, and without a
      // picture the divider is left out.
      if (auto b = MakeBoundedPicture(own, R)) {
        const int x = own.left, bw = b->Width(), bh = b->Height();
        win::BitBlt(b->Canvas()->Handle(), 0, 0, bw, bh, cache->Canvas()->Handle(), x, R.top, win::SRCCOPY);
        PaintSectionItem(d, "DIVIDER", graphics::MakeCacheInfo(cache), -1, -1, manager, b.get(), {x, 1},
                         gui::Rect(0, 0, bw, bh), 0);
        win::BitBlt(cache->Canvas()->Handle(), x, 1, bw, bh, b->Canvas()->Handle(), 0, 0, win::SRCCOPY);
      }
    }
  }
  // Comes last, since the frame or divider would otherwise cover the text.
  PaintPartText(Index, R);
}

void TacStatusBarWnd::PaintPartText(int Index, const gui::TRect& R) {
  const win::WPARAM part = Index < 0 ? win::SB_SIMPLEID : win::WPARAM(Index);
  // The answer packs two values: the length in the low word and the drawing type in the high word.
  // Both are checked before the text is fetched.
  const auto answer = win::SendMessageA(Handle, win::SB_GETTEXTLENGTHA, part, 0);
  // An owner-drawn part holds the program's data, not text.
  if (win::HIWORD(answer) & win::SBT_OWNERDRAW) return;
  if (win::LOWORD(answer) == 0) return;
  // A part holds at most a word's worth of characters.
  const std::string text = UnsizedText(Handle, win::SB_GETTEXTA, part, win::LOWORD(answer));
  // Text before the first tab is left-aligned, after it centred, after a second right-aligned.
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  TakeWindowFont(canvas, Handle);
  canvas->Brush()->SetStyle(gui::bsClear);
  // Two pixels of margin left and right keep the text off the frame or divider.
  const gui::TRect r = gui::Rect(R.left + 2, R.top, R.right - 2, R.bottom);
  const win::UINT aligns[] = {win::DT_LEFT, win::DT_CENTER, win::DT_RIGHT};
  size_t start = 0;
  // "Ready\t50%\tUTF" gives "Ready" on the left, then "50%" from 6 in the centre and "UTF" from 10
  // on the right. The third piece does not look for a tab, so further ones stay in its text. A
  // leading tab makes the first piece empty, and a trailing tab sets start to the text's size,
  // which substr still accepts.
  for (int piece = 0; piece < 3 && start <= text.size(); ++piece) {
    const size_t tab = piece < 2 ? text.find('\t', start) : std::string::npos;
    const std::string chunk = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    // All pieces share the rectangle r and differ only in alignment, so long ones can overlap; an
    // ellipsis appears when a single piece is wider than r.
    WriteTextForSection(canvas, chunk, win::IsWindowEnabled(Handle), CommonData->SkinManager(), false,
                        CommonData->FSectionIndex,
                        aligns[piece] | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_END_ELLIPSIS, r);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
}

void TacStatusBarWnd::SkinWndProc(gui::TMessage& Message) {
  if (CommonData && CommonData->Skinned()) {
    switch (Message.Msg) {
      case win::WM_PAINT:
        // Nothing is drawn here directly; the picture is made in the erase branch below.
        PaintByErase(Handle);
        return;
      case win::WM_ERASEBKGND:
      case win::WM_PRINT:
        return PaintToDC(reinterpret_cast<win::HDC>(Message.WParam));
      case win::WM_NCPAINT:
        // No native border is drawn. The geometry is left alone while an animation runs.
        if (!AnimationRunning) GetWndGeometry(*this);
        return;
      default:
        break;
    }
  }
  TacMainWnd::SkinWndProc(Message);
  // Runs after the base has handled the new size, and tests CommonData anew because the base has
  // just run. The whole bar is invalidated, as its parts may have moved, and RDW_ERASE is needed
  // because the erase does the drawing.
  if (Message.Msg == win::WM_SIZE && CommonData && CommonData->Skinned())
    win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE);
}

}  // namespace skin
