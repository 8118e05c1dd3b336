#pragma once
// Frame widths, caption heights and small measures of skinned forms that the providers, the
// border window and the dialog skinning share.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TCustomForm;
class TWinControl;
}  // namespace gui

namespace skin {

class TacBorderForm;
class TsSkinProvider;
class TsSkinManager;

// With Extended and a border window its skin's BORDERWIDTH when not 0; else SM_CXFRAME for a
// thick frame, SM_CXDLGFRAME for a border, 0 without.
int GetWndFrameWidth(win::HWND Wnd, const TacBorderForm* Border, bool Extended);
// 0 with a border window (it draws the frame), else GetWndFrameWidth without it.
int GetOwnFrameWidth(win::HWND Wnd, const TacBorderForm* Border, bool Extended);
// The border window's skin's extended title height and BORDERWIDTH, each within 0 and
// kMostExtendedFrame: the window image is that much larger than the window, and a skin's
// value beyond it would ask for an image no system can make.
constexpr int kMostExtendedFrame = 128;
int GetExTitleHeight(const TacBorderForm* Border);
int GetExBorderWidth(const TacBorderForm* Border);
// The manager's shadow margins around a window image, each within 0 and kMostExtendedFrame;
// none without a manager.
gui::TRect BoundedShadowMargins(const TsSkinManager* Manager);
int GetExTitleDelta(const TacBorderForm* Border);
int GetExBorderDelta(const TacBorderForm* Border);
// The frame of the border window's owner with the extended border: where the owner's client
// area begins inside the shadow, at the sides and at the bottom.
int GetExFrameWidth(const TacBorderForm* Border);
// 0 for a form without caption (not iconic); the system caption (small for tool windows) or
// the extended title height.
int GetFormCaptionHeight(const TsSkinProvider& Provider, bool ExtendedTitle);
int SysButtonCount(const TsSkinProvider& Provider);
// 1 for heights up to 8, 8 up to 16, 16 above.
int IconSizeForCaption(int CaptionHeight);
// The size of one state image of a caption button's mask; 21 for an image that is not a valid
// mask (such a button is drawn as the system's).
int CaptionImageWidth(const TsSkinManager* Manager, int ImageIndex);
int CaptionImageHeight(const TsSkinManager* Manager, int ImageIndex);
// The state a window's section is painted in: the active one when the window is active and
// the section has states; never below 0.
int ActiveStateIndex(const TsSkinManager* Manager, int SectionIndex, bool Active);
bool HasThickFrame(win::HWND Wnd);
bool MaskIsSingle(int MaskIndex, TsSkinManager* Manager);
bool HandleAllocatedOf(const gui::TWinControl* Control);
// The window's rectangle on the screen.
win::RECT WindowRectOf(win::HWND Wnd);
int WindowWidthOf(win::HWND Wnd);
int WindowHeightOf(win::HWND Wnd);
int ClientWidthOf(win::HWND Wnd);
int ClientHeightOf(win::HWND Wnd);
// Value snaps to Edge - Offset when Offset + Value lies less than Distance from Edge.
void SnapCoordinate(int& Value, int Edge, int Distance, int Offset);
// The work area of the monitor that shows the form.
void FormWorkArea(const gui::TCustomForm* Form, gui::TRect& Rect);

}  // namespace skin
