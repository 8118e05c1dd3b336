#pragma once
// The demo form of `skin_probe shot`: a skinned form "Demo", sizeable with system menu,
// minimise and maximise, a client area of 920 x 500 with its window's top-left corner at
// screen (40, 40), a main menu, and one control of each class the skin manager's class lists
// can name. The class library's controls fill the left 600 client columns, the stand-ins of
// other vendors' kinds (StandInControls.h) and a frame holding a button, a check box and an
// edit the columns from 600 on, each area in the order its controls were added; a status
// bar lies along the bottom.
//
// The main menu: "&File" with a heading "-Options-", "&Open" with the glyph (a 16 x 16
// square of DemoGlyphColor), "&Word wrap" checked, a divider and "&Recent" with a sub-menu
// of two files; "&Help" with "&About".
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace skin {
class TsSkinManager;
class TsSkinProvider;
}

namespace skin::probe {

// The client area's size, and the width of the columns the class library's controls use.
inline constexpr int DemoClientWidth = 920, DemoClientHeight = 500;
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
  // The controls of the adapters, one of each class they skin.
  void AddAdapterControls();
  // The stand-ins of other vendors' controls, the frame and the status bar.
  void AddOtherControls();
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
