/*
 * Skins a speed button by putting a closure in place of its WindowProc. HandlerWndProc answers
 * skin commands, hover and painting, and passes the rest to the saved procedure. For a paint,
 * BuildCache composes background, item, border, caption and glyph in the cache bitmap of
 * CommonData, and PaintButton copies that to the DC. GlyphRect and CaptionRect share the same
 * measurements and the state from CurrentState, so glyph and caption move together. Text is
 * measured on the cache's canvas, so the cache has to exist before any layout is asked for.
 */
#include "skin/adapters/SpeedButtonHandler.h"

#include <algorithm>

#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Text.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/ManagerWatch.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlBorder.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/GlyphEffects.h"

namespace skin {

// Shared by the handler and the installed closure, so it outlives the handler if another
// WindowProc still holds the closure. A null Handler then sends messages straight to Saved.
struct TacSpeedButtonHandler::TLink {
  TacSpeedButtonHandler* Handler = nullptr;
  gui::TWndMethod Saved;
};

TacSpeedButtonHandler::TacSpeedButtonHandler(gui::TControl* AControl, bool /*Repaint*/, std::string_view Section,
                                             TsSkinManager* AManager, TsCommonData* Data)
    : Control(AControl), Manager(AManager), CommonData(Data), FLink(std::make_shared<TLink>()) {
  if (!Manager && CommonData) Manager = CommonData->SkinManager();
  FManagerWatch = WatchManager(Manager);
  // The section passed in is only a default; one already set on the data wins.
  if (CommonData && CommonData->SkinSection().empty()) CommonData->SetSkinSection(Section);
  FLink->Handler = this;
  if (!Control) return;
  SavedWindowProc = Control->WindowProc;
  FLink->Saved = SavedWindowProc;
  // Captures the link and not this, because a copy of the closure may be called after the handler
  // is gone.
  FMethod = [link = FLink](gui::TMessage& Message) {
    if (link->Handler) link->Handler->HandlerWndProc(Message);
    else link->Saved(Message);
  };
  Control->WindowProc = FMethod;
}

TacSpeedButtonHandler::~TacSpeedButtonHandler() {
  Manager = nullptr;
  // After SMC_REMOVESKIN the procedure has already been given back. Clearing the link comes last
  // and turns any remaining copy of the closure into a plain forwarder.
  if (!Detached) GiveProcBack();
  FLink->Handler = nullptr;
}

void TacSpeedButtonHandler::GiveProcBack() {
  // A WindowProc put on top of ours keeps calling the link, which now forwards.
  if (Control && Control->WindowProc == FMethod) Control->WindowProc = SavedWindowProc;
}

// Works on a fresh message, so only the result returns to the caller; without a saved procedure
// that is 0.
win::LRESULT TacSpeedButtonHandler::CallPrevProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  if (!SavedWindowProc) return 0;
  gui::TMessage message{Msg, WParam, LParam, 0};
  SavedWindowProc(message);
  return message.Result;
}

gui::TSpeedButton* TacSpeedButtonHandler::SpeedButton() const { return dynamic_cast<gui::TSpeedButton*>(Control); }

void TacSpeedButtonHandler::HandlerWndProc(gui::TMessage& Message) {
  const auto passOn = [&] { Message.Result = CallPrevProc(Message.Msg, Message.WParam, Message.LParam); };
  if (!CommonData) return passOn();
  if (Message.Msg == SM_ALPHACMD) {
    const bool ours = Message.LParam == win::LPARAM(CommonData->SkinManager());
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_NEWSKIN:
        // Leaving the switch hands the command to the control's own procedure, which is where
        // commands of another manager go.
        if (!ours) break;
        HandleCommonMessage(Message, CommonData);
        return;
      case SMC_REMOVESKIN:
        // A control being destroyed is neither restored nor repainted; it just gets the command
        // passed on.
        if (!ours || Control->ComponentState().Contains(gui::csDestroying)) break;
        HandleCommonMessage(Message, CommonData);
        // The control's own procedure goes back first, so that the repaint shows its own look.
        GiveProcBack();
        Detached = true;
        if (Control->Visible()) Control->Repaint();
        return;
      case SMC_REFRESH:
        if (!ours) break;
        HandleCommonMessage(Message, CommonData);
        if (Control->Visible()) Control->Repaint();
        return;
      case SMC_PARENTUPDATED:
        // Only a button that was waiting for its parent repaints; otherwise the command is passed
        // on.
        if (!CommonData->IsUpdating()) break;
        CommonData->SetUpdatingFlag(false);
        Control->Repaint();
        return;
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_INVALIDATE:
        CommonData->FInUpdate = false;
        CommonData->FBgDirty = true;
        Control->Repaint();
        break;
      case SMC_GETAPPLICATION:
        Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
        return;
      default:
        break;
    }
    return passOn();
  }
  switch (Message.Msg) {
    case win::WM_PAINT:
      // The DC to draw on arrives in WParam. Without one PaintButton does nothing.
      PaintButton(reinterpret_cast<win::HDC>(Message.WParam));
      return;
    case gui::CM_MOUSEENTER:
    case gui::CM_MOUSELEAVE: {
      // The state is compared before and after, so a button held down, which stays at 2 whether
      // hovered or not, is not repainted for nothing.
      const int before = CurrentState();
      CommonData->FMouseOver = Message.Msg == gui::CM_MOUSEENTER;
      CommonData->FBgDirty = true;
      passOn();
      // The button repaints itself on hover only when flat; the skin shows hover on every one.
      if (CurrentState() != before) Control->Invalidate();
      return;
    }
    default:
      return passOn();
  }
}

