/*
 * Draws a button control's face from the skin instead of letting the control draw it. SkinWndProc
 * takes the messages; those that change the look end in a WM_PAINT sent at once, which Paint
 * answers by rebuilding the whole picture in the cache and copying it to the window. Check, push
 * and focus state are not kept here but asked of the control with BM_GETSTATE at each painting, so
 * the control must have handled a change before the paint is sent. Layout rests on WindowWidth and
 * WindowHeight, which GetWndGeometry refreshes first.
 */
#include "skin/adapters/CheckBoxWnd.h"

#include <algorithm>

#include "graphics/DCFills.h"
#include "graphics/DottedFrame.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TextPrimitives.h"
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
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin {

namespace {

// Null stands both for no manager and for an index the skin does not have, so callers test one
// pointer. It points into the skin's own Masks array and is looked up anew at each use.
const graphics::TsMaskData* MaskAt(const TsSkinManager* Manager, int Index) {
  if (!Manager || !MaskIndexValid(&Manager->Skin(), Index)) return nullptr;
  return &Manager->Skin().Masks[size_t(Index)];
}

}  // namespace

TacCheckBoxWnd::TacCheckBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                               bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // BS_OWNERDRAW is 0xB, several bits at once, so the masked value is compared whole:
  // BS_AUTORADIOBUTTON, 9, shares two of the bits yet does not match. Read once here, a later
  // change of style does not reach OwnerDraw.
  OwnerDraw = (Style() & 0xB) == 0xB;
  if (Section.empty()) CommonData->SetSkinSection("CHECKBOX");
}

win::DWORD TacCheckBoxWnd::Style() const { return win::DWORD(win::GetWindowLongA(Handle, win::GWL_STYLE)); }

// Asks the control at each call; the result also serves as the index into the name tables of
// GlyphMaskIndex.
int TacCheckBoxWnd::CheckState() const {
  const win::LRESULT state = win::SendMessageA(Handle, win::BM_GETSTATE, 0, 0);
  if (state & win::BST_INDETERMINATE) return 2;
  return (state & win::BST_CHECKED) ? 1 : 0;
}

// Pushed is tested first, so a button held down shows 2 although it is also focused and hovered.
int TacCheckBoxWnd::GlyphState() const {
  const win::LRESULT state = win::SendMessageA(Handle, win::BM_GETSTATE, 0, 0);
  if (state & win::BST_PUSHED) return 2;
  return (state & win::BST_FOCUS) || (DefaultManager && DefaultManager->HoveredWindow() == Handle) ? 1 : 0;
}

int TacCheckBoxWnd::GlyphMaskIndex(int State) const {
  if (!Manager) return -1;
  const TsSkinArrays& skin = Manager->Skin();
  const win::DWORD type = Style() & 0xF;
  // The type is a number in the low four bits, not a set of flags, so it is compared for equality.
  const bool radio = type == win::BS_RADIOBUTTON || type == win::BS_AUTORADIOBUTTON;
  static constexpr const char* kBox[] = {"BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED"};
  static constexpr const char* kRadio[] = {"RADIOUNCHECKED", "RADIOCHECKED", "BOXGRAYED"};
  const int state = std::clamp(State, 0, 2);
  return MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", radio ? kRadio[state] : kBox[state]);
}

// An image with its own bitmap holds two rows, so a bitmap 32 high gives 16. Without one the
// height comes from SourceRect, divided by MaskMode + 1.
int TacCheckBoxWnd::GlyphHeight(int MaskIndex) const {
  const graphics::TsMaskData* mask = MaskAt(Manager, MaskIndex);
  if (!mask) return 0;
  if (mask->Bitmap) return mask->Bitmap->Height() / 2;
  return (mask->SourceRect.bottom - mask->SourceRect.top) / (mask->MaskMode + 1);
}

// An own bitmap is taken as three frames side by side, 48 wide giving 16; otherwise MaskStates
// tells how many frames share SourceRect.
int TacCheckBoxWnd::GlyphWidth(int MaskIndex) const {
  const graphics::TsMaskData* mask = MaskAt(Manager, MaskIndex);
  if (!mask) return 0;
  if (mask->Bitmap) return mask->Bitmap->Width() / 3;
  return (mask->SourceRect.right - mask->SourceRect.left) / MaskStates(*mask);
}

