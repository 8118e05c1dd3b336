#pragma once
// Statics of skinned dialogs painted from the skin: text statics (TacStaticWnd), icon and
// bitmap statics (TacIconWnd) and link controls whose text carries anchor tags (TacLinkWnd).
// Each paints its whole window: the parent's background and its section from the cache, then
// its text, icon or bitmap on top.
#include <string_view>

#include "skin/adapters/MainWnd.h"

namespace skin {

class TacStaticWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  // Rebuilds the cache and copies it to the message's DC (wParam), or to the window's own.
  virtual void PaintWindow(gui::TMessage& Message);
  // Draws the window's content into the rebuilt cache; false leaves the window unpainted.
  virtual bool DrawContent();

protected:
  // Invalidates with erase and paints at once.
  void Repaint();
};

class TacIconWnd : public TacStaticWnd {
public:
  TacIconWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  bool DrawContent() override;

  // The static shows a bitmap (its type is not SS_ICON).
  bool IsBitmapStatic = false;
  // The static's bitmap, taken on the first paint; it stays the static's.
  win::HBITMAP ImageBitmap = nullptr;
};

class TacLinkWnd : public TacStaticWnd {
public:
  using TacStaticWnd::TacStaticWnd;

  void SkinWndProc(gui::TMessage& Message) override;
  // The text as the link control shows it, in the message font: the markup read, plain text
  // in the skin's colours, the links underlined in its hot colours.
  bool DrawContent() override;
};

// A new font made from the system's message font; 0 when the system does not tell it.
win::HFONT CreateMessageFont();

}  // namespace skin
