#pragma once
// TacDialogWnd: the adapter of a standard dialog window ("#32770") that the window hook
// skins. It paints the whole non-client area from the skin (frame of section "DIALOG", title,
// caption text, icon and caption buttons), cuts the window region to the frame mask's
// transparent corners, answers the skin commands its children send, drops its own system
// menu, and hands frame and shadow to an extended-border window when the manager wants
// extended borders. It is the dialog counterpart of what TsSkinProvider does for forms and
// reuses the provider's caption-button record.
//
// Everything is painted into the window image (the cache of the adapter's own skin data);
// output copies from it: the frame strips on WM_NCPAINT, the client part on WM_ERASEBKGND,
// the whole image to the border window.
//
// DialogWnd.cpp keeps life and the skin commands, DialogGeometry.cpp the measures, region
// and output, DialogWndProc.cpp the window procedure, DialogAnimation.cpp the show and hide
// animations; DialogImage.cpp, DialogTitleButtons.cpp and DialogMouse.cpp the image, the
// caption buttons and the mouse on the title.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/animations/AnimEffects.h"
#include "skin/forms/CaptionButton.h"
#include "skin/forms/DialogChildBackground.h"
#include "skin/forms/RefusedImage.h"

namespace gui {
class TBitmap;
class TFont;
class TForm;
}  // namespace gui

namespace skin {

class TacBorderForm;
class TacMoveTimer;
class TacProvider;
struct TacBgInfo;
class TacSystemMenu;
class TsCustomSysMenu;

// Frame kinds of a dialog, by its styles.
inline constexpr uint8_t dfkDialog = 0, dfkSingle = 1, dfkNone = 2, dfkSizeable = 3, dfkTool = 4,
                         dfkSizeableTool = 5;

// Bits of TacDialogWnd::FFormFlags.
inline constexpr uint32_t dffBorderFromSize = 0x01, dffBlendOnMoving = 0x80;

// Set while a dialog adapter sets its window region, and from a press on a caption button
// until the next change of the hot element; shared by every dialog adapter, which is harmless
// because only one window is handled at a time.
extern bool DialogRegionBusy;
extern bool DialogButtonPressed;

class TacDialogWnd : public TacScrollWnd {
public:
  // Made with CreateAdapter<TacDialogWnd>(Wnd, nullptr, nullptr, "DIALOG"): the adapter owns
  // its skin data and works with the default manager whatever is given.
  TacDialogWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacDialogWnd() override;

  void SkinWndProc(gui::TMessage& Message) override;
  // Reads the styles, frame kind, icon, caption buttons and caption font; run once the
  // children got their adapters. Takes WS_SYSMENU off the window (FSavedStyle keeps it).
  void PrepareDialog();
  void LoadTitleIcon();
  void LoadTitleButtons();

  // Geometry (DialogGeometry.cpp). Extended: measured with the border window's extensions.
  void GetWndGeometry();
  int FrameWidth(bool Extended) const;
  // The frame's height above the caption: 0 with a border window.
  int OwnFrameWidth() const;
  int TitleAreaHeight() const;
  void GetShadowSizes(gui::TRect& R) const;
  int ClientOffsetLeft() const;
  int ClientOffsetTop() const;
  int TitleButtonWidth(const TacCaptionButton& Button) const;
  int TitleButtonHeight(const TacCaptionButton& Button) const;
  gui::TRect TitleIconRect() const;
  // FDlgBounds refreshed; P (screen) in window coordinates.
  gui::TPoint WindowPoint(gui::TPoint P);
  // P (screen) in the coordinates of the window image: those of the border window when there
  // is one, else the window's.
  gui::TPoint ImagePoint(gui::TPoint P);
  bool IsBigButtonFrame() const { return FFrameKind == dfkSingle || FFrameKind == dfkSizeable; }
  bool IsToolFrame() const { return FFrameKind == dfkTool || FFrameKind == dfkSizeableTool; }
  bool Minimized() const;
  bool Maximized() const;

