#pragma once
// Native tool bars ("ToolbarWindow32" children of skinned dialogs): the tool bar's section
// as background, every button painted with "TOOLBUTTON" in its normal, hot or pressed state
// (a pressed button's content one pixel right and down), separators as "DIVIDER" bars, images
// from the tool bar's list, the skin's arrow on whole-drop-down buttons, captions on one or
// two lines, and disabled buttons faded toward the background. A tool bar with a client edge
// gets its frame from the cache.
#include <string>
#include <utility>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace gui {
class TCanvas;
}

namespace skin {

// A caption split for a button Width pixels wide: the leading words that fit on the first
// line and the rest on the second; the second is empty when the whole caption fits (or it
// is one word), and the first word stays on the first line however wide it is.
std::pair<std::string, std::string> SplitButtonCaption(gui::TCanvas* Canvas, const std::string& Text, int Width);

class TacToolBarWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;

  void SkinWndProc(gui::TMessage& Message) override;

  int ButtonCount() const;
  gui::TRect GetButtonRect(int Index) const;
  // Rebuilds the background cache after a size or skin change.
  void UpdateCache();
  void PaintBorder();
  void HandlePaint(gui::TMessage& Message);
  void PaintToDC(gui::TMessage& Message);
  void PaintButtons(gui::TBitmap* Target);
  void PaintButton(int Index, const gui::TRect& R, win::HDC DC);
  // The caption of the button with that command, read whole; empty for none.
  std::string ButtonText(int Command) const;

  // The client rectangle when the cache was rebuilt, and the frame's thickness on every side.
  gui::TRect ClientBounds{};
  int FrameWidth = 0;

private:
  // The tool bar or its parent is updating.
  bool Updating();
};

}  // namespace skin
