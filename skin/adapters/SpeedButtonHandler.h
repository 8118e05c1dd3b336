#pragma once
// Speed buttons have no window, so no window adapter reaches them: the handler takes over the
// button's WindowProc instead, answers the skin commands, keeps the hot state and paints the
// button from the skin data's cache (section background and border, the caption in the skin's
// text colours, the glyph laid out as the speed button lays it out).
//
// The owner frees the handler before the control, or after the handler was detached; a
// handler freed while it is still the control's WindowProc gives the saved one back.
#include <memory>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"
#include "platform/win/Types.h"

namespace gui {
class TSpeedButton;
}

namespace skin {

class TManagerWatch;
class TsCommonData;
class TsSkinManager;

class TacSpeedButtonHandler : public gui::TObject {
public:
  // Hooks the control at once. Without a manager the skin data's is used; skin data without
  // a section gets Section. The repaint flag is kept for the callers' sake and not used.
  TacSpeedButtonHandler(gui::TControl* AControl, bool Repaint, std::string_view Section, TsSkinManager* AManager,
                        TsCommonData* Data);
  ~TacSpeedButtonHandler() override;
  TacSpeedButtonHandler(const TacSpeedButtonHandler&) = delete;
  TacSpeedButtonHandler& operator=(const TacSpeedButtonHandler&) = delete;

  // The control's replacement window procedure.
  virtual void HandlerWndProc(gui::TMessage& Message);
  // The saved procedure's answer to a new message; 0 without one.
  win::LRESULT CallPrevProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  // 2 down or stuck down, 1 hot, else 0.
  int CurrentState() const;
  // Nothing for a DC of 0.
  void PaintButton(win::HDC DC);
  void BuildCache();
  void PaintCaption();
  void DrawCaption(const gui::TRect& R, win::UINT Flags);
  void PaintGlyph();
  // The caption measured on the cache canvas, wrapping past 255 pixels; (0, 0) when empty.
  gui::TPoint TextSize();
  // One image of the glyph strip; (0, 0) without a glyph.
  gui::TPoint GlyphSize() const;
  // Where glyph and caption go, moved one pixel right and down while pressed.
  gui::TRect GlyphRect();
  gui::TRect CaptionRect();

  gui::TControl* Control = nullptr;
  gui::TWndMethod SavedWindowProc;
  TsSkinManager* Manager = nullptr;
  TsCommonData* CommonData = nullptr;
  // The control has its own WindowProc back (the skin was removed).
  bool Detached = false;

private:
  struct TLink;

  gui::TSpeedButton* SpeedButton() const;
  // Puts the saved WindowProc back when the handler's is still the control's.
  void GiveProcBack();

  // What the control's WindowProc holds: it reaches the handler while the handler lives and
  // the saved procedure afterwards, so a WindowProc put on top keeps working.
  std::shared_ptr<TLink> FLink;
  gui::TWndMethod FMethod;
  // Clears Manager when it is freed.
  std::unique_ptr<TManagerWatch> FManagerWatch;
};

}  // namespace skin
