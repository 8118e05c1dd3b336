// A dialog holding every control the platform has, saved as gallery.png (in the build
// directory under ctest) to look at, with a few checks that each control is on screen.
#include <cstring>
#include <string>

#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/controls/TreeView.h"
#include "platform/gui/controls/XPMan.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui::testing {
namespace {

using namespace win;

// A plain window with both scroll bars, for the non-client bars.
LRESULT ScrollerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The default procedure paints and runs the non-client bars, so the class needs no handling of
  // its own.
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The parent is also the owner, so it destroys the control and callers keep the pointer only for
// further settings. T needs a constructor that takes its owner.
template <class T>
T* Put(TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// A 16 x 16 glyph: a yellow folder on a fuchsia ground (the bottom-left pixel).
std::unique_ptr<TBitmap> FolderGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(16, 16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect({0, 0, 16, 16});
  c->Brush()->SetColor(clOlive);
  c->FillRect({1, 3, 7, 6});
  // Right and bottom edges are not filled, so the yellow rectangle drawn later, one pixel smaller
  // on each side, leaves an olive outline.
  c->FillRect({1, 5, 15, 14});
  c->Brush()->SetColor(clYellow);
  c->FillRect({2, 6, 14, 13});
  return glyph;
}

class Gallery : public GuiTest {
protected:
  // The rectangle holds edges in the form's client area, not a size: {20, 98, 95, 121} makes a
  // window 75 wide and 23 high. The form must already be set and the window class registered. The
  // result is a child of the form's window and goes with it.
  HWND Native(const char16_t* cls, const char16_t* text, DWORD style, RECT r, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, form->Handle(), nullptr, nullptr, nullptr);
  }
  TForm* form = nullptr;
};

TEST_F(Gallery, EveryControlOnOneDialog) {
  // Both registrations come before the first Native call, which creates windows by class name.
  RegisterSystemControlClasses();
  RegisterCommonControlClasses();
  form = NewForm<TForm>(Application);
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Controls");
  form->SetBounds(20, 20, 600, 520);
  new TXPManifest(form);

  // Buttons.
  auto* buttons = Put<TGroupBox>(form, 8, 8, 280, 120);
  buttons->SetCaption("Buttons");
  auto* ok = Put<TButton>(buttons, 12, 22, 75, 25);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  Put<TButton>(buttons, 96, 22, 75, 25)->SetCaption("Cancel");
  auto* disabled = Put<TButton>(buttons, 180, 22, 75, 25);
  disabled->SetCaption("Disabled");
  disabled->SetEnabled(false);
  const auto glyph = FolderGlyph();
  auto* open = Put<TBitBtn>(buttons, 12, 56, 75, 25);
  open->SetCaption("Open...");
  open->SetGlyph(glyph.get());
  auto* broken = Put<TBitBtn>(buttons, 96, 56, 75, 25);
  broken->SetCaption("Break");
  broken->SetGlyph(glyph.get());
  broken->SetEnabled(false);
  auto* top = Put<TBitBtn>(buttons, 180, 50, 75, 60);
  top->SetCaption("Top");
  top->SetGlyph(glyph.get());
  top->SetLayout(blGlyphTop);
  // A child of the form and not of the group box, so its place is in form coordinates, chosen to
  // lie within the box.
  HWND pushed = Native(u"Button", u"Pushed", BS_PUSHBUTTON, {20, 98, 95, 121});
  // Shows the button pressed without a click, and so without a command being sent.
  SendMessageW(pushed, BM_SETSTATE, TRUE, 0);

  // Options.
  auto* options = Put<TGroupBox>(form, 296, 8, 288, 120);
  options->SetCaption("Options");
  auto* sub = Put<TCheckBox>(options, 12, 20, 140, 17);
  sub->SetCaption("Find in SubFolders");
  sub->SetChecked(true);
  auto* grayed = Put<TCheckBox>(options, 12, 42, 140, 17);
  grayed->SetCaption("Grayed");
  grayed->SetAllowGrayed(true);
  grayed->SetState(cbGrayed);
  auto* off = Put<TCheckBox>(options, 12, 64, 140, 17);
  off->SetCaption("Disabled");
  off->SetEnabled(false);
  auto* left = Put<TCheckBox>(options, 12, 86, 140, 17);
  left->SetCaption("Text on the left");
  left->SetAlignment(taLeftJustify);
  auto* first = Put<TRadioButton>(options, 164, 20, 110, 17);
  first->SetCaption("First");
  // Radio buttons with the same parent form one group, so only one of these three can be checked.
  first->SetChecked(true);
  Put<TRadioButton>(options, 164, 42, 110, 17)->SetCaption("Second");
  auto* third = Put<TRadioButton>(options, 164, 64, 110, 17);
  third->SetCaption("Third");
  third->SetEnabled(false);

  // Scroll bars: two controls and a window with its own bars.
  auto* horizontal = Put<TScrollBar>(form, 8, 138, 280, 17);
  horizontal->SetParams(30, 0, 100);
  horizontal->SetPageSize(20);
  auto* vertical = Put<TScrollBar>(form, 296, 138, 17, 120);
  vertical->SetKind(sbVertical);
  // Given again after the kind is changed, so that the bar ends up 17 by 120 whatever turning it
  // did to its size.
  vertical->SetBounds(296, 138, 17, 120);
  vertical->SetPosition(70);
  // A static initializer runs once per process. Registering the same class name a second time
  // would fail, and the assertion below would then stop a repeated test.
  static const bool scroller = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ScrollerProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"QGalleryScroller";
    return RegisterClassW(&wc) != 0;
  }();
  ASSERT_TRUE(scroller);
  HWND bars = Native(u"QGalleryScroller", u"", WS_HSCROLL | WS_VSCROLL, {322, 138, 442, 258}, WS_EX_CLIENTEDGE);
  // Range 0 to 99, page 30, position 20. The page takes part of the range, so the furthest
  // position would be 99 - 30 + 1 = 70.
  const SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 30, 20, 0};
  SetScrollInfo(bars, SB_VERT, &info, TRUE);
  SetScrollInfo(bars, SB_HORZ, &info, TRUE);

  // Statics.
  Native(u"Static", u"", SS_ETCHEDHORZ, {8, 166, 288, 168});
  HWND icon = Native(u"Static", u"", SS_ICON, {8, 176, 40, 208});
  // With no module given, this is a shared system icon, which nobody has to destroy.
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_INFORMATION)), 0);
  Native(u"Static", u"A sunken static", SS_LEFT | SS_SUNKEN, {48, 176, 288, 194});
  // The frame leaves its inside to what it frames.
  Native(u"Static", u"", SS_ETCHEDFRAME, {48, 214, 288, 240});
  // Two pixels inside the frame on every side, so that the text does not paint over its lines.
  Native(u"Static", u"Static text in an etched frame", SS_CENTER, {50, 216, 286, 238});
  Native(u"Static", u"", SS_ETCHEDVERT, {450, 138, 452, 258});
  Native(u"Edit", u"Edit", ES_AUTOHSCROLL, {460, 138, 584, 159}, WS_EX_CLIENTEDGE);
  HWND listBox = Native(u"ListBox", u"", 0, {460, 166, 584, 258}, WS_EX_CLIENTEDGE);
  for (const char* item : {"Alpha", "Beta", "Gamma"})
    SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageW(listBox, LB_SETCURSEL, 1, 0);

  // The other controls: combo boxes of the three styles, ...
  const auto combo = [&](TComboBoxStyle style, int left, int top, int width, int height) {
    auto* box = Put<TComboBox>(form, left, top, width, height);
    box->SetStyle(style);
    for (const char* item : {"Dif.< 5 %", "Dif. <10 %", "Dif. <20 %", "Dif. <30%"}) box->Items()->Add(item);
    box->SetItemIndex(0);
    return box;
  };
  combo(csDropDownList, 8, 268, 140, 21);
  auto* dropDown = combo(csDropDown, 156, 268, 132, 21);
  dropDown->SetText("Typed");
  // A simple combo box keeps its list open below the edit, so the height of 110 covers both. Row 1
  // is chosen here and its colour is checked at the end.
  auto* simple = combo(csSimple, 196, 372, 148, 110);
  simple->SetItemIndex(1);
  auto* label = Put<TLabel>(form, 296, 322, 50, 13);
  label->SetCaption("A label");
  auto* panel = Put<TPanel>(form, 8, 298, 280, 40);
  panel->SetCaption("A panel");
  panel->SetBevelInner(bvRaised);
  panel->SetBevelOuter(bvLowered);
  auto* image = Put<TImage>(form, 296, 268, 48, 48);
  // Stretching draws the 16 x 16 glyph at 48 x 48, three times its size.
  image->SetStretch(true);
  image->SetTransparent(true);
  image->Picture()->SetGraphic(glyph.get());
  auto* list = Put<TListView>(form, 352, 268, 232, 100);
  list->SetViewStyle(vsReport);
  list->SetGridLines(true);
  list->SetRowSelect(true);
  list->Columns()->Add()->SetCaption("Directories:");
  list->Columns()->Items(0)->SetWidth(200);
  for (const char* s : {"/home/user/pictures/beach.jpg", "/home/user/pictures/cat.png"})
    list->Items()->Add()->SetCaption(s);
  auto* progress = Put<TProgressBar>(form, 8, 346, 336, 17);
  progress->SetPosition(60);
  // ... a tree with a branch open, and the edit and list box of the class library.
  auto* tree = Put<TTreeView>(form, 8, 372, 180, 110);
  // A null parent puts the node at the top level; the names in the loop become its children.
  TTreeNode* pictures = tree->Items()->Add(nullptr, "Pictures");
  for (const char* s : {"Holidays", "Cats"}) tree->Items()->AddChild(pictures, s);
  tree->Items()->AddChild(tree->Items()->Add(nullptr, "Documents"), "Letters");
  tree->Items()->Add(nullptr, "Music");
  // False opens this node only and not the branches below it. Its first child, selected next, has
  // to be on view for its pixel to be read.
  pictures->Expand(false);
  // Without this the selected node would not be marked while the focus is elsewhere, as it is once
  // the OK button has it.
  tree->SetHideSelection(false);
  tree->SetSelected(pictures->getFirstChild());
  auto* edit = Put<TEdit>(form, 352, 372, 232, 21);
  edit->SetText("An edit box");
  auto* wrappedList = Put<TListBox>(form, 352, 401, 232, 81);
  for (const char* item : {"Alpha", "Beta", "Gamma"}) wrappedList->Items()->Add(item);
  wrappedList->SetItemIndex(2);
  form->Show();
  // Focus comes after Show, since a window that is not visible cannot take it. It also keeps the
  // tree unfocused for the last check.
  ok->SetFocus();
  // Painting happens while the messages are pumped, so this precedes both the screenshot and the
  // pixel checks.
  session.PumpUntilIdle();

  SaveScreenshot(form->Handle(), "gallery.png");

  // Each control drew itself: a few telling pixels.
  const auto pixel = [&](TControl* c, int x, int y) { return session.PixelAt(static_cast<TWinControl*>(c)->Handle(), x, y); };
  EXPECT_EQ(pixel(ok, 0, 0), GetSysColor(COLOR_WINDOWFRAME));     // the default button's frame
  EXPECT_EQ(pixel(open, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));  // a raised bitmap button
  EXPECT_EQ(pixel(horizontal, 3, 3), GetSysColor(COLOR_BTNFACE));  // an arrow button
  // The sunken edge lies outside the client area, so this point is asked for with false, as for
  // the edit below.
  EXPECT_EQ(session.PixelAt(bars, 0, 0, false), GetSysColor(COLOR_BTNSHADOW));  // the sunken edge
  // An etched line is a dark line with a light one beside it; the light one is at 1.
  EXPECT_EQ(pixel(options, 1, 60), GetSysColor(COLOR_BTNHIGHLIGHT));  // the etched frame's light line
  EXPECT_EQ(pixel(dropDown, dropDown->Width() - 5, 4), GetSysColor(COLOR_BTNFACE));  // the drop button
  EXPECT_EQ(session.PixelAt(edit->Handle(), 0, 0, false), GetSysColor(COLOR_BTNSHADOW));  // the sunken edit
  // The chosen rows: of the simple combo box's list, of the list box, and the tree's
  // node shown chosen while the tree has no focus.
  const auto rowPixel = [&](HWND list, int index) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return session.PixelAt(list, r.right - 2, (r.top + r.bottom) / 2);
  };
  // The list of a simple combo box is a child window, found by its id, 1000.
  EXPECT_EQ(rowPixel(GetDlgItem(simple->Handle(), 1000), 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(rowPixel(wrappedList->Handle(), 2), GetSysColor(COLOR_HIGHLIGHT));
  RECT node{};
  const HTREEITEM selected = tree->Selected()->ItemId();  // TVM_GETITEMRECT takes the item in the rectangle
  // The handle is copied over the first bytes of the rectangle, which is larger, because the
  // message reads the item from there and then writes the result over it. TRUE asks for the
  // rectangle of the text alone.
  std::memcpy(static_cast<void*>(&node), &selected, sizeof selected);
  ASSERT_TRUE(SendMessageW(tree->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&node)));
  // One pixel in from the corner is background, not text. A selection without focus is drawn in
  // the button face colour, not the highlight.
  EXPECT_EQ(pixel(tree, node.left + 1, node.top + 1), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace gui::testing
