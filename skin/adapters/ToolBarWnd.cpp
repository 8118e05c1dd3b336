/*
 * Paints a native tool bar with skin sections, asking the bar itself for its buttons, images and
 * texts. UpdateCache keeps a background bitmap of the whole window, frame included, and rebuilds
 * it when FBgDirty is set. PaintToDC copies that bitmap, draws each button over the copy and shows
 * the client part, while PaintBorder takes the frame strips from the same cache. Button positions
 * are client coordinates and the cache uses window coordinates, so FrameWidth is added or taken
 * off wherever the two meet.
 */
#include "skin/adapters/ToolBarWnd.h"

#include <algorithm>
#include <vector>

#include "graphics/Blending.h"
#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ImageList.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

// Splits at the last space where the first part still fits, or after the first word if none fits.
// "Save all files" in a width that holds "Save all" gives "Save all" and "files". The second part
// is empty when the text fits or has no space to break at.
std::pair<std::string, std::string> SplitButtonCaption(gui::TCanvas* Canvas, const std::string& Text, int Width) {
  std::vector<size_t> breaks;  // the spaces between words
  for (size_t i = Text.find(' '); i != std::string::npos; i = Text.find(' ', i + 1))
    if (i > 0 && Text[i - 1] != ' ') breaks.push_back(i);
  if (breaks.empty() || graphics::CanvasTextWidth(Canvas, Text) <= Width) return {Text, ""};
  size_t split = breaks.front();
  for (size_t at : breaks)
    if (graphics::CanvasTextWidth(Canvas, Text.substr(0, at)) <= Width) split = at;
  // Skips the whole run of spaces, so the second line does not start with one; if nothing but
  // spaces follows, there is no second line.
  const size_t rest = Text.find_first_not_of(' ', split);
  if (rest == std::string::npos) return {Text.substr(0, split), ""};
  return {Text.substr(0, split), Text.substr(rest)};
}

int TacToolBarWnd::ButtonCount() const {
  // More buttons than a bar can show; a window answering more is not believed.
  return std::clamp(int(win::SendMessageA(Handle, win::TB_BUTTONCOUNT, 0, 0)), 0, 4096);
}

gui::TRect TacToolBarWnd::GetButtonRect(int Index) const {
  win::RECT r{};
  // The bar refuses hidden buttons, for example; the empty rectangle makes PaintButtons pass over
  // them.
  if (!win::SendMessageA(Handle, win::TB_GETITEMRECT, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&r)))
    return gui::TRect{};
  return WithinReach(gui::Rect(r.left, r.top, r.right, r.bottom), WindowWidth, WindowHeight);
}

// Takes the button's command identifier, not its index. The message has no room for a buffer size,
// so the length is asked first with a null buffer.
std::string TacToolBarWnd::ButtonText(int Command) const {
  const auto length = win::SendMessageA(Handle, win::TB_GETBUTTONTEXTA, win::WPARAM(Command), 0);
  if (length <= 0) return {};
  return UnsizedText(Handle, win::TB_GETBUTTONTEXTA, win::WPARAM(Command), length);
}

// Geometry is refreshed on each call, the bitmap only when marked dirty. ClientBounds and
// FrameWidth are set here too, so painting code has to call this before it uses them.
void TacToolBarWnd::UpdateCache() {
  GetWndGeometry(*this);
  if (!CommonData->FBgDirty) return;
  win::RECT client{};
  win::GetClientRect(Handle, &client);
  ClientBounds = gui::Rect(client.left, client.top, client.right, client.bottom);
  UpdateBGCache(CommonData, Handle, false);
  FillMaskCorners(CommonData, 0, *this);
  // Takes the frame to be equally thick above and below: a window 30 high with a client area of 26
  // gives 2.
  FrameWidth = (WindowHeight - (client.bottom - client.top)) / 2;
  CommonData->FBgDirty = false;
}

// Asks the parent as well, since a background taken from a parent that is still changing would be
// out of date. The answer is kept in FInUpdate.
bool TacToolBarWnd::Updating() {
  CommonData->FInUpdate = WindowAnswersCmd(win::GetParent(Handle), SMC_ISUPDATING) || CommonData->IsUpdating();
  return CommonData->FInUpdate;
}

