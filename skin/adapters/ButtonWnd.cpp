/*
 * Composes a push button in the skin data's cache and copies it to the window. SkinWndProc turns
 * hover, focus, enable, text and press messages into a changed mark followed by an immediate
 * repaint; that arrives as WM_PAINT and runs Paint, then PrepareCache, which draws background,
 * caption, glyph and disabled look in that order. The caption and glyph rectangles are derived
 * from each other's sizes through virtual methods, so the bit button changes the layout by
 * overriding the measuring steps. Geometry fields must be refreshed with GetWndGeometry before
 * they are used.
 */
#include "skin/adapters/ButtonWnd.h"

#include <algorithm>

#include "graphics/DottedFrame.h"
#include "graphics/GlyphLayout.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/GlyphEffects.h"

namespace skin {

namespace {

// Sends WM_SETREDRAW off, runs the step, and sends it on again.
template <class F>
void Frozen(win::HWND Wnd, F Step) {
  // Keeps the button's own procedure from drawing its unskinned look during the step. Switching
  // redraw on again also marks the window visible, which is why the enable, text and press cases
  // test visibility before coming here.
  win::SendMessageA(Wnd, win::WM_SETREDRAW, 0, 0);
  Step();
  win::SendMessageA(Wnd, win::WM_SETREDRAW, 1, 0);
}

}  // namespace

TacBtnWnd::TacBtnWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                     bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // The base constructor has already run with the empty name; the default is set afterwards.
  if (Section.empty()) CommonData->SetSkinSection("BUTTON");
}

bool TacBtnWnd::IsPressed() const {
  return win::SendMessageA(Handle, win::BM_GETSTATE, 0, 0) & win::BST_PUSHED;
}

// A press wins over the disabled state, and asking has a side effect: a pressed button drops all
// glow effects.
int TacBtnWnd::CurrentState() {
  if (IsPressed()) {
    FreeAllGlowEffects();
    return 2;
  }
  if (!win::IsWindowEnabled(Handle)) return 0;
  if (win::GetFocus() == Handle || (DefaultManager && DefaultManager->HoveredWindow() == Handle)) return 1;
  const auto style = win::DWORD(win::GetWindowLongA(Handle, win::GWL_STYLE));
  // A class-library control is compared on all four type bits, a raw window on the lowest bit
  // alone. An owner-drawn type, 0xB, has that bit set but is not equal to BS_DEFPUSHBUTTON, which
  // is 1.
  const bool isDefault = CommonData->FControl ? (style & 0xF) == win::BS_DEFPUSHBUTTON : (style & 1) != 0;
  return isDefault ? 1 : 0;
}

void TacBtnWnd::Repaint() {
  // RDW_UPDATENOW delivers WM_PAINT before the call returns, so the state the paint reads has to
  // be set beforehand.
  win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
}

win::UINT TacBtnWnd::WrapFlag() const {
  return (win::GetWindowLongA(Handle, win::GWL_STYLE) & win::BS_MULTILINE) ? 0 : win::DT_WORDBREAK;
}

void TacBtnWnd::Paint(gui::TMessage& Message) {
  GetWndGeometry(*this);
  // Opened even when nothing is copied below: BeginPaint validates the update region, and without
  // it WM_PAINT would keep coming.
  const TPaintScope paint(Handle);
  // A running animation suppresses this paint, except when a print DC is set.
  if (!AnimationRunning || CommonData->FPrintDC) {
    CommonData->FInUpdate = CommonData->IsUpdating() && !AnimationRunning;
    if (!CommonData->FInUpdate) {
      const auto given = reinterpret_cast<win::HDC>(Message.WParam);
      // A DC passed in the message is used as it is; otherwise one is taken for the window.
      const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
      CommonData->FBgDirty = true;
      PrepareCache();
      gui::TBitmap* cache = CommonData->Cache();
      win::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
    }
  }
}

// Rebuilds the image on each call, without testing the changed mark, and clears the mark at the
// end.
void TacBtnWnd::PrepareCache() {
  GetWndGeometry(*this);
  const graphics::TCacheInfo background = GetWindowParentCache(Handle);
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  PaintControlItem(*CommonData, background, true, cache, PosInParent, gui::Rect(0, 0, WindowWidth, WindowHeight),
                   CurrentState());
  DrawCaption();
  DrawGlyph();
  // Last, so the caption and the glyph are faded together with the background.
  if (!win::IsWindowEnabled(Handle)) PaintDisabledLook(cache, background, PosInParent);
  CommonData->FBgDirty = false;
}

