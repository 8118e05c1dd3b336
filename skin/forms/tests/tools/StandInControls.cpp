/*
 * Implements plain controls that show the colours and fonts set on them. The grid, drop edit and
 * tree paint themselves through FillClient and PlainText, background first and details over it.
 * The tool bar and status bar wrap native window classes: CreateParams picks the class and styles,
 * then CreateWnd sends the contents to the new window. Their public vectors therefore have to be
 * filled before the window is made; a later change is not sent until CreateWnd runs again.
 */
#include "skin/forms/tests/tools/StandInControls.h"

#include <algorithm>

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/ToolBar.h"

namespace skin::probe {

namespace {

void FillClient(gui::TCanvas* Canvas, gui::TColor Color, const gui::TRect& R) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

// Text drawn without a background, in the control's font.
void PlainText(gui::TCanvas* Canvas, gui::TFont* Font, int X, int Y, const std::string& Text) {
  Canvas->Font()->Assign(Font);
  Canvas->Brush()->SetStyle(gui::bsClear);
  Canvas->TextOut(X, Y, Text);
  // Fills and text share the canvas's brush, so it goes back to solid for the next FillClient.
  Canvas->Brush()->SetStyle(gui::bsSolid);
}

// Their own colour, whatever their parent's: edit-like controls paint the window colour.
void OwnWindowColor(gui::TControl* Control) {
  Control->SetParentColor(false);
  Control->SetColor(gui::clWindow);
}

}  // namespace

TDemoGrid::TDemoGrid(gui::TComponent* AOwner) : gui::TCustomControl(AOwner) {
  OwnWindowColor(this);
}

void TDemoGrid::SetFixedColor(gui::TColor Value) {
  FFixedColor = Value;
  Invalidate();
}

void TDemoGrid::SetGridLineColor(gui::TColor Value) {
  FGridLineColor = Value;
  Invalidate();
}

void TDemoGrid::CreateParams(gui::TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.ExStyle |= win::WS_EX_CLIENTEDGE;
}

// The body is filled first, since that fill covers the whole client area, header row included.
// Lines start one step in and stop short of the far edge: at height 100 they lie at y 20, 40, 60
// and 80.
void TDemoGrid::Paint() {
  gui::TCanvas* canvas = Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  FillClient(canvas, Color(), gui::Rect(0, 0, w, h));
  FillClient(canvas, FFixedColor, gui::Rect(0, 0, w, RowHeight));
  canvas->Pen()->SetColor(FGridLineColor);
  for (int y = RowHeight; y < h; y += RowHeight) {
    canvas->MoveTo(0, y);
    canvas->LineTo(w, y);
  }
  for (int x = ColWidth; x < w; x += ColWidth) {
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, h);
  }
  // A column cut off by the right edge still gets its letter: width 200 gives A, B, C and D at x
  // 3, 67, 131 and 195.
  for (int c = 0; c * ColWidth < w; ++c) PlainText(canvas, Font(), c * ColWidth + 3, 3, std::string(1, char('A' + c)));
}

TDemoDropEdit::TDemoDropEdit(gui::TComponent* AOwner) : gui::TCustomControl(AOwner) {
  OwnWindowColor(this);
}

void TDemoDropEdit::CreateParams(gui::TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.ExStyle |= win::WS_EX_CLIENTEDGE;
}

void TDemoDropEdit::Paint() {
  FillClient(Canvas(), Color(), gui::Rect(0, 0, ClientWidth(), ClientHeight()));
  PlainText(Canvas(), Font(), 2, 1, Caption());
}

TDemoTreeHeader::TDemoTreeHeader() : FFont(std::make_unique<gui::TFont>()) {}

TDemoVirtualTree::TDemoVirtualTree(gui::TComponent* AOwner) : gui::TCustomControl(AOwner) {
  OwnWindowColor(this);
}

void TDemoVirtualTree::CreateParams(gui::TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.ExStyle |= win::WS_EX_CLIENTEDGE;
}

void TDemoVirtualTree::Paint() {
  gui::TCanvas* canvas = Canvas();
  const int w = ClientWidth();
  FillClient(canvas, Color(), gui::Rect(0, 0, w, ClientHeight()));
  FillClient(canvas, FHeader->Color(), gui::Rect(0, 0, w, HeaderHeight));
  PlainText(canvas, FHeader->Font(), 4, 2, "Name");
  int y = HeaderHeight + 2;
  for (const char* node : {"Pictures", "Holidays", "Work"}) {
    // Only the first node sits at HeaderHeight + 2, so it is drawn as the root at x 6 and the
    // later ones are indented to x 18. The rows fall at y 20, 38 and 56.
    PlainText(canvas, Font(), 6 + (y > HeaderHeight + 2 ? 12 : 0), y, node);
    y += NodeHeight;
  }
}

TDemoToolBar::TDemoToolBar(gui::TComponent* AOwner) : gui::TWinControl(AOwner) {
  // The colour the flat bar answers for its background, as a tool bar's is by default.
  SetColor(gui::clBtnFace);
}

void TDemoToolBar::CreateParams(gui::TCreateParams& Params) {
  // The common control classes have to be registered before CreateSubClass names one of them.
  win::RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, win::TOOLBARCLASSNAMEA);
  Params.Style |= win::TBSTYLE_FLAT | win::TBSTYLE_LIST;
}

void TDemoToolBar::CreateWnd() {
  inherited::CreateWnd();
  const win::HWND wnd = WindowHandle();
  // The tool bar has to know the structure size before buttons are added, as it tells the
  // structure's version by it.
  win::SendMessageA(wnd, win::TB_BUTTONSTRUCTSIZE, sizeof(win::TBBUTTON), 0);
  std::vector<win::TBBUTTON> buttons(Buttons.size());
  for (size_t i = 0; i < Buttons.size(); ++i) {
    buttons[i].iBitmap = -1;  // text only
    buttons[i].idCommand = int(i) + 1;
    buttons[i].fsState = win::TBSTATE_ENABLED;
    buttons[i].fsStyle = win::BTNS_BUTTON | win::BTNS_AUTOSIZE | win::BTNS_SHOWTEXT;
    buttons[i].iString = reinterpret_cast<intptr_t>(Buttons[i].c_str());
  }
  win::SendMessageA(wnd, win::TB_ADDBUTTONS, buttons.size(), reinterpret_cast<win::LPARAM>(buttons.data()));
}

TDemoStatusBar::TDemoStatusBar(gui::TComponent* AOwner) : gui::TWinControl(AOwner) {}

void TDemoStatusBar::CreateParams(gui::TCreateParams& Params) {
  win::RegisterCommonControlClasses();
  inherited::CreateParams(Params);
  CreateSubClass(Params, win::STATUSCLASSNAMEA);
  // Without these styles a status bar moves to its parent's bottom edge and sizes itself, whatever
  // bounds it was given.
  Params.Style |= win::CCS_NOPARENTALIGN | win::CCS_NORESIZE;
}

void TDemoStatusBar::CreateWnd() {
  inherited::CreateWnd();
  const win::HWND wnd = WindowHandle();
  win::SendMessageA(wnd, win::SB_SETPARTS, Edges.size(), reinterpret_cast<win::LPARAM>(Edges.data()));
  // A text needs an existing part, so the parts are set first. Texts beyond the last edge are left
  // out: with three texts and two edges, two are sent.
  for (size_t i = 0; i < std::min(Texts.size(), Edges.size()); ++i)
    win::SendMessageA(wnd, win::SB_SETTEXTA, i, reinterpret_cast<win::LPARAM>(Texts[i].c_str()));
}

}  // namespace skin::probe
