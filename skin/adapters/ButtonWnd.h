#pragma once
// Push buttons painted from the skin: raw "button" windows and class-library buttons
// (TacBtnWnd), and bit buttons with their glyph (TacBitBtnWnd). The whole button is composed
// in the skin data's cache and copied to the window on every paint; hover, focus, press and
// enable changes mark the cache changed and repaint.
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace gui {
class TBitBtn;
}

namespace skin {

class TacBtnWnd : public TacMainWnd {
public:
  // Without a section name the skin data gets "BUTTON".
  TacBtnWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;

  // 2 pressed, 0 disabled, 1 focused, hovered or a default push button, else 0.
  int CurrentState();
  bool IsPressed() const;
  // Invalidates and paints at once.
  void Repaint();
  // WM_PAINT and WM_PRINT: the cache rebuilt and copied to the message's DC (or the window's).
  void Paint(gui::TMessage& Message);

  // The parts of the image, overridden by the bit button.
  virtual void DrawCaption();
  virtual void DrawGlyph() {}
  virtual gui::TPoint GlyphSize() { return {0, 0}; }
  virtual void DrawCaptionText(const gui::TRect& R, win::UINT Flags);
  virtual gui::TRect CaptionRect();
  virtual int MaxCaptionWidth();
  virtual gui::TPoint CaptionSize();
  virtual void PrepareCache();

protected:
  // DrawText flags of the caption: the button wraps words unless it has BS_MULTILINE.
  win::UINT WrapFlag() const;
};

class TacBitBtnWnd : public TacBtnWnd {
public:
  using TacBtnWnd::TacBtnWnd;

  void DrawGlyph() override;
  // The glyph's real size: one image of a class-library glyph strip, or a raw button's bitmap.
  gui::TPoint GlyphSize() override;
  gui::TRect CaptionRect() override;
  int MaxCaptionWidth() override;
  gui::TRect GlyphRect();

private:
  gui::TBitBtn* BitBtn() const;
};

}  // namespace skin
