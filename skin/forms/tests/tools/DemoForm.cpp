/*
 * Builds a skinned form with a main menu and rows of controls, and tells the skin manager which
 * control classes belong to which kind. The constructor sets up the menu and size, creates the
 * window and its skin provider, and then adds the controls. Place does the layout: it moves the
 * shared position in FArea along the rows and lists each control in Controls, which callers read
 * back. The class has no destructor, so whoever makes the form also deletes Form.
 */
#include "skin/forms/tests/tools/DemoForm.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/controls/TabControls.h"
#include "platform/gui/controls/TreeView.h"
#include "platform/gui/forms/Frames.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/tests/tools/StandInControls.h"

namespace skin::probe {

TDemoForm::TDemoForm() {
  Form = new gui::TForm(gui::Application);
  Form->SetCaption("Demo");
  Form->SetBorderStyle(gui::bsSizeable);
  Form->SetBorderIcons({gui::biSystemMenu, gui::biMinimize, gui::biMaximize});
  Form->SetPosition(gui::poDesigned);
  // Before the client size, which counts the menu line.
  AddMainMenu();
  Form->SetLeft(40);
  Form->SetTop(40);
  Form->SetClientWidth(DemoClientWidth);
  Form->SetClientHeight(DemoClientHeight);
  // The window exists and the provider has prepared it before the first control is added, so the
  // controls arrive on a form already set up for skinning.
  Form->HandleNeeded();
  Provider = new TsSkinProvider(Form);
  Provider->PrepareForm();
  AddControls();
  AddStatusBar();
}

// The item is owned by the form and returned to the caller, so it can serve as the parent of
// further items.
gui::TMenuItem* TDemoForm::AddMenuItem(gui::TMenuItem* Parent, const char* Caption) {
  auto* item = new gui::TMenuItem(Form);
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

void TDemoForm::AddMainMenu() {
  Menu = new gui::TMainMenu(Form);
  Menu->SetName("MainMenu1");
  auto* images = new gui::TImageList(Form);
  images->SetName("MenuImages");
  images->SetWidth(16);
  images->SetHeight(16);
  gui::TBitmap glyph;
  glyph.SetPixelFormat(gui::pf24bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(DemoGlyphColor);
  glyph.Canvas()->FillRect(gui::Rect(0, 0, 16, 16));
  // The bitmap has the list's 16 x 16 size and goes in as the first image, index 0, which "&Open"
  // asks for below.
  images->Add(&glyph, nullptr);
  Menu->SetImages(images);
  gui::TMenuItem* file = AddMenuItem(Menu->Items(), "&File");
  AddMenuItem(file, "-Options-");
  AddMenuItem(file, "&Open")->SetImageIndex(0);
  AddMenuItem(file, "&Word wrap")->SetChecked(true);
  AddMenuItem(file, "-");
  gui::TMenuItem* recent = AddMenuItem(file, "&Recent");
  for (const char* name : {"first.png", "second.png"}) AddMenuItem(recent, name);
  // The inner call returns the "&Help" item, which the outer call uses as the parent of "&About".
  AddMenuItem(AddMenuItem(Menu->Items(), "&Help"), "&About");
  Form->SetMenu(Menu);
}

// Wraps when the control would pass the area's right edge, but not at the start of a row, where a
// control too wide is narrowed to the area instead. Ending exactly on the edge still fits:
// ComboBox3 starts at 504 and is 88 wide, so it ends at 592, which is Right.
void TDemoForm::Place(gui::TControl* Control, const std::string& Name, int Width, int Height) {
  TArea& a = FArea;
  if (a.NextLeft + Width > a.Right && a.NextLeft > a.Left) {
    a.NextLeft = a.Left;
    a.NextTop += a.RowHeight + 8;
    a.RowHeight = 0;
  }
  Control->SetName(Name);
  Control->SetBounds(a.NextLeft, a.NextTop, std::min(Width, a.Right - a.Left), Height);
  // A control that already has a parent keeps it, which is how AddFrame gets its controls into the
  // frame.
  if (!Control->Parent()) Control->SetParent(Form);
  // The advance uses the width the control has after SetBounds, which can be less than the width
  // asked for.
  a.NextLeft += Control->Width() + 8;
  a.RowHeight = std::max(a.RowHeight, Height);
  Controls.push_back({Name, Control});
}

void TDemoForm::Show() {
  Form->Show();
  for (const TDemoControl& c : Controls)
    if (auto* edit = dynamic_cast<gui::TCustomEdit*>(c.Control)) {
      // The form is shown by now, as taking the focus requires. The loop stops at the first edit
      // in the list, Edit1, so FrameEdit1 further on does not take the focus over.
      edit->SetFocus();
      break;
    }
}

// Line breaks separate the names within one text. The names have to match the classes the form
// creates, so a control of a new class needs an entry here as well.
void NameDemoClasses(TsSkinManager& Manager) {
  // Kinds are the class lists' indexes; each adapter issue names its classes here too.
  const std::pair<int, const char*> lists[] = {
      {0, "TEdit\nTListBox"}, {1, "TButton"},  {2, "TBitBtn"},   {3, "TCheckBox\nTRadioButton"},
      {4, "TComboBox"},       {6, "TGroupBox"}, {7, "TListView"}, {9, "TTreeView"},
      {8, "TPanel"},          {13, "TPageControl"}, {14, "TTabControl"}, {17, "TSpeedButton"},
      {5, "TDemoGrid"},       {10, "TDemoDropEdit"}, {11, "TDemoGridEh"}, {12, "TDemoVirtualTree"},
      {15, "TDemoToolBar"},   {16, "TDemoStatusBar"}};
  for (const auto& [kind, names] : lists) Manager.ThirdParty()->SetKindText(kind, names);
  Manager.FillClassLists(false);
}

// Only moves the position to the right edge; the row changes when Place gets the next control.
// After the first row, 25 high, GroupBox1 therefore lands at left 8, top 8 + 25 + 8 = 41.
void TDemoForm::NewRow() {
  FArea.NextLeft = FArea.Right;
}

void TDemoForm::AddControls() {
  // Each adapter issue adds one control of each class it skins, named as in the skin
  // manager's class lists, in a row where it fits (rows are 584 pixels wide, gaps included).
  Add<gui::TButton>("Button1", 75, 25)->SetCaption("Button1");
  Add<gui::TBitBtn>("BitBtn1", 75, 25)->SetCaption("BitBtn1");
  Add<gui::TCheckBox>("CheckBox1", 97, 17)->SetCaption("CheckBox1");
  Add<gui::TRadioButton>("RadioButton1", 113, 17)->SetCaption("RadioButton1");
  Add<gui::TRadioButton>("RadioButton2", 113, 17)->SetCaption("RadioButton2");
  Add<gui::TSpeedButton>("SpeedButton1", 23, 22)->SetCaption("S");
  auto* flat = Add<gui::TSpeedButton>("SpeedButton2", 23, 22);
  flat->SetCaption("F");
  flat->SetFlat(true);

  NewRow();
  Add<gui::TGroupBox>("GroupBox1", 104, 80)->SetCaption("GroupBox1");
  Add<gui::TEdit>("Edit1", 88, 21)->SetText("Edit");
  gui::TListBox* list = Add<gui::TListBox>("ListBox1", 88, 80);
  for (const char* item : {"First", "Second", "Third"}) list->Items()->Add(item);
  const gui::TComboBoxStyle styles[] = {gui::csDropDown, gui::csSimple, gui::csDropDownList};
  for (int i = 0; i < 3; ++i) {
    // The simple style shows its list below the edit all the time, so it gets a height of 80 where
    // the others need 21.
    auto* combo = Add<gui::TComboBox>("ComboBox" + std::to_string(i + 1), 88, styles[i] == gui::csSimple ? 80 : 21);
    combo->SetStyle(styles[i]);
    for (const char* item : {"One", "Two", "Three"}) combo->Items()->Add(item);
    combo->SetItemIndex(0);
  }

  NewRow();
  gui::TListView* view = Add<gui::TListView>("ListView1", 190, 108);
  view->SetViewStyle(gui::vsReport);
  for (const char* caption : {"Name", "Size", "Kind"}) {
    gui::TListColumn* column = view->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(58);
  }
  for (const char* caption : {"alpha", "beta"}) view->Items()->Add()->SetCaption(caption);
  gui::TTreeView* tree = Add<gui::TTreeView>("TreeView1", 120, 108);
  gui::TTreeNode* root = tree->Items()->Add(nullptr, "Root");
  for (const char* caption : {"Leaf 1", "Leaf 2"}) tree->Items()->AddChild(root, caption);
  // Comes after the leaves are added, since a node without children has nothing to open.
  root->Expand(false);
  Add<gui::TPanel>("Panel1", 100, 41)->SetCaption("Panel1");
  auto* pages = Add<gui::TPageControl>("PageControl1", 150, 108);
  for (const char* caption : {"TabSheet1", "TabSheet2"}) {
    auto* sheet = new gui::TTabSheet(Form);
    sheet->SetName(caption);
    sheet->SetCaption(caption);
    // This makes the sheet a page of the control, so it has to happen before a page is made
    // active. The sheets do not pass through Place and are therefore not in Controls.
    sheet->SetPageControl(pages);
  }
  pages->SetActivePageIndex(0);

  NewRow();
  auto* tabs = Add<gui::TTabControl>("TabControl1", 130, 108);
  for (const char* caption : {"Tab1", "Tab2", "Tab3"}) tabs->Tabs()->Add(caption);
  tabs->SetTabIndex(0);
  AddFrame(300, 56);
  Add<TDemoVirtualTree>("VirtualTree1", 138, 108);

  NewRow();
  // Made by hand and not with Add, so that the buttons are set before Place gives the tool bar its
  // parent.
  auto* tools = new TDemoToolBar(Form);
  tools->Buttons = {"Open", "Find", "Break"};
  Place(tools, "ToolBar1", 150, 26);
  Add<TDemoDropEdit>("DropEdit1", 120, 21)->SetCaption("Drop edit");
  Add<TDemoGrid>("Grid1", 145, 84);
  Add<TDemoGridEh>("GridEh1", 145, 84);
}

void TDemoForm::AddFrame(int Width, int Height) {
  // Placed and listed as the form's controls are, its own controls in one row inside it.
  auto* frame = gui::NewFrame<gui::TFrame>(Form);
  Place(frame, "Frame1", Width, Height);
  // Saved after the frame itself was placed, so the copy already points past it, at left 146 + 300
  // + 8 = 454.
  const TArea outer = FArea;
  // Positions inside the frame count from its own corner. With a width of 300 the area is 8 to
  // 292, and the three controls end at 83, 181 and 289, so they stay in one row.
  FArea = {8, Width - 8, 8, 8, 0};
  auto inFrame = [&](auto* Control, const char* Name, int ControlWidth, int ControlHeight) {
    Control->SetParent(frame);
    Place(Control, Name, ControlWidth, ControlHeight);
    return Control;
  };
  inFrame(new gui::TButton(frame), "FrameButton1", 75, 25)->SetCaption("Frame");
  inFrame(new gui::TCheckBox(frame), "FrameCheckBox1", 90, 17)->SetCaption("In a frame");
  inFrame(new gui::TEdit(frame), "FrameEdit1", 100, 21)->SetText("Frame edit");
  // Without this the virtual tree would be placed by the frame's inner coordinates.
  FArea = outer;
}

// The bar has a fixed place, so it bypasses Place and the rows, and has to add itself to Controls
// to be listed with the others.
void TDemoForm::AddStatusBar() {
  auto* status = new TDemoStatusBar(Form);
  status->Texts = {"Ready", "Demo"};
  status->Edges = {200, -1};
  status->SetName("StatusBar1");
  status->SetBounds(0, DemoClientHeight - TDemoStatusBar::BarHeight, DemoControlColumns, TDemoStatusBar::BarHeight);
  status->SetParent(Form);
  Controls.push_back({"StatusBar1", status});
}

}  // namespace skin::probe