  // What the caption buttons and the system menu offer; the WS_* tests read FSavedStyle.
  bool CloseEnabled() const;
  bool MaxEnabled() const;
  bool MinEnabled() const;
  bool RestoreEnabled() const;
  bool HasSysMenu() const;
  bool HasMaxBox() const;
  bool HasMinBox() const;
  bool HasHelpButton() const;
  bool RestoreItemVisible() const;

  // Output and region (DialogGeometry.cpp).
  void PaintNonClient();
  void PaintFrameStrips(win::HDC DC);
  void EraseBkgnd(win::HDC DC);
  void PaintClientBg(win::HDC DC);
  // The background a child asks for (SMC_GETBGINFO): the section's, or the window image where a
  // border image paints its centre over the section's colour.
  void AnswerBgInfo(TacBgInfo& Info);
  // WM_CTLCOLORSTATIC and WM_CTLCOLORBTN of a child that paints its own look: unless the dialog
  // procedure chose colours of its own, a brush of the image under the child's client area and
  // transparent text.
  void AnswerChildColors(gui::TMessage& Message);
  void FillOuterRects();
  win::HRGN MakeDlgRgn(int X, int Y) const;
  void UpdateDlgRegion(bool Redraw);
  // The border window made when the manager's extended borders are on (and the dialog is not
  // hidden), freed otherwise.
  void UpdateExtBorders(bool Wanted);
  // The border window brought up to date with the visible dialog (nothing without one).
  void RefreshBorderWnd(bool Repaint);
  void RepaintAll();
  void FreeButtonFades();
  // The brush WM_CTLCOLORDLG answers: one, of the manager's global colour, kept until the
  // colour changes, the skin changes or the adapter goes.
  win::HBRUSH DialogBrush();
  void FreeDialogBrush();

  // The window image, title and caption buttons (DialogImage.cpp, DialogTitleButtons.cpp).
  void PaintTitleIcon();
  void PaintTitleButtons();
  void SaveTitleBG();
  // Whether the window image could not be made at the dialog's size now: the platform then
  // paints and answers the frame, until the size changes or a skin comes.
  bool ImageRefused() const;
  // Width of the shown caption buttons with their spacing, from the right margin.
  int TitleButtonsWidth() const;
  // 1 for the close rectangle, then maximise, minimise, help among the shown ones; 0 none.
  int ButtonIndexAt(int X) const;
  // The hit code of the button at that place among the shown ones (HTCAPTION for none, or for
  // a button that does nothing now).
  int ButtonCode(int Ordinal) const;
  // The hit code of the caption button at P of the window image; 0 for none. The border
  // window asks it.
  int ButtonHitCodeAt(gui::TPoint P) const;
  void SetHotButton(int HitCode, bool Repaint);
  void PressButton(int HitCode);
  void RepaintTitleButton(int HitCode);

  // The mouse on the title (DialogMouse.cpp).
  int HitTest(gui::TMessage& Message);
  void WMNCHitTest(gui::TMessage& Message);
  void WMNCLButtonDown(gui::TMessage& Message);
  void WMNCLButtonUp(gui::TMessage& Message);
  void DropSysMenu(int X, int Y);
  void StartBlendMove();
  void EndBlendMove();
  // The system menu as its own class (defined with it).
  TacSystemMenu* SysMenu() const;

