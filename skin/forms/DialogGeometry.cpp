// The measures of a skinned dialog, what its caption buttons offer, its window region and the
// copies of its window image to the screen.
#include <strings.h>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/WindowRegion.h"

namespace skin {

namespace {

// The live style bits. The Has... methods read FSavedStyle instead, so the two can differ for the
// same dialog.
int WindowStyle(win::HWND Wnd) { return int(win::GetWindowLongA(Wnd, win::GWL_STYLE)); }

// BS_GROUPBOX (and every button style with all three low bits) paints its own frame only.
bool IsGroupBoxStyle(uint32_t Style) { return (Style & 7) == 7; }

// The class name is compared without regard to case. A name longer than the buffer is cut to 15
// characters, which still cannot equal "static", and a failed call leaves the zeroed buffer, so
// the answer is false.
bool IsStaticClass(win::HWND Wnd) {
  char name[16]{};
  win::GetClassNameA(Wnd, name, int(sizeof name));
  return strcasecmp(name, "static") == 0;
}

}  // namespace

// WS_CAPTION is made of two bits (WS_BORDER and WS_DLGFRAME), so both must be set: a dialog with
// only a thin border has height 0. A minimised one counts as captioned whatever its style.
// Extended asks for the border window's title height, and a 0 from there falls through to the
// system metric.
int GetDlgCaptionHeight(const TacDialogWnd& Dialog, bool Extended) {
  const win::HWND wnd = Dialog.Handle;
  if ((uint32_t(WindowStyle(wnd)) & win::WS_CAPTION) != win::WS_CAPTION && !win::IsIconic(wnd)) return 0;
  if (Extended && Dialog.FExtBorder)
    if (const int height = GetExTitleHeight(Dialog.FExtBorder.get())) return height;
  return win::GetSystemMetrics(Dialog.IsToolFrame() ? win::SM_CYSMCAPTION : win::SM_CYCAPTION);
}

// DialogImageSize calls this before it reads the sizes, so the image, the region and the frame
// strips all work from the FDlg copies taken here.
void TacDialogWnd::GetWndGeometry() {
  skin::GetWndGeometry(*this);
  FDlgBounds = WindowBounds;
  FDlgWidth = WindowWidth;
  FDlgHeight = WindowHeight;
}

int TacDialogWnd::FrameWidth(bool Extended) const { return GetWndFrameWidth(Handle, FExtBorder.get(), Extended); }

int TacDialogWnd::OwnFrameWidth() const { return GetOwnFrameWidth(Handle, FExtBorder.get(), false); }

int TacDialogWnd::TitleAreaHeight() const { return GetDlgCaptionHeight(*this, true) + OwnFrameWidth(); }

// Without a border window the margins are all zero, so callers add them without asking whether
// there is one.
void TacDialogWnd::GetShadowSizes(gui::TRect& R) const {
  R = FExtBorder ? BoundedShadowMargins(Manager) : gui::TRect{};
}

// Halving the difference assumes equal frames left and right: a window 400 wide with a client area
// of 384 gives 8. With a border window the result is a place in the larger image, so its extra
// border and the left shadow are added.
int TacDialogWnd::ClientOffsetLeft() const {
  int offset = (WindowWidthOf(Handle) - ClientWidthOf(Handle)) / 2;
  if (FExtBorder) {
    gui::TRect shadow;
    GetShadowSizes(shadow);
    offset += GetExBorderDelta(FExtBorder.get()) + shadow.left;
  }
  return offset;
}

// The height difference holds the top frame, the caption and the bottom frame, so for a captioned
// dialog one frame is taken off again. Window 300, client 261 and frame 8 give 39 - 8 = 31, the
// client's top edge.
int TacDialogWnd::ClientOffsetTop() const {
  int offset = WindowHeightOf(Handle) - ClientHeightOf(Handle) -
               (GetDlgCaptionHeight(*this, false) ? FrameWidth(false) : 0);
  if (FExtBorder) {
    gui::TRect shadow;
    GetShadowSizes(shadow);
    offset += shadow.top + GetExTitleDelta(FExtBorder.get());
  }
  return offset;
}

int TacDialogWnd::TitleButtonWidth(const TacCaptionButton& Button) const {
  return CaptionImageWidth(Manager, Button.ImageIndex);
}

int TacDialogWnd::TitleButtonHeight(const TacCaptionButton& Button) const {
  return CaptionImageHeight(Manager, Button.ImageIndex);
}

// The rectangle is in image coordinates, shadow included. The icon is centred in frame plus
// caption: with a frame of 8, a caption of 23 and an icon of 16 it starts at (31 - 16) / 2 = 7
// below the shadow.
gui::TRect TacDialogWnd::TitleIconRect() const {
  const TsSkinData* data = Manager ? &Manager->Skin().Data : nullptr;
  gui::TRect shadow;
  GetShadowSizes(shadow);
  const int width = win::GetSystemMetrics(win::SM_CXSMICON), height = win::GetSystemMetrics(win::SM_CYSMICON);
  const int left = FrameWidth(true) + (data ? data->TitleButtonLeftMargin : 0) + shadow.left;
  int top = (OwnFrameWidth() + GetDlgCaptionHeight(*this, true) - height) / 2 + shadow.top;
  if (FExtBorder && data && data->ExtBorderMode == 1) top += data->ExtCenterOffset;
  return {left, top, left + width, top + height};
}

// Turns a screen point into one relative to the window's corner. It reads the bounds anew because
// the dialog may have moved, and so also refreshes FDlgBounds.
gui::TPoint TacDialogWnd::WindowPoint(gui::TPoint P) {
  win::GetWindowRect(Handle, &FDlgBounds);
  return {P.x - FDlgBounds.left, P.y - FDlgBounds.top};
}

bool TacDialogWnd::Minimized() const { return win::IsIconic(Handle); }

bool TacDialogWnd::Maximized() const { return win::IsZoomed(Handle); }

bool TacDialogWnd::CloseEnabled() const {
  return HasSysMenu() && !(win::GetClassLongPtrA(Handle, win::GCL_STYLE) & win::CS_NOCLOSE);
}

// A minimised dialog can offer both maximise and restore, while a maximised one offers only
// restore.
bool TacDialogWnd::MaxEnabled() const {
  return HasMaxBox() && !Maximized() &&
         (FFrameKind == dfkSingle || FFrameKind == dfkSizeable || FFrameKind == dfkSizeableTool);
}

bool TacDialogWnd::MinEnabled() const { return HasMinBox() && !Minimized(); }

bool TacDialogWnd::RestoreEnabled() const { return HasMaxBox() && (Minimized() || Maximized()); }

// Asked of the saved style, because the adapter takes WS_SYSMENU off the window itself.
bool TacDialogWnd::HasSysMenu() const { return uint32_t(FSavedStyle) & win::WS_SYSMENU; }

bool TacDialogWnd::HasMaxBox() const { return uint32_t(FSavedStyle) & win::WS_MAXIMIZEBOX; }

bool TacDialogWnd::HasMinBox() const { return uint32_t(FSavedStyle) & win::WS_MINIMIZEBOX; }

bool TacDialogWnd::HasHelpButton() const { return uint32_t(FSavedExStyle) & win::WS_EX_CONTEXTHELP; }

bool TacDialogWnd::RestoreItemVisible() const { return IsBigButtonFrame() && HasSysMenu(); }

// Region.

void TacDialogWnd::FillOuterRects() {
  // The list is rebuilt from nothing each time. Without a skin manager it stays empty, and
  // MakeDlgRgn then has nothing to cut from the full rectangle.
  FOuterRects.clear();
  if (!Manager) return;
  const TsSkinArrays& skin = Manager->Skin();
  if (MaskIndexValid(&skin, CommonData->FBorderMask)) {
    const TsMaskData& mask = skin.Masks[size_t(CommonData->FBorderMask)];
    MaskOuterRects(FOuterRects, FDlgWidth, mask, false, 0);
    // The bottom corners are placed from the lower edge: a height of 300 and a bottom part of 8
    // put them at 292.
    MaskOuterRects(FOuterRects, FDlgWidth, mask, true, FDlgHeight - MaskBottomWidth(mask));
  }
  const int title = SectionIndexOf(&skin, "FORMTITLE");
  if (SectionIndexValid(&skin, title)) {
    const int mask = MaskIndexOf(&skin, title, "FORMTITLE", "BORDERSMASK");
    if (MaskIndexValid(&skin, mask)) MaskOuterRects(FOuterRects, FDlgWidth, skin.Masks[size_t(mask)], false, 0);
  }
}

win::HRGN TacDialogWnd::MakeDlgRgn(int X, int Y) const {
  return RectRgnWithout(gui::TRect{X, Y, X + FDlgWidth, Y + FDlgHeight}, FOuterRects, X, Y);
}

void TacDialogWnd::UpdateDlgRegion(bool Redraw) {
  // A frameless dialog keeps whatever region it has, unless it is minimised.
  if (!Minimized() && FFrameKind == dfkNone) return;
  // Another component that owns the window's region says so.
  if (win::SendMessageA(Handle, WM_REGIONQUERY, RegionOwnedAnswer, 0) == win::LRESULT(RegionOwnedAnswer)) return;
  // While this is raised, PaintNonClient starts no further region update; it lowers the flag at
  // its end.
  DialogRegionBusy = true;
  win::HRGN region;
  if (FExtBorder) {
    // Only the client area shows; the border window draws frame and title around it.
    const int f = FrameWidth(false);
    const int t = OwnFrameWidth() + GetDlgCaptionHeight(*this, false) + f;
    region = win::CreateRectRgn(f, t, WindowWidthOf(Handle) - f, WindowHeightOf(Handle) - f);
  } else {
    region = MakeDlgRgn(0, 0);
  }
  SetRegionWhenChanged(Handle, region, Redraw);
}

// Output.

void TacDialogWnd::PaintNonClient() {
  SkinChildWindows();
  const bool shaped = FFrameKind != dfkNone || (uint32_t(WindowStyle(Handle)) & win::WS_THICKFRAME);
  // PaintDialogCache raises FRegionDirty whenever it rebuilds the image, so the shape follows the
  // skin. The flag is lowered before the update, so that a paint arriving during it does not begin
  // again. A rebuild inside PaintFrameStrips below raises it anew for the next non-client paint.
  if (!DialogRegionBusy && FRegionDirty && shaped) {
    FillOuterRects();
    FRegionDirty = false;
    if (!DialogRegionBusy) UpdateDlgRegion(true);
  }
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  const int saved = win::SaveDC(dc);
  PaintFrameStrips(dc);
  win::RestoreDC(dc, saved);
  CommonData->FInUpdate = false;
  DialogRegionBusy = false;
}

// Copies only the ring around the client area. Image and window coordinates are the same here,
// since without a border window there is no shadow. For 400 by 300 with frames of 8 and a caption
// of 23, the title strip is 31 high, the sides run from 31 to 300, and the bottom strip fills 292
// to 300 between them.
void TacDialogWnd::PaintFrameStrips(win::HDC DC) {
  if (FExtBorder) return;
  if (CommonData->FBgDirty) PaintDialogCache(*this);
  gui::TBitmap* image = CommonData->Cache();
  // PaintDialogCache may return without making an image, for instance when one of this size was
  // refused.
  if (!image || image->Empty()) return;
  const win::HDC source = image->Canvas()->Handle();
  const int frame = FrameWidth(true), height = OwnFrameWidth(), title = TitleAreaHeight();
  const int sideTop = height + GetDlgCaptionHeight(*this, true) + (Minimized() ? 1 : 0);
  const int width = FDlgWidth, bottom = FDlgHeight;
  win::BitBlt(DC, 0, 0, width, title, source, 0, 0, win::SRCCOPY);
  win::BitBlt(DC, 0, sideTop, frame, bottom - sideTop, source, 0, sideTop, win::SRCCOPY);
  win::BitBlt(DC, width - frame, sideTop, frame, bottom - sideTop, source, width - frame, sideTop, win::SRCCOPY);
  win::BitBlt(DC, frame, bottom - height, width - 2 * frame, height, source, frame, bottom - height, win::SRCCOPY);
}

// Visible children are cut out of the clip first, so the background is not drawn over them. The
// cuts are still in DC on return, which matters to a caller that goes on drawing with it.
void TacDialogWnd::EraseBkgnd(win::HDC DC) {
  CommonData->FInUpdate = false;
  gui::TPoint origin{0, 0};
  win::ClientToScreen(Handle, &origin);
  for (win::HWND child = win::GetTopWindow(Handle); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (!win::IsWindowVisible(child)) continue;
    const uint32_t style = uint32_t(WindowStyle(child));
    // Group boxes paint their frame over the dialog's background; statics one can tab to
    // paint all of their area.
    if (IsGroupBoxStyle(style) || (IsStaticClass(child) && (style & win::WS_TABSTOP))) continue;
    gui::TRect r{};
    win::GetWindowRect(child, &r);
    // Child bounds come in screen coordinates and DC expects client ones: a child at 150 with the
    // client origin at 108 is cut out from 42.
    win::ExcludeClipRect(DC, r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
  }
  PaintClientBg(DC);
}

void TacDialogWnd::PaintClientBg(win::HDC DC) {
  if (CommonData->FBgDirty) PaintDialogCache(*this);
  gui::TBitmap* image = CommonData->Cache();
  if (image && !image->Empty()) {
    gui::TRect shadow;
    GetShadowSizes(shadow);
    // The source point is the client area's corner in the image. The size is the whole window's,
    // more than the client needs, and the DC's clip drops the rest.
    win::BitBlt(DC, 0, 0, FDlgWidth, FDlgHeight, image->Canvas()->Handle(), FrameWidth(true) + shadow.left,
                shadow.top + TitleAreaHeight(), win::SRCCOPY);
  }
  // Runs even when there was no image to copy.
  EndChildWindowUpdates(Handle);
}

}  // namespace skin