gui::TRect TacCheckBoxWnd::GlyphRect(int MaskIndex) const {
  if (MaskIndex < 0) return {};
  const int w = GlyphWidth(MaskIndex), h = GlyphHeight(MaskIndex);
  const int left = (Style() & win::BS_LEFTTEXT) ? WindowWidth - w : 0;
  // A 13 high image in a 17 high window starts at 2; an image taller than the window gets a
  // negative top and is cut at both ends.
  const int top = (WindowHeight - h) / 2;
  return gui::Rect(left, top, left + w, top + h);
}

// The caption is laid out beside the checked image whatever the state, so the text does not shift
// when the check changes.
gui::TRect TacCheckBoxWnd::DefaultGlyphRect() const {
  const int checked = GlyphMaskIndex(1);
  return MaskAt(Manager, checked) ? GlyphRect(checked) : gui::Rect(0, 0, 16, 16);
}

void TacCheckBoxWnd::Paint(gui::TMessage& Message) {
  GetWndGeometry(*this);
  const TPaintScope paint(Handle);
  CommonData->FInUpdate = CommonData->IsUpdating();
  // WParam may carry a device context to draw on; then the picture is made even for a hidden
  // window.
  if (!CommonData->FInUpdate && !OwnerDraw && (win::IsWindowVisible(Handle) || Message.WParam)) {
    GetWndGeometry(*this);
    const auto given = reinterpret_cast<win::HDC>(Message.WParam);
    const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
    PrepareCache();
    gui::TBitmap* cache = CommonData->Cache();
    win::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  }
}

// Each step paints over the one before: background, caption, glyph. The disabled look comes last
// because it works on the finished picture.
void TacCheckBoxWnd::PrepareCache() {
  CommonData->PrepareCache();
  if (OwnerDraw) return;
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  TakeWindowFont(cache->Canvas(), Handle);
  const graphics::TCacheInfo background = GetWindowParentCache(Handle);
  PaintControlItem(*CommonData, background, true, cache, PosInParent, gui::Rect(0, 0, WindowWidth, WindowHeight),
                   CommonData->IsHot() ? 1 : 0);
  DrawCaption();
  DrawGlyph(GlyphMaskIndex(CheckState()));
  if (!win::IsWindowEnabled(Handle)) PaintDisabledLook(cache, background, PosInParent);
}

void TacCheckBoxWnd::DrawCaption() {
  if (WindowText.empty()) return;
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  const int cx = WindowWidth, cy = WindowHeight;
  const gui::TRect glyph = DefaultGlyphRect();
  // The caption's room is the width less the glyph and a gap of 2. In a window 100 wide with a 16
  // wide glyph that is 82, and the text starts at 100 - 82 + 2 = 20, or 19 when multi-line.
  const int w = cx - (glyph.right - glyph.left) - 2;
  const bool multiLine = Style() & win::BS_MULTILINE;
  const bool focused = win::SendMessageA(Handle, win::BM_GETSTATE, 0, 0) & win::BST_FOCUS;
  // An attached control's font replaces the window font that PrepareCache had set.
  if (gui::TControl* control = CommonData->FControl) canvas->SetFont(control->Font());
  gui::TRect measured = gui::Rect(0, 0, w, 0);
  // DT_CALCRECT draws nothing and sets the rectangle to the size of the text; with DT_WORDBREAK
  // the lines are broken at width w.
  graphics::DrawTextOnDC(FontDC(canvas), WindowText, measured,
                         win::DT_CALCRECT | (multiLine ? win::DT_WORDBREAK : win::DT_SINGLELINE));
  const int tw = measured.right - measured.left, th = measured.bottom - measured.top;
  // Text taller than the window starts at its top edge, not above it.
  const int top = std::max((cy - th) / 2, 0), bottom = cy - top;
  gui::TRect r;
  if (Style() & win::BS_LEFTTEXT) r = gui::Rect(2, top, tw + 2, bottom);
  else r = win::RectOffset(gui::Rect(cx - w + 2, top, cx - w + 2 + tw, bottom), multiLine ? -1 : 0, -1);
  WriteTextForData(canvas, WindowText, true, CommonData->IsHot(), *CommonData,
                   multiLine ? win::DT_CENTER | win::DT_WORDBREAK : win::DT_SINGLELINE, r);
  canvas->Pen()->SetStyle(gui::psClear);
  canvas->Brush()->SetStyle(gui::bsSolid);
  if (focused) graphics::DrawDottedFrame(canvas, gui::Rect(r.left - 1, r.top, r.right + 1, r.bottom), gui::clBtnFace, gui::clBlack);
}