void TacBtnWnd::DrawCaption() {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  // The font has to be on the canvas before CaptionRect, which measures the text with it.
  if (gui::TControl* control = CommonData->FControl) canvas->SetFont(control->Font());
  else TakeWindowFont(canvas, Handle);
  const gui::TRect r = CaptionRect();
  DrawCaptionText(r, win::DT_CENTER | win::DT_EXPANDTABS | WrapFlag());
  const TsGeneralData* section = CommonData->Section();
  // The focus frame needs an enabled button that reports focus, some text, and a section that asks
  // for it. It lies one pixel outside the caption rectangle on each side.
  if (win::IsWindowEnabled(Handle) && (win::SendMessageA(Handle, win::BM_GETSTATE, 0, 0) & win::BST_FOCUS) &&
      !WindowText.empty() && section && section->ShowFocus)
    graphics::DrawDottedFrame(canvas, gui::Rect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1), gui::clBtnFace,
                              gui::clBlack);
}

void TacBtnWnd::DrawCaptionText(const gui::TRect& R, win::UINT Flags) {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  // A clear brush keeps the text from filling its background over the skin.
  canvas->Brush()->SetStyle(gui::bsClear);
  WriteTextForData(canvas, WindowText, true, CurrentState() != 0, *CommonData, Flags, R);
}

// DT_CALCRECT only measures: it adjusts the rectangle, starting from the widest caption allowed,
// and draws nothing. Negative results are raised to 0.
gui::TPoint TacBtnWnd::CaptionSize() {
  gui::TRect r = gui::Rect(0, 0, MaxCaptionWidth(), 0);
  graphics::DrawTextOnDC(FontDC(CommonData->Cache()->Canvas()), WindowText, r,
                         win::DT_CENTER | win::DT_EXPANDTABS | win::DT_CALCRECT | win::DT_NOPREFIX | WrapFlag());
  return {std::max(int(r.right - r.left), 0), std::max(int(r.bottom - r.top), 0)};
}

gui::TRect TacBtnWnd::CaptionRect() {
  const gui::TPoint size = CaptionSize();
  // Centres the text with a little room at the sides. A 40 x 13 caption in a 100 x 30 window gives
  // dx 30 and dy 8, so the rectangle is (29, 8, 72, 22), and (30, 9, 73, 23) while pressed.
  const int dx = (WindowWidth - size.x) / 2, dy = (WindowHeight - size.y) / 2;
  gui::TRect r = gui::Rect(dx - 1, dy, WindowWidth - dx + 2, WindowHeight - dy);
  return IsPressed() ? win::RectOffset(r, 1, 1) : r;
}

int TacBtnWnd::MaxCaptionWidth() {
  if (WindowText.empty()) return 0;
  const int glyphWidth = GlyphSize().x;
  // In a window 100 wide this gives 98 without a glyph and 84 beside one 16 wide; a glyph wider
  // than the window leaves 0.
  return glyphWidth == 0 ? WindowWidth - 2 : std::max(0, WindowWidth - glyphWidth);
}