// Needed only for a bar with a sunken client edge. The DC covers the whole window, because the
// frame lies outside the client area.
void TacToolBarWnd::PaintBorder() {
  if (!(win::GetWindowLongA(Handle, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE)) return;
  if (Updating()) return;
  UpdateCache();
  gui::TBitmap* cache = CommonData->Cache();
  if (!cache) return;
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  const int saved = win::SaveDC(dc);
  graphics::CopyFrameStrips(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                            (WindowWidth - (ClientBounds.right - ClientBounds.left)) / 2);
  win::RestoreDC(dc, saved);
}

void TacToolBarWnd::HandlePaint(gui::TMessage& Message) {
  // Windows repeats WM_PAINT until the update region is validated, so the paint scope is opened
  // even if an update then prevents the drawing.
  const TPaintScope paint(Handle);
  if (!Updating()) PaintToDC(Message);
}

void TacToolBarWnd::PaintToDC(gui::TMessage& Message) {
  UpdateCache();
  gui::TBitmap* cache = CommonData->Cache();
  if (!cache || cache->Empty()) return;
  auto b = graphics::MakeBitmap32(cache->Width(), cache->Height());
  PaintButtons(b.get());
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
  // The source starts inside the frame: for a cache of 200 by 30 and a frame of 2, the 196 by 26
  // pixels from (2,2) land at the client origin.
  win::BitBlt(dc, 0, 0, cache->Width() - 2 * FrameWidth, cache->Height() - 2 * FrameWidth, b->Canvas()->Handle(),
              FrameWidth, FrameWidth, win::SRCCOPY);
}

void TacToolBarWnd::PaintButtons(gui::TBitmap* Target) {
  gui::TBitmap* cache = CommonData->Cache();
  // Works on a copy, so the cache stays a plain background that can serve later paints and the
  // fading of disabled buttons.
  win::BitBlt(Target->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  const int count = ButtonCount();
  TPaintBudget budget(cache->Width(), cache->Height());
  for (int i = 0; i < count; ++i) {
    const gui::TRect r = GetButtonRect(i);
    if (!budget.Take(r)) break;
    if (r.right > r.left && r.bottom > r.top)
      PaintButton(i, win::RectOffset(r, FrameWidth, FrameWidth), Target->Canvas()->Handle());
  }
}

// Draws one button into its own bitmap in the order section, image, text, fading, then copies it
// to DC. R is in window coordinates, matching the cache.
void TacToolBarWnd::PaintButton(int Index, const gui::TRect& R, win::HDC DC) {
  TsSkinManager* manager = DefaultManager;
  gui::TBitmap* cache = CommonData->Cache();
  const int w = R.right - R.left, h = R.bottom - R.top;
  win::TBBUTTON button{};
  if (!manager || !cache || w <= 0 || h <= 0 ||
      !win::SendMessageA(Handle, win::TB_GETBUTTON, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&button)))
    return;
  const TsSkinArrays& skin = manager->Skin();
  auto p = graphics::MakeBitmap32(w, h);
  const win::HDC pdc = p->Canvas()->Handle();
  const graphics::TCacheInfo background = graphics::MakeCacheInfo(cache);

  if (button.fsStyle == win::BTNS_SEP) {
    const int divider = SectionIndexOf(&skin, "DIVIDER");
    // Without a divider image nothing is drawn, and the background already in the target shows
    // through.
    if (!MaskIndexValid(&skin, MaskIndexOf(&skin, divider, "DIVIDER", "BORDERSMASK"))) return;
    win::BitBlt(pdc, 0, 0, w, h, cache->Canvas()->Handle(), R.left, R.top, win::SRCCOPY);
    // A strip 4 wide around the middle: a separator 8 wide gives 3 to 7.
    const gui::TRect d = gui::Rect(w / 2 - 1, 2, w / 2 + 3, h - 2);
    PaintSectionItem(divider, "DIVIDER", background, -1, -1, manager, p.get(), {R.left + d.left, R.top + d.top}, d,
                     0);
    win::BitBlt(DC, R.left, R.top, w, h, pdc, 0, 0, win::SRCCOPY);
    return;
  }

  const bool enabled = button.fsState & win::TBSTATE_ENABLED;
  // State is 0 for normal or disabled, 1 under the cursor and 2 when pressed; s moves image and
  // text one pixel right and down on a pressed button.
  int state = 0, s = 0;
  if (enabled && (button.fsState & win::TBSTATE_PRESSED)) {
    state = 2;
    s = 1;
  } else if (enabled) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    // R already includes the frame, so adding the window's screen corner is enough to compare it
    // with the cursor.
    state = win::RectContainsPoint(win::RectOffset(R, WindowBounds.left, WindowBounds.top), cursor) ? 1 : 0;
  }
  PaintSectionItem(SectionIndexOf(&skin, "TOOLBUTTON"), "TOOLBUTTON", background, -1, -1, manager, p.get(),
                   {R.left, R.top}, gui::Rect(0, 0, w, h), state);

  // The image, and the skin's arrow on a whole-drop-down button.
  const auto images = reinterpret_cast<win::HIMAGELIST>(win::SendMessageA(Handle, win::TB_GETIMAGELIST, 0, 0));
  int iw = 0, ih = 0;
  if (button.iBitmap >= 0 && images && win::ImageList_GetIconSize(images, &iw, &ih)) {
    // No background colour, so the images' transparent parts leave the button's section visible.
    win::ImageList_SetBkColor(images, win::CLR_NONE);
    int x = (w - iw) / 2 + s;
    if (button.fsStyle & win::BTNS_WHOLEDROPDOWN) {
      const int arrow = MaskIndexOf(&skin, skin.CommonIndexes.ScrollBottomSection, "SCROLLBTNBOTTOM", "GLYPHMASK");
      if (arrow != -1 && MaskIndexValid(&skin, arrow)) {
        const TsMaskData& mask = skin.Masks[size_t(arrow)];
        // The source holds its states side by side, so one state's width is the total divided by
        // their number.
        const int aw = gui::RectWidth(mask.SourceRect) / MaskStates(mask);
        const int ah = gui::RectHeight(mask.SourceRect) / std::max(1, mask.MaskMode + 1);
        DrawMaskState(p.get(), {w - 2 - aw + s, (h - ah) / 2 + s}, state, graphics::MakeCacheInfo(p.get()), mask, 1);
        // The image is centred in what the arrow leaves: with w 60, an image of 16 and an arrow of
        // 8, the arrow sits at 50 and the image at 18.
        x = (w - iw - aw) / 2 + s;
      }
    }
    win::ImageList_Draw(images, button.iBitmap, pdc, x, 4 + s, win::ILD_NORMAL);
  } else {
    // A zero height lets the text start at the top of a button without an image.
    iw = ih = 0;
  }

  const std::string text = ButtonText(button.idCommand);
  if (!text.empty()) {
    gui::TCanvas* canvas = p->Canvas();
    // The font has to be set before the metrics and the caption's width are measured.
    TakeWindowFont(canvas, Handle);
    win::TEXTMETRICA metrics{};
    win::GetTextMetricsA(FontDC(canvas), &metrics);
    canvas->Brush()->SetStyle(gui::bsClear);
    // Starts below the image: one of height 16 drawn at 4 ends at 20, and the text starts at
    // 16+2+2 = 20.
    const gui::TRect t = gui::Rect(2 + s, (ih ? ih + 2 : 0) + 2 + s, w - 2 + s, h - 2 + s);
    int section = CommonData->FSectionIndex;
    if (state != 0) {
      const TsGeneralData* own = SectionOf(manager, section);
      // A hot or pressed button takes its text look from TOOLBUTTON, unless the bar's own section
      // asks to keep its font.
      if (!own || !own->GiveOwnFont) section = SectionIndexOf(&skin, "TOOLBUTTON");
    }
    const auto [first, second] = SplitButtonCaption(canvas, text, w);
    if (first.empty() || second.empty()) {
      WriteTextForSection(canvas, text, true, nullptr, state != 0, section,
                          win::DT_CENTER | win::DT_VCENTER | win::DT_WORDBREAK | win::DT_END_ELLIPSIS, t);
    } else {
      // The first line gets exactly one text height, and the second takes the rest and is
      // shortened with an ellipsis if it is too long.
      WriteTextForSection(canvas, first, true, nullptr, state != 0, section, win::DT_CENTER,
                          gui::Rect(t.left, t.top, t.right, t.top + metrics.tmHeight));
      WriteTextForSection(canvas, second, true, nullptr, state != 0, section, win::DT_END_ELLIPSIS,
                          gui::Rect(t.left, t.top + metrics.tmHeight, t.right, t.bottom));
    }
  }
  // Comes after image and text, so that a disabled button fades into the background as a whole.
  if (!enabled) graphics::BlendTransparentRect(p.get(), 0, 0, cache, R, 0.4, 0xFF00FF);
  win::BitBlt(DC, R.left, R.top, w, h, pdc, 0, 0, win::SRCCOPY);
}