  std::vector<gui::TRect> FOuterRects;
  int FHotHitCode = 0;
  bool FActive = true;
  bool FSkipPaint = false;
  int FCaptionSection = -1;
  std::unique_ptr<TacMoveTimer> FBlendTimer;
  bool FChildrenChecked = false;
  std::unique_ptr<gui::TForm> FHideCover;
  std::unique_ptr<TacBorderForm> FExtBorder;
  TacCaptionButton FMinButton, FMaxButton, FCloseButton, FHelpButton;
  gui::TRect FPrevClientRect{};
  std::unique_ptr<gui::TBitmap> FIconBmp;
  win::HICON FIconHandle = nullptr;
  std::unique_ptr<gui::TFont> FCaptionFont;
  uint32_t FFormFlags = 0;
  int32_t FSavedStyle = 0, FSavedExStyle = 0;
  bool FRegionDirty = true;
  gui::TRect FDlgBounds{};
  int FDlgWidth = 0, FDlgHeight = 0;
  uint8_t FFrameKind = dfkSingle;
  std::unique_ptr<gui::TBitmap> FTitleBackBmp;
  std::unique_ptr<TsCustomSysMenu> FSysMenu;
  TacProvider* FOwnerProvider = nullptr;
  // The brush of WM_CTLCOLORDLG and its colour.
  win::HBRUSH FDlgBrush = nullptr;
  gui::TColor FDlgBrushColor = 0;
  // The children's brushes cut from the window image; cleared whenever the image is rebuilt.
  TChildBrushes FChildBrushes;
  // The dialog size whose image could not be made, and its report.
  TRefusedImage FRefusedImage;

private:
  // The stages of the window procedure (DialogWndProc.cpp).
  void SkinCommand(gui::TMessage& Message);
  void WindowMessage(gui::TMessage& Message);
  // WindowMessage's handlers, one per message family; false passes the message on.
  bool WindowStateMessage(gui::TMessage& Message, bool Visible);
  bool PaintMessage(gui::TMessage& Message, bool Visible);
  bool MouseMessage(gui::TMessage& Message);
  void AfterPassingOn(const gui::TMessage& Message);
  // The dialog procedure (through the scroll adapter's chain).
  void PassToDialog(gui::TMessage& Message);
  void WMShowWindow(gui::TMessage& Message);
  void WMWindowPosChanged(gui::TMessage& Message);
  void WMSize(gui::TMessage& Message);
  // The border window of a dialog that became visible: shown with the dialog's region.
  void ShowBorderWnd();
  // A mouse message the border window handed on (wParam -1) gets its hit code.
  void BorderHitCode(gui::TMessage& Message);
  bool ExtendedBordersWanted() const;
  // IDCANCEL and IDYES with a hide animation: the dialog's picture is taken before the dialog
  // procedure may close it, and dropped again when the dialog stays.
  void CloseCommand(gui::TMessage& Message);
  void DropHideCapture();
  // The areas of the section's right corner images ("IMGTOPRIGHT", "IMGBTMRIGHT") at the
  // right corners of FPrevClientRect.
  void InvalidateCornerImages();
  // Children that came without an adapter get one.
  void SkinChildWindows();
  void RefreshSysMenuItems();
  // The state of the section the window image shows.
  int SectionState() const;
  // WS_SYSMENU, taken at set-up, given back while the skin leaves the dialog unskinned or its
  // image is refused, and taken again when a skin paints its caption.
  void KeepSystemMenuInStep();
  // The posted failure of the window image: the platform's frame in full (no border window,
  // region or taken system menu), then the failure reported, once until an image is made.
  void FallBackToPlatformFrame();
  // The image may be tried again: the skin's frame comes back.
  void RetryImage();
};

// (Re)builds the window image when the background changed; nothing while blend on moving runs.
void PaintDialogCache(TacDialogWnd& Dialog);
// The size the window image takes for the dialog as it is now (the border window's margins
// included).
gui::TSize DialogImageSize(TacDialogWnd& Dialog);
// The caption height: 0 unless the window has the whole caption or is minimised.
int GetDlgCaptionHeight(const TacDialogWnd& Dialog, bool Extended);

// The show animation of a dialog made visible, and the hide animation of one being hidden
// (DialogAnimation.cpp).
void AnimateDialogShow(TacDialogWnd& Dialog, int Time, uint8_t FinalAlpha, TacAnimType Mode);
void AnimateDialogHide(TacDialogWnd& Dialog);
// Puts the client area with its children into Bitmap (the window image) at the client
// offsets: as the screen shows it, or painted afresh.
void CaptureDialogImage(TacDialogWnd& Dialog, gui::TBitmap* Bitmap, bool FromScreen);

}  // namespace skin
