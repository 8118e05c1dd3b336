#pragma once
// The demo form of `skin_probe shot`: a skinned form "Demo", sizeable with system menu,
// minimise and maximise, a client area of 640 x 480 with its window's top-left corner at
// screen (40, 40), a main menu, and one control of each class the adapters skin, laid out
// in the left 600 client columns in the order they were added.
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

struct TDemoControl {
  std::string Name;
  gui::TControl* Control = nullptr;
};

class TDemoForm {
public:
  // Makes the form (owned by the application), its provider and its controls; not shown.
  TDemoForm();

  // Places a new control of class T, Width x Height, at the next free place of the left 600
  // client columns (left to right, then the next row) and lists it under Name.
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
  void Place(gui::TControl* Control, const std::string& Name, int Width, int Height);
  // The controls of the adapters, one of each class they skin.
  void AddAdapterControls();
  void AddMainMenu();
  gui::TMenuItem* AddMenuItem(gui::TMenuItem* Parent, const char* Caption);

  int FNextLeft = 8, FNextTop = 8, FRowHeight = 0;
};

// Names the demo form's control classes in the manager's class lists, by the kind whose
// adapter skins them, as a form description would, and fills the lists from the texts.
void NameDemoClasses(TsSkinManager& Manager);

// The colour of the "&Open" item's glyph (no skin's colour).
inline constexpr gui::TColor DemoGlyphColor = 0x1F7FE3;

// Width of the client columns the controls may use.
inline constexpr int DemoControlColumns = 600;

}  // namespace skin::probe