void TacToolBarWnd::SkinWndProc(gui::TMessage& Message) {
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_SIZE:
    case win::WM_WINDOWPOSCHANGED:
      // Marked before the native handling, so that painting set off by the size change already
      // rebuilds the cache. The frame is then asked for explicitly.
      CommonData->FBgDirty = true;
      TacMainWnd::SkinWndProc(Message);
      win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
      return;
    case win::WM_PAINT:
      if (!win::IsWindowVisible(Handle)) return TacMainWnd::SkinWndProc(Message);
      return HandlePaint(Message);
    case win::WM_ERASEBKGND:
      // Not erased, because PaintToDC covers the client area with the background and the buttons
      // in one copy.
      Message.Result = 0;
      return;
    case win::WM_NCPAINT:
      return PaintBorder();
    case win::WM_PRINT:
      return PaintToDC(Message);
    default:
      break;
  }
  // Catches up on painting held back during an update. When none is pending, the command goes on
  // to the base class.
  if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_PARENTUPDATED && CommonData->IsUpdating()) {
    CommonData->FInUpdate = false;
    win::RedrawWindow(Handle, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
    return;
  }
  TacMainWnd::SkinWndProc(Message);
  // Runs after the base class has seen the move. Disabled bars and forms in design mode do not
  // become the hovered control.
  if (Message.Msg == win::WM_MOUSEMOVE && DefaultManager &&
      !DefaultManager->ComponentState().Contains(gui::csDesigning) && win::IsWindowEnabled(Handle))
    DefaultManager->SetHoveredControl(Handle);
}

}  // namespace skin
