#pragma once
// The skinning library as a program meets it: the skinning modules started, a skin manager
// with every kit skin in its three sources, the probe's demo form (with its own provider) and
// a plain form the window hook skins, both shown; the mouse rests in the screen's corner.
// The checks after a change compare screen pixels with what the manager's loaded skin holds.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/tests/HeadlessApp.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/tests/e2e/SkinSources.h"
#include "skin/forms/tests/tools/DemoForm.h"

namespace skin {
class TsSkinProvider;
}

namespace skin::e2e {

struct TSectionPoint;

// The form's skin provider, placed or made by the window hook; nil for none.
TsSkinProvider* ProviderOf(gui::TForm* Form);

class SkinEndToEnd : public gui::testing::HeadlessAppTest {
protected:
  SkinEndToEnd();
  ~SkinEndToEnd() override;

  // Loads the kit skin and lets every window repaint.
  void Load(TSource Source, const std::string& Name);
  // Runs the messages and rests the mouse.
  void Settle();

  // The screen's pixel (red in the low byte).
  uint32_t ScreenPixel(int X, int Y);
  // The screen inside a window's rectangle, as a PNG in the working folder.
  void SaveShot(win::HWND Wnd, const std::string& Name);

  // Everything a skinned screen must show: no animation left running, no window of the two
  // forms locked or hidden, their frames, titles and client areas in the skin's colours, and
  // every demo control skinned, showing its section at a point where it draws nothing else.
  void ExpectSkinned(const std::string& Step);
  // Without a skin: the forms and their controls show in their own look, no adapter is left
  // on a control.
  void ExpectUnskinned(const std::string& Step);
  // The demo form's controls and the forms themselves are on screen (not locked by a skin
  // change, not hidden).
  void ExpectAllShowing();
  // A message box over the demo form, checked (and saved as Shot unless empty) while it
  // waits for the user, then closed: skinned, its frame and title are the skin's.
  void ExpectMessageBox(const std::string& Step, bool Skinned, const std::string& Shot = {});
  // The demo form's first menu pop-up, opened by a click on the bar and checked (and saved)
  // while open: the item glyph always shows; the skin's check image only when Skinned.
  void ExpectMenu(const std::string& Step, bool Skinned, const std::string& Shot = {});

  std::unique_ptr<TsSkinManager> manager;
  std::unique_ptr<TSkinSources> sources;
  std::unique_ptr<probe::TDemoForm> demo;
  gui::TForm* hooked = nullptr;  // no provider of its own: the window hook gives it one

private:
  void ExpectFormFrame(gui::TForm* Form, const std::string& Step);
  void ExpectControls(const std::string& Step);
  // The screen pixel of each checked demo control where it shows its own look, before any
  // skin; and the check that a control shows it now.
  void RememberOwnLook();
  void ExpectOwnLook(const TSectionPoint& Point);

  std::map<std::string, uint32_t> ownLook;
};

}  // namespace skin::e2e
