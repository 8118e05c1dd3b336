#pragma once
// The demo form of `skin_probe shot`: a skinned form "Demo", sizeable with system menu,
// minimise and maximise, a client area of 640 x 480 with its window's top-left corner at
// screen (40, 40), a main menu, and one control of each class the skin manager's class lists
// can name, all inside the left 600 client columns, in rows:
//   buttons, a bit button, a check box, two radio buttons, two speed buttons (one flat);
//   a group box, an edit, a list box, a combo box of each style;
//   a report list view, a tree view, a panel, a page control with two sheets;
//   a tab control, a frame holding a button, a check box and an edit, a virtual tree;
//   a tool bar, a drop-down edit, two grids;
// and a status bar along the bottom. The kinds no library of the system has are stand-ins
// (StandInControls.h). The first edit has the focus; no button is the default one.
//
// The main menu: "&File" with a heading "-Options-", "&Open" with the glyph (a 16 x 16
// square of DemoGlyphColor), "&Word wrap" checked, a divider and "&Recent" with a sub-menu
// of two files; "&Help" with "&About".
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"

namespace skin {
class TsSkinManager;
class TsSkinProvider;
}

namespace skin::probe {

// The client area's size, and the width of the client columns the controls lie in.
inline constexpr int DemoClientWidth = 640, DemoClientHeight = 480;
inline constexpr int DemoControlColumns = 600;

struct TDemoControl {
  std::string Name;
  gui::TControl* Control = nullptr;
};

class TDemoForm {
public:
  // Makes the form (owned by the application), its provider and its controls; not shown.
  TDemoForm();

  // Places a new control of class T, Width x Height, at the next free place of the current
  // area (left to right, then the next row) and lists it under Name.
  template <class T>
  T* Add(const std::string& Name, int Width, int Height) {
    auto* control = new T(Form);
    Place(control, Name, Width, Height);
    return control;
  }

  // Shows the form and gives the first edit, if any, the focus.
  void Show();

  gui::TForm* Form = nullptr;
  gui::TMainMenu* Menu = nullptr;
  TsSkinProvider* Provider = nullptr;
  std::vector<TDemoControl> Controls;

private:
  // Where Place puts the next control: in the client columns Left to Right of its parent.
  struct TArea {
    int Left = 8, Right = DemoControlColumns - 8;
    int NextLeft = 8, NextTop = 8, RowHeight = 0;
  };

  void Place(gui::TControl* Control, const std::string& Name, int Width, int Height);
  // The next control starts a new row.
  void NewRow();
  // The controls, one of each class the adapters skin, row by row.
  void AddControls();
  // The frame and its own controls, placed in the current row.
  void AddFrame(int Width, int Height);
  // Along the bottom of the controls' columns.
  void AddStatusBar();
  void AddMainMenu();
  gui::TMenuItem* AddMenuItem(gui::TMenuItem* Parent, const char* Caption);

  TArea FArea;
};

// Names the demo form's control classes in the manager's class lists, by the kind whose
// adapter skins them, as a form description would, and fills the lists from the texts.
void NameDemoClasses(TsSkinManager& Manager);

// The colour of the "&Open" item's glyph (no skin's colour).
inline constexpr gui::TColor DemoGlyphColor = 0x1F7FE3;


}  // namespace skin::probe
