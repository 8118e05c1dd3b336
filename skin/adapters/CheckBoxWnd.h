#pragma once
// Check boxes, three-state boxes and radio buttons painted from the skin: the check image of
// the skin's GLOBALINFO section for the check state, in the frame of the push state, and the
// caption beside it in the skin's text colours. Owner-drawn buttons get only their background.
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacCheckBoxWnd : public TacMainWnd {
public:
  // Without a section name the skin data gets "CHECKBOX".
  TacCheckBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;

  // 2 indeterminate, 1 checked, 0 unchecked.
  int CheckState() const;
  // 2 pushed, 1 focused or hovered, 0 otherwise.
  int GlyphState() const;
  // The GLOBALINFO image for the check state: radio images for radio buttons, box images
  // otherwise ("BOXGRAYED" for both in the third state); -1 when the skin has none.
  int GlyphMaskIndex(int State) const;
  // Where the image of that mask goes: at the left edge (the right one with BS_LEFTTEXT),
  // centred vertically; empty for a negative index.
  gui::TRect GlyphRect(int MaskIndex) const;
  // The checked image's rectangle, or 16 x 16 at the top-left when the skin has none.
  gui::TRect DefaultGlyphRect() const;

  // The button draws itself (BS_OWNERDRAW).
  bool OwnerDraw = false;

private:
  void Paint(gui::TMessage& Message);
  void PrepareCache();
  void DrawCaption();
  void DrawGlyph(int MaskIndex);
  int GlyphWidth(int MaskIndex) const;
  int GlyphHeight(int MaskIndex) const;
  win::DWORD Style() const;
};

}  // namespace skin
