// The tree's hint window: sizing, painting and the fade and slide animations.
#include "tree/core/VirtualTreeHintWindow.h"

#include <algorithm>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "tree/BaseVirtualTree.h"
#include "tree/DrawTree.h"
#include "tree/StringTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"
#include "tree/core/AlphaBlend.h"

namespace vt {
using namespace gui;
using namespace win;

// Measures, places and paints a tree's hint in one popup window. CalcHintRect comes first: it
// copies the tree's hint data and settles the text, direction, break style and text height that
// the later steps read. ActivateHint then places the window, saves the screen below it and either
// leaves the painting to WM_PAINT or lets the tree's animation loop call back for the frames. Both
// ways end in RenderHintFrame, which works from the finished hint in FDrawBuffer and the saved
// FBackground. Animation steps handle messages, so the window can be reused or freed between two
// frames; an activation count and a life token guard against that.
TVirtualTreeHintWindow::TVirtualTreeHintWindow(TComponent* AOwner)
    : THintWindow(AOwner),
      FDrawBuffer(std::make_unique<TBitmap>()),
      FBackground(std::make_unique<TBitmap>()),
      FTarget(std::make_unique<TBitmap>()) {
  for (TBitmap* bitmap : {FDrawBuffer.get(), FBackground.get(), FTarget.get()}) bitmap->SetPixelFormat(pf32bit);
  SetDoubleBuffered(false);
  // Clears the flag a former hint window's destructor set, or HintAnimationStep would refuse this
  // window's first step.
  TreeGlobals().StopHintAnimations = false;
}

// A step that runs while the flag is set returns false, which ends the animation. The flag is
// global and stays set until a hint window is constructed or hidden.
TVirtualTreeHintWindow::~TVirtualTreeHintWindow() { TreeGlobals().StopHintAnimations = true; }

void TVirtualTreeHintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Replaces the inherited style whole, so no caption or border takes room from the client area;
  // the frame is painted as part of the hint.
  Params.Style = WS_POPUP;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// Step 0 renders the buffer anew and a step size of 0 copies it out whole.
void TVirtualTreeHintWindow::Paint() { RenderHintFrame(0, 0); }

void TVirtualTreeHintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The shown text comes from FHintData, so a change of the window's caption has no effect here.
    case CM_TEXTCHANGED: return;
    // Reported as erased: a frame covers the whole client area, and erasing before it would
    // flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SHOWWINDOW:
      // A zero WParam means the window is being hidden. Dropping the data also ends the free
      // notification, and a later step finds no tree and stops.
      if (!Message.WParam) {
        SetHintData({});
        TreeGlobals().StopHintAnimations = false;
      }
      break;
  }
  inherited::Dispatch(Message);
}

void TVirtualTreeHintWindow::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The whole record goes, not just OwnerTree, because CellNode points into the same tree.
  if (Operation == opRemove && AComponent == FHintData.OwnerTree) FHintData = {};
}

// The tree is watched so that a hint outliving it (a form freed while the hint shows or
// animates) never reaches it.
void TVirtualTreeHintWindow::SetHintData(const TVTHintData& Data) {
  if (FHintData.OwnerTree != Data.OwnerTree) {
    if (FHintData.OwnerTree) FHintData.OwnerTree->RemoveFreeNotification(this);
    if (Data.OwnerTree) Data.OwnerTree->FreeNotification(this);
  }
  FHintData = Data;
}

bool TVirtualTreeHintWindow::IsNodeTooltip() const {
  return FHintData.CellNode && FHintData.OwnerTree && FHintData.OwnerTree->HintMode() == hmTooltip;
}

THintAnimationType TVirtualTreeHintWindow::Animation() const {
  return FHintData.OwnerTree ? FHintData.OwnerTree->EffectiveHintAnimation() : hatNone;
}