void TacBtnWnd::SkinWndProc(gui::TMessage& Message) {
  if (AnsweredUnskinned(Message)) return;
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  // Read before the message is handled, since handling it may change the visibility.
  const bool visible = win::IsWindowVisible(Handle);
  const auto changed = [this] {
    // Marked before Repaint, because that paints at once.
    CommonData->FBgDirty = true;
    Repaint();
  };
  if (Message.Msg == SM_ALPHACMD) {
      switch (SkinCmdOf(Message.WParam)) {
        case SMC_MOUSEENTER:
          // The FMouseOver test makes a repeated enter command harmless: only the first one
          // repaints and starts the glow.
          if (!CommonData->FMouseOver && DefaultManager && DefaultManager->HoveredWindow() == Handle) {
            win::POINT p{};
            win::GetCursorPos(&p);
            GetWndGeometry(*this);
            // The command can arrive after the cursor has left again; it is then dropped without
            // reaching the base class.
            if (!win::RectContainsPoint(WindowBounds, p)) return;
            CommonData->FMouseOver = true;
            CommonData->FInUpdate = false;
            changed();
            CommonData->UpdateGlow(false, Handle);
          }
          break;
        case SMC_MOUSELEAVE:
          if (CommonData->FMouseOver) {
            // The glow goes before the repaint, so the new image is not shown under an old effect.
            FreeAllGlowEffects();
            CommonData->FMouseOver = false;
            CommonData->FInUpdate = false;
            changed();
          }
          break;
        default:
          break;
      }
      return TacMainWnd::SkinWndProc(Message);
  }
  switch (Message.Msg) {
    case win::WM_MOVE:
      // Only a see-through section depends on what lies beneath the button, so only then does a
      // new position need a new image.
      if (const TsGeneralData* section = CommonData->Section();
          section && (section->Transparency > 0 || (section->HotTransparency > 0 && CommonData->IsHot())))
        changed();
      return TacMainWnd::SkinWndProc(Message);
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      // A disabled button ignores gaining focus, but its loss is still passed on; neither
      // repaints.
      if (!win::IsWindowEnabled(Handle)) {
        if (Message.Msg == win::WM_KILLFOCUS) TacMainWnd::SkinWndProc(Message);
        return;
      }
      Frozen(Handle, [&] { TacMainWnd::SkinWndProc(Message); });
      CommonData->FHasFocus = Message.Msg == win::WM_SETFOCUS;
      return changed();
    case win::WM_ENABLE:
    case win::WM_SETTEXT:
      if (!visible) return TacMainWnd::SkinWndProc(Message);
      Frozen(Handle, [&] { TacMainWnd::SkinWndProc(Message); });
      return changed();
    case win::BM_SETSTATE:
      if (!visible) return TacMainWnd::SkinWndProc(Message);
      // Goes straight to the previous window procedure, past the base class, and keeps its answer;
      // the repaint then reads the new pressed state.
      Frozen(Handle, [&] { Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam); });
      return changed();
    case win::WM_PAINT:
      // A hidden button is painted from the skin only while it is being printed.
      if (!visible && !(CommonData->FStateFlags & sfPrinting)) return TacMainWnd::SkinWndProc(Message);
      if (!ParamsApplied) ApplySkinParams();
      return Paint(Message);
    case win::WM_PRINT:
      return Paint(Message);
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT:
    case win::WM_UPDATEUISTATE:
      // Answered as done: the paint covers the whole button from the cache, so a separate erase
      // would only flicker, and the button's own procedure gets no chance to draw.
      Message.Result = 1;
      return;
    case win::WM_MOUSEHOVER:
      // Sent, not posted, so the enter command above is finished before the base class sees the
      // hover.
      SendSkinCmd(Handle, SMC_MOUSEENTER, 0);
      return TacMainWnd::SkinWndProc(Message);
    case win::WM_MOUSELEAVE:
      if (DefaultManager && DefaultManager->HoveredWindow() == Handle) DefaultManager->SetHoveredControl(nullptr);
      return TacMainWnd::SkinWndProc(Message);
    case win::WM_MOUSEMOVE:
      TacMainWnd::SkinWndProc(Message);
      // The bounds are read again after the base class has run, as FollowHover compares them with
      // the cursor.
      GetWndGeometry(*this);
      FollowHover(Handle, WindowBounds);
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

// Bit buttons.

gui::TBitBtn* TacBitBtnWnd::BitBtn() const { return dynamic_cast<gui::TBitBtn*>(CommonData->FControl); }

gui::TPoint TacBitBtnWnd::GlyphSize() {
  if (gui::TBitBtn* button = BitBtn()) {
    gui::TBitmap* glyph = button->Glyph();
    if (!glyph || glyph->Empty()) return {0, 0};
    // A strip of 64 x 16 with four images gives 16 x 16; the lower limit of 1 avoids a division by
    // zero.
    return {glyph->Width() / std::max(button->NumGlyphs(), 1), glyph->Height()};
  }
  // The bitmap's own size: its recorded "dimension" is normally 0 x 0.
  const auto bitmap = reinterpret_cast<win::HGDIOBJ>(win::SendMessageA(Handle, win::BM_GETIMAGE, win::IMAGE_BITMAP, 0));
  win::BITMAP info{};
  if (!bitmap || win::GetObjectA(bitmap, sizeof info, &info) != int(sizeof info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

int TacBitBtnWnd::MaxCaptionWidth() {
  gui::TBitBtn* button = BitBtn();
  if (!button) return TacBtnWnd::MaxCaptionWidth();
  if (WindowText.empty()) return 0;
  // Only a glyph to the left or right takes width from the text; the comparison relies on those
  // two layouts coming before blGlyphTop. A button 100 wide with margin 4, spacing 4 and a glyph
  // 16 wide leaves 100 - 8 - 20 = 72.
  int width = button->Width() - 2 * button->Margin();
  const gui::TPoint glyph = GlyphSize();
  if (button->Layout() < gui::blGlyphTop && glyph.y > 0) width -= glyph.x + button->Spacing();
  return width;
}

gui::TRect TacBitBtnWnd::CaptionRect() {
  gui::TBitBtn* button = BitBtn();
  const gui::TPoint glyph = GlyphSize();
  if (!button) {
    const gui::TRect r = TacBtnWnd::CaptionRect();
    // Moves the centred text right by half the glyph and one more, 9 pixels for a glyph 16 wide,
    // to make room on its left.
    return glyph.x > 0 ? win::RectOffset(r, glyph.x / 2 + 1, 0) : r;
  }
  gui::TPoint glyphPos{};
  gui::TRect caption{};
  // Only the caption part of the answer is used; GlyphRect works out the glyph's place itself.
  graphics::LayoutGlyphAndText(gui::Rect(0, 0, WindowWidth, WindowHeight), glyph, CaptionSize(),
                               int(button->Layout()), graphics::gaCenter, 0, 0, glyphPos, caption, 1);
  return IsPressed() ? win::RectOffset(caption, 1, 1) : caption;
}

gui::TRect TacBitBtnWnd::GlyphRect() {
  const gui::TPoint glyph = GlyphSize();
  const int d = IsPressed() ? 1 : 0;
  gui::TBitBtn* button = BitBtn();
  if (!button) {
    if (glyph.x == 0) return {};
    const gui::TRect caption = CaptionRect();
    // The caption's left edge already includes the pressed shift, so only the top adds it here.
    const int top = (WindowHeight - glyph.y) / 2 + d;
    return gui::Rect(caption.left - 2 - glyph.x, top, caption.left - 2, top + glyph.y);
  }
  const gui::TPoint caption = CaptionSize();
  // Spacing counts only when there are both a glyph and a text to keep apart.
  const int s = glyph.x > 0 && !WindowText.empty() ? button->Spacing() : 0;
  const int cx = WindowWidth, cy = WindowHeight, gw = glyph.x, gh = glyph.y;
  int x = 0, y = 0;
  switch (button->Layout()) {
    case gui::blGlyphLeft:
      // Glyph, gap and text are centred as one group. With a width of 100, a glyph of 16, a text
      // of 40 and a gap of 4, the glyph starts at 20 here and at 64 in the right-hand layout.
      x = (cx - gw - caption.x - s) / 2;
      y = (cy - gh) / 2;
      break;
    case gui::blGlyphRight:
      x = (cx + s + caption.x - gw) / 2;
      y = (cy - gh) / 2;
      break;
    case gui::blGlyphTop:
      x = (cx - gw) / 2 + 1;
      y = (cy - gh - caption.y - s) / 2;
      break;
    case gui::blGlyphBottom:
      x = (cx - gw) / 2 + 1;
      // The mirror image of the top layout: with height 60, glyph 16, text 13 and gap 4 the top
      // margin is 13, so the glyph starts at 60 - 13 - 16 = 31.
      y = cy - (cy - gh - caption.y - s) / 2 - gh;
      break;
  }
  return gui::Rect(x + d, y + d, x + d + gw, y + d + gh);
}

void TacBitBtnWnd::DrawGlyph() {
  gui::TBitBtn* button = BitBtn();
  if (!button) return;
  gui::TBitmap* glyph = button->Glyph();
  if (!glyph || glyph->Empty()) return;
  // Converted before the pixel format is tested below, so that test sees the converted bitmap's
  // format.
  if (glyph->PixelFormat() == gui::pfDevice) glyph->SetHandleType(gui::bmDIB);
  const gui::TRect r = GlyphRect();
  gui::TBitmap* cache = CommonData->Cache();
  if (button->NumGlyphs() == 1 && glyph->PixelFormat() == gui::pf32bit)
    return DrawAlphaGlyph(glyph, cache, {r.left, r.top});
  PaintGlyphEffects(glyph, cache, r, IsPressed(), 0, CurrentState(), efBlendDisabled, win::IsWindowEnabled(Handle),
                    button->NumGlyphs());
}

}  // namespace skin