// Returns 2 for pressed, 1 for hovered and 0 for normal. Pressed is tested first and so outranks
// hover.
int TacSpeedButtonHandler::CurrentState() const {
  if (gui::TSpeedButton* button = SpeedButton();
      button && (button->State() == gui::bsDown || button->State() == gui::bsExclusive))
    return 2;
  return CommonData->IsHot() ? 1 : 0;
}

void TacSpeedButtonHandler::PaintButton(win::HDC DC) {
  if (!DC) return;
  // The DC belongs to the caller, so its state is restored after drawing.
  const int saved = win::SaveDC(DC);
  BuildCache();
  PaintControlBorder(*CommonData, 0);
  win::BitBlt(DC, 0, 0, Control->Width(), Control->Height(), CommonData->Cache()->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  win::RestoreDC(DC, saved);
}

void TacSpeedButtonHandler::BuildCache() {
  // Comes first because TextSize, and through it both layout rectangles, uses the canvas of this
  // cache.
  gui::TBitmap* cache = EmptyCache(*CommonData, Control->Width(), Control->Height());
  cache->Canvas()->SetFont(Control->Font());
  TacBgInfo info;
  QueryControlBg(info, Control->Parent(), false);
  const graphics::TCacheInfo background = BgInfoToCacheInfo(info);
  // A background reported ready but with a bitmap of width 0 cannot be drawn from. The build stops
  // and FBgDirty keeps its value, so the cache is not marked as up to date.
  if (background.Ready && background.Bmp && background.Bmp->Width() == 0) return;
  const int state = CurrentState();
  const gui::TPoint position{Control->Left(), Control->Top()};
  // Each layer is drawn over the one before it: item, border, caption, glyph. The disabled effect
  // comes last because it works on the finished picture.
  PaintControlItem(*CommonData, background, true, cache, position, gui::Rect(0, 0, Control->Width(), Control->Height()),
                   state);
  PaintControlBorder(*CommonData, state);
  PaintCaption();
  PaintGlyph();
  if (!Control->Enabled()) {
    graphics::TCacheInfo parentBg;
    CommonData->GetParentCache(parentBg);
    PaintDisabledEffect(cache, efBlendDisabled, Control->Parent(), position, parentBg);
  }
  CommonData->FBgDirty = false;
}

gui::TPoint TacSpeedButtonHandler::TextSize() {
  const std::string caption = Control->Caption();
  if (caption.empty()) return {0, 0};
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  canvas->SetFont(Control->Font());
  // Measures without drawing: DT_CALCRECT shrinks or grows the rectangle to fit the text. Captions
  // wrap at 255 pixels whatever the width of the control, and a single longer word widens the
  // result.
  gui::TRect r = gui::Rect(0, 0, 255, 0);
  graphics::DrawTextOnDC(FontDC(canvas), caption, r, win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_EXPANDTABS);
  return {r.right - r.left, r.bottom - r.top};
}

gui::TPoint TacSpeedButtonHandler::GlyphSize() const {
  gui::TSpeedButton* button = SpeedButton();
  if (!button || button->Glyph()->Empty()) return {0, 0};
  // The images for the button's states lie side by side in one bitmap: 64 by 16 with 4 glyphs
  // gives 16 by 16. The lower bound of 1 prevents a division by zero.
  return {button->Glyph()->Width() / std::max(button->NumGlyphs(), 1), button->Glyph()->Height()};
}

gui::TRect TacSpeedButtonHandler::GlyphRect() {
  gui::TSpeedButton* button = SpeedButton();
  if (!button) return {};
  const gui::TPoint g = GlyphSize(), t = TextSize();
  const bool captioned = !Control->Caption().empty();
  const int w = Control->Width(), h = Control->Height(), sp = button->Spacing(), m = button->Margin();
  // Half the space left beside glyph, gap and text, used when Margin is -1 to centre them as a
  // group. With width 100, a 16 wide glyph, spacing 4 and a 40 wide caption it is (100 - 60) / 2 =
  // 20. The gap counts only when both glyph and caption exist.
  const int freeW = (w - (g.x + (g.x > 0 && captioned ? sp : 0) + t.x)) / 2;
  const int freeH = (h - (g.y + (g.y > 0 && captioned ? sp : 0) + t.y)) / 2;
  int x = 0, y = 0;
  switch (button->Layout()) {
    // In that example, with a height of 30 and a glyph 16 high, the glyph lies at 20..36 by 7..23.
    // With blGlyphRight it lies at 64..80 instead, leaving 20 on the right.
    case gui::blGlyphLeft:
      x = m == -1 ? freeW : m;
      y = (h - g.y) / 2;
      break;
    case gui::blGlyphRight:
      x = w - (m == -1 ? freeW : m) - g.x;
      y = (h - g.y) / 2;
      break;
    case gui::blGlyphTop:
      x = (w - g.x) / 2;
      y = m == -1 ? freeH : m;
      break;
    case gui::blGlyphBottom:
      x = (w - g.x) / 2;
      y = h - (m == -1 ? freeH : m) - g.y;
      break;
  }
  // A pressed button shifts its glyph one pixel right and down.
  const int d = CurrentState() == 2 ? 1 : 0;
  return gui::Rect(x + d, y + d, x + d + g.x, y + d + g.y);
}

gui::TRect TacSpeedButtonHandler::CaptionRect() {
  gui::TSpeedButton* button = SpeedButton();
  const gui::TPoint t = TextSize();
  const int w = Control->Width(), h = Control->Height();
  const int d = CurrentState() == 2 ? 1 : 0;
  // A control that is not a speed button gets margin -1 and no spacing, which leaves its caption
  // centred.
  const int sp = button ? button->Spacing() : 0, m = button ? button->Margin() : -1;
  const gui::TButtonLayout layout = button ? button->Layout() : gui::blGlyphLeft;
  const int centredX = d + (w - t.x) / 2, centredY = d + (h - t.y) / 2;
  int left = centredX, top = centredY;
  // Without a glyph the layout only tells which side an explicit margin is measured from.
  if (GlyphSize().x == 0) {
    if (m != -1) {
      switch (layout) {
        case gui::blGlyphLeft: left = m; break;
        case gui::blGlyphRight: left = w - m - t.x; break;
        case gui::blGlyphTop: top = m; break;
        case gui::blGlyphBottom: top = h - m - t.y; break;
      }
    }
  } else {
    // GlyphRect already contains the pressed shift, so it is not added again along the glyph's
    // axis; the other axis has it from the centred value. Continuing the example, a caption 13
    // high goes to 40..80 by 8..21, or 41..81 by 9..22 when pressed.
    const gui::TRect g = GlyphRect();
    switch (layout) {
      case gui::blGlyphLeft: left = g.right + sp; break;
      case gui::blGlyphRight: left = g.left - sp - t.x; break;
      case gui::blGlyphTop: top = g.bottom + sp; break;
      case gui::blGlyphBottom: top = g.top - sp - t.y; break;
    }
  }
  return gui::Rect(left, top, left + t.x, top + t.y);
}

void TacSpeedButtonHandler::PaintCaption() {
  if (Control->Caption().empty()) return;
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  canvas->SetFont(Control->Font());
  // A clear brush keeps the text from filling its background over the item already painted.
  canvas->Brush()->SetStyle(gui::bsClear);
  DrawCaption(CaptionRect(), DrawTextFlagsFor(Control, gui::taLeftJustify) | win::DT_WORDBREAK | win::DT_EXPANDTABS);
}

void TacSpeedButtonHandler::DrawCaption(const gui::TRect& R, win::UINT Flags) {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  canvas->SetFont(Control->Font());
  // DT_SINGLELINE would cancel the word breaks that TextSize counted on, so the caption would no
  // longer fit its rectangle. Hovered and pressed share one text look, as any state but 0 passes
  // true.
  WriteTextForData(canvas, Control->Caption(), true, CurrentState() != 0, *CommonData, Flags & ~win::DT_SINGLELINE, R);
}

void TacSpeedButtonHandler::PaintGlyph() {
  gui::TSpeedButton* button = SpeedButton();
  if (!button || button->Glyph()->Empty()) return;
  gui::TBitmap* glyph = button->Glyph();
  gui::TBitmap* cache = CommonData->Cache();
  const gui::TRect r = GlyphRect();
  // A single 32-bit image is drawn with its own alpha. This path takes no enabled state, so a
  // disabled look comes from the effect BuildCache applies to the whole cache.
  if (button->NumGlyphs() == 1 && glyph->PixelFormat() == gui::pf32bit)
    return DrawAlphaGlyph(glyph, cache, {r.left, r.top});
  PaintGlyphEffects(glyph, cache, r, button->Down(), 0, CurrentState(), efBlendDisabled, Control->Enabled(),
                    button->NumGlyphs());
}

}  // namespace skin