void TacCheckBoxWnd::DrawGlyph(int MaskIndex) {
  gui::TBitmap* cache = CommonData->Cache();
  const graphics::TsMaskData* mask = MaskAt(Manager, MaskIndex);
  if (!cache->Width() || !mask) return;
  const gui::TRect r = GlyphRect(MaskIndex);
  // The cache is both the target and the background, so the glyph is laid over what is already
  // painted there.
  DrawMaskState(cache, {r.left, r.top}, GlyphState(), graphics::MakeCacheInfo(cache, 0, 0), *mask, 1);
}

void TacCheckBoxWnd::SkinWndProc(gui::TMessage& Message) {
  if (AnsweredUnskinned(Message)) return;
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  if (Message.Msg == SM_ALPHACMD) {
    const int command = SkinCmdOf(Message.WParam);
    if (command == SMC_MOUSEENTER || command == SMC_MOUSELEAVE) {
      CommonData->FInUpdate = false;
      win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
    }
    return TacMainWnd::SkinWndProc(Message);
  }
  switch (Message.Msg) {
    case win::WM_ENABLE:
    case win::BM_SETCHECK:
    case win::BM_SETSTATE:
    case gui::CM_TEXTCHANGED:
      // WM_SETREDRAW with 1 makes a hidden window visible, so a hidden button skips the steps
      // below.
      if (!win::IsWindowVisible(Handle)) return TacMainWnd::SkinWndProc(Message);
      // With redrawing off the control takes the new state without drawing its own look over the
      // skin; the skinned face is painted once it is back on.
      win::SendMessageA(Handle, win::WM_SETREDRAW, 0, 0);
      TacMainWnd::SkinWndProc(Message);
      win::SendMessageA(Handle, win::WM_SETREDRAW, 1, 0);
      win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      return;
    case win::WM_PAINT:
      return Paint(Message);
    case win::WM_ERASEBKGND:
      if (OwnerDraw) {
        // The owner paints the face: it gets the parent's background beneath it.
        const auto given = reinterpret_cast<win::HDC>(Message.WParam);
        const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
        GetWndGeometry(*this);
        const graphics::TCacheInfo background = GetWindowParentCache(Handle);
        if (background.Ready && background.Bmp)
          win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, background.Bmp->Canvas()->Handle(),
                      background.X + PosInParent.x, background.Y + PosInParent.y, win::SRCCOPY);
        else
          graphics::FillDCRect(dc, gui::Rect(0, 0, WindowWidth, WindowHeight), background.FillColor);
      }
      return;
    case win::WM_NCPAINT:
      return;
    default:
      break;
  }
  // The control handles the rest first, so the paints below find the new focus and push state.
  TacMainWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    case win::WM_LBUTTONUP:
      win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
      // Space presses the button on its way down and releases it on its way up, so both change the
      // frame.
      if (win::LOWORD(Message.WParam) == win::VK_SPACE) win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      break;
    case win::WM_NCHITTEST:
      // A hit test shows that the mouse is over the window; a disabled button is not made the
      // hovered one here.
      if (win::IsWindowEnabled(Handle) && DefaultManager && DefaultManager->HoveredWindow() != Handle)
        DefaultManager->SetHoveredControl(Handle);
      break;
    default:
      break;
  }
}

}  // namespace skin