// An empty result, handed to ActivateHint, cancels the hint. An owner-drawn cell returns the size
// the tree supplied, a plain hint its measured text with margins, and a tooltip the cell's size
// with a frame.
TRect TVirtualTreeHintWindow::CalcHintRect(int MaxWidth, std::string_view, void* AData) {
  if (!AData) return {};
  SetBiDiMode(bdLeftToRight);
  SetHintData(*static_cast<const TVTHintData*>(AData));
  TBaseVirtualTree* tree = FHintData.OwnerTree;
  if (!tree) return {};
  PVirtualNode node = FHintData.CellNode;
  const TColumnIndex column = FHintData.CellColumn;
  // Needs a node: a header hint of an owner-drawn tree goes on and is measured as text.
  if (dynamic_cast<TCustomVirtualDrawTree*>(tree) && node) return FHintData.CellBounds;

  TVirtualTreeColumns* columns = tree->Header()->Columns();
  if (columns->ColumnIndexValid(column)) {
    FHintData.TextBiDi = columns->ItemAt(column)->BiDiMode();
    FHintData.TextAlign = columns->ItemAt(column)->Alignment();
  } else {
    FHintData.TextBiDi = tree->BiDiMode();
    FHintData.TextAlign = tree->Alignment();
  }
  const bool rightToLeft = FHintData.TextBiDi != bdLeftToRight;
  // Left and right swap for right-to-left text, so taLeftJustify becomes taRightJustify; centred
  // text stays centred.
  if (rightToLeft && FHintData.TextAlign != taCenter)
    FHintData.TextAlign = FHintData.TextAlign == taLeftJustify ? taRightJustify : taLeftJustify;

  const bool tooltip = IsNodeTooltip();
  TCanvas* canvas = Canvas();
  if (tooltip) {
    // The font has to be in place before the metrics and DT_CALCRECT below, which measure with
    // whatever the canvas holds. DoPaintText gives the string tree its chance to change it for
    // this cell.
    canvas->Font()->Assign(tree->Font());
    if (auto* stringTree = dynamic_cast<TCustomVirtualStringTree*>(tree))
      stringTree->DoPaintText(node, canvas, column, ttNormal);
  } else {
    canvas->Font()->Assign(Screen->HintFont());
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(canvas->Handle(), &metrics);
  // Kept for RenderDrawBuffer, which centres a single-line tooltip with it.
  FTextHeight = metrics.tmHeight;

  FHintData.BreakStyle = hlbDefault;
  // A preset hint wins, and the tree is then not asked for a text.
  if (!FHintData.PresetHint.empty()) FHintData.ShownText = FHintData.PresetHint;
  else if (tree->HintMode() == hmTooltip) FHintData.ShownText = tree->DoGetNodeTooltip(node, column, FHintData.BreakStyle);
  else FHintData.ShownText = tree->DoGetNodeHint(node, column, FHintData.BreakStyle);
  const std::u16string& text = FHintData.ShownText;
  if (text.empty()) return {};

  TRect r;
  if (!tooltip) {
    r = {0, 0, MaxWidth, FTextHeight};
    // Without DT_WORDBREAK the text is not wrapped at MaxWidth; line breaks in the text itself
    // start new rows. With a text margin of 4, a text of 100 by 13 gives a window of 110 by 19: a
    // frame pixel and a margin on each side, and 6 extra rows.
    DrawTextW(canvas->Handle(), text.data(), int(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    r.bottom += 6;
    r.right += 2 * tree->TextMargin() + 2;
    return r;
  }
  if (FHintData.BreakStyle == hlbDefault)
    FHintData.BreakStyle = node->Flags.Contains(nfMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
  if (FHintData.BreakStyle == hlbForceMultiLine) {
    // The text is wrapped in the width of the node's display rectangle, so the bottom follows the
    // number of lines. The edge where lines end moves to the measured text: the right one, or the
    // left one for right to left.
    r = tree->GetNodeDisplayRect(node, column, false, false, true);
    TRect measured = r;
    DrawTextW(canvas->Handle(), text.data(), int(text.size()), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (rightToLeft) r.left = measured.left - tree->TextMargin() + 1;
    else r.right = measured.right + tree->TextMargin();
    r.bottom = measured.bottom;
    r.right += 1;
    // Without columns the cell is seen across the client width.
    const int columnWidth = columns->ColumnIndexValid(column) ? columns->ItemAt(column)->Width() : tree->ClientWidth();
    // A tooltip is pointless when the cell already shows everything. For a row height of 18 and a
    // column width of 100, a text up to 20 by 102 passes, provided it also lies within the client
    // area, give or take 3 pixels at the right and bottom.
    const bool fits = int(tree->GetNodeHeight(node)) + 2 >= RectHeight(r) && columnWidth + 2 >= RectWidth(r) &&
                      r.left >= 0 && r.right <= tree->ClientWidth() + 3 && r.top >= 0 &&
                      r.bottom <= tree->ClientHeight() + 3;
    if (fits) return {};
  } else {
    r = tree->LastHintRect();
    // The row of the horizontal grid line is not part of the cell.
    if (tree->TreeOptionsObject()->PaintOptions().Contains(toShowHorzGridLines)) --r.bottom;
  }
  // One pixel of frame around the cell; the hint position is the cell's top-left.
  return {-1, -1, RectWidth(r) + 1, RectHeight(r) + 1};
}

void TVirtualTreeHintWindow::ActivateHint(TRect Rect, std::string_view) {
  if (IsRectEmpty(&Rect)) {
    Application->CancelHint();
    return;
  }
  TBaseVirtualTree* tree = FHintData.OwnerTree;
  // A hint still animating in gives way to this one.
  const bool wasAnimating = tree && tree->TreeStates().Contains(tsInAnimation);
  if (wasAnimating) tree->DoStateChange({}, {tsInAnimation});
  // An older animation's step holds the former count, say 4, finds 5 here and returns false.
  const uint64_t activation = ++FActivation;

  // Hidden before the screen is copied, or a hint still showing would end up in its own
  // background.
  SetWindowPos(Handle(), nullptr, Rect.left, Rect.top, RectWidth(Rect), RectHeight(Rect),
               SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  const TRect desktop = Bounds(Screen->DesktopLeft(), Screen->DesktopTop(), Screen->DesktopWidth(),
                               Screen->DesktopHeight());
  int x = Rect.left, y = Rect.top;
  const int width = RectWidth(Rect), height = RectHeight(Rect);
  // Bottom and right are corrected first, top and left last, so a hint larger than the desktop
  // keeps its top-left corner in view. With a desktop ending at 1080, a 20-pixel hint at 1070
  // moves to 1060.
  if (y + height > desktop.bottom) y = desktop.bottom - height;
  if (x + width > desktop.right) x = desktop.right - width;
  y = std::max<int>(y, desktop.top);
  x = std::max<int>(x, desktop.left);
  SetBounds(x, y, width, height);

  for (TBitmap* bitmap : {FDrawBuffer.get(), FBackground.get(), FTarget.get()}) bitmap->SetSize(width, height);
  // Paints what the tree has pending, so the copy below holds its current content.
  if (tree) tree->Update();
  const WindowDc screen(nullptr);
  BitBlt(FBackground->Canvas()->Handle(), 0, 0, width, height, screen, x, y, SRCCOPY);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

  const THintAnimationType animation = Animation();
  FFramesShown = 0;
  if (animation == hatNone || !tree) {
    InvalidateRect(Handle(), nullptr, FALSE);
    return;
  }
  // Drops the pending paint, which would flash the finished hint before the first frame.
  ValidateRect(Handle(), nullptr);
  // A step handles messages, which may free this window or start the next hint in it.
  const std::weak_ptr<int> life = FLifeToken;
  // The token is tested first: once the window is freed, even reading FActivation would be
  // invalid.
  const TVTAnimationCallback step = [this, life, activation](int Step, int StepSize, void*) {
    return !life.expired() && FActivation == activation && HintAnimationStep(Step, StepSize);
  };
  // The fade counts to 255 and the slide to the hint's height, so Step serves directly as opacity
  // or as rows shown.
  if (animation == hatFade) tree->Animate(255, 2 * tree->AnimationDuration(), step, nullptr);
  else tree->Animate(uint32_t(height), tree->AnimationDuration(), step, nullptr);
  // Must come before any use of a member, since the window may have been freed during Animate.
  if (life.expired() || FActivation != activation) return;
  // No animation ran (no duration, or another one still running): paint the usual way.
  if (FFramesShown == 0) InvalidateRect(Handle(), nullptr, FALSE);
  // A matching OwnerTree shows the tree still exists, because Notification empties the data when
  // it goes. The state set here makes HintAnimationStep refuse further steps.
  if (!TreeGlobals().StopHintAnimations && wasAnimating && FHintData.OwnerTree == tree)
    tree->DoStateChange({tsCancelHintAnimation});
}

bool TVirtualTreeHintWindow::HintAnimationStep(int Step, int StepSize) {
  const TBaseVirtualTree* tree = FHintData.OwnerTree;
  if (TreeGlobals().StopHintAnimations || !HandleAllocated() || !IsWindowVisible(WindowHandle()) || !tree ||
      tree->TreeStates().Contains(tsCancelHintAnimation))
    return false;
  RenderHintFrame(Step, StepSize);
  // No member is touched after this call, which may free the window; the next step checks the
  // token again.
  Application->ProcessMessages();
  return true;
}

void TVirtualTreeHintWindow::RenderDrawBuffer() {
  TCanvas* canvas = FDrawBuffer->Canvas();
  const int width = FDrawBuffer->Width(), height = FDrawBuffer->Height();
  TBaseVirtualTree* tree = FHintData.OwnerTree;
  if (auto* drawTree = dynamic_cast<TCustomVirtualDrawTree*>(tree); drawTree && FHintData.CellNode) {
    drawTree->DoDrawHint(canvas, FHintData.CellNode, Rect(0, 0, width, height), FHintData.CellColumn);
    return;
  }
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clInfoBk);
  canvas->Rectangle(0, 0, width, height);
  if (!tree) return;
  const bool tooltip = IsNodeTooltip();
  if (tooltip) {
    TRect cell;
    std::u16string cellText;
    // The bounds and text returned are ignored; what is drawn is ShownText, as CalcHintRect chose
    // it.
    tree->QueryTextInfo(FHintData.CellNode, FHintData.CellColumn, canvas->Font(), cell, cellText);
  } else {
    canvas->Font()->Assign(Screen->HintFont());
  }
  // Set after the font is chosen, so the hint colour replaces the one that came with it.
  canvas->Font()->SetColor(clInfoText);
  const bool multiLine = tooltip && FHintData.BreakStyle == hlbForceMultiLine;
  TRect r{1, 1, width - 1, height - 1};
  // A single-line tooltip is centred: a height of 20 and a text height of 14 start it at row 3.
  r.top = multiLine ? 1 : tooltip ? (height - FTextHeight) / 2 : 2;
  UINT format = DT_NOPREFIX | (multiLine ? DT_WORDBREAK : 0);
  if (FHintData.TextBiDi != bdLeftToRight) {
    r.right -= tree->TextMargin() - 1;
    format |= DT_RIGHT | DT_RTLREADING;
  } else {
    r.left += tree->TextMargin();
  }
  SetBkMode(canvas->Handle(), TRANSPARENT);
  const std::u16string& text = FHintData.ShownText;
  DrawTextW(canvas->Handle(), text.data(), int(text.size()), &r, format);
}

void TVirtualTreeHintWindow::RenderHintFrame(int Step, int StepSize) {
  if (!HandleAllocated()) return;
  // Later frames reuse the buffer, so the cell is rendered once per animation.
  if (Step == 0) RenderDrawBuffer();
  const int width = FDrawBuffer->Width(), height = FDrawBuffer->Height();
  const HDC buffer = FDrawBuffer->Canvas()->Handle(), background = FBackground->Canvas()->Handle();
  const WindowDc dc(WindowHandle());
  if (StepSize < 1) {
    // A plain paint or the last frame: the finished hint, whatever the animation.
    BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
  } else if (Animation() == hatFade) {
    const HDC target = FTarget->Canvas()->Handle();
    // Each frame starts from the clean background, or the blends would add up. Composing off
    // screen keeps the bare background from showing.
    BitBlt(target, 0, 0, width, height, background, 0, 0, SRCCOPY);
    // Scales 0..255 to 0..256, so step 255 gives the full 256.
    BlendBitmapRect(buffer, target, Rect(0, 0, width, height), 0, MulDiv(Step, 256, 255), 0, {0, 0});
    BitBlt(dc, 0, 0, width, height, target, 0, 0, SRCCOPY);
  } else {
    // Sliding down into view: the hint's last Step rows on top, the background below.
    const int shown = std::min(Step, height);
    // For a height of 20 at step 5, hint rows 15 to 19 appear in rows 0 to 4 and the background
    // fills rows 5 to 19.
    BitBlt(dc, 0, 0, width, shown, buffer, 0, height - shown, SRCCOPY);
    BitBlt(dc, 0, shown, width, height - shown, background, 0, shown, SRCCOPY);
  }
  // Tells ActivateHint whether Animate drew anything.
  ++FFramesShown;
}

bool TVirtualTreeHintWindow::IsHintMsg(const MSG& Msg) {
  const bool keyboard = Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST;
  // Narrows the inherited answer: a message can end the hint only while the window exists and is
  // visible.
  return inherited::IsHintMsg(Msg) && HandleAllocated() && IsWindowVisible(WindowHandle()) &&
         Msg.message != WM_NCMOUSEMOVE && !keyboard;
}

}  // namespace vt
