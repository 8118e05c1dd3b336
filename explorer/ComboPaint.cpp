// The explorer combo box's painting: the frame (a sunken edge or the theme's edit, and the
// drop-down button) and the content (the selection-only highlight and the item's icon), each
// stage announced to OnComboDraw first.
#include "explorer/ComboEdit.h"
#include "explorer/ExplorerCombobox.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Theme.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ImageList.h"
#include "shell/Namespace.h"
#include "shell/ShellIcons.h"
#include "shell/SysImages.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// Theme parts and states.
constexpr int EP_EDITTEXT = 1, ETS_NORMAL = 1, ETS_DISABLED = 4;
constexpr int CP_DROPDOWNBUTTON = 1, CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;
// The stock icon of a file of unknown type.
constexpr uint8_t DesignTimeIconKind = 2;

}  // namespace

// Without a handler DefaultDraw keeps the caller's value, which is true for both stages in Paint.
// A handler that sets it to false replaces the built-in drawing of that stage.
void TCustomVirtualExplorerCombobox::DoComboDraw(TCanvas* Canvas, TComboDrawStage Stage, bool& DefaultDraw) {
  if (OnComboDraw) OnComboDraw(this, Canvas, ClientRect(), FButtonRect, FButtonState, Stage, DefaultDraw);
}

void TCustomVirtualExplorerCombobox::Paint() {
  TCanvas* canvas = Canvas();
  // Refreshed before anything is drawn, because the handler, PaintFrame and PaintContent all use
  // the stored rectangle.
  FButtonRect = ButtonRectNow();
  const TRect client = ClientRect();
  const HDC dc = canvas->Handle();
  // Paired with RestoreDC at the end, which undoes the clipping and any state a handler changed in
  // the device context.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  // The frame has to come before the content: it fills the area on which the highlight and the
  // icon are then drawn.
  bool frame = true;
  DoComboDraw(canvas, cdsFrame, frame);
  if (frame) PaintFrame(canvas);
  bool content = true;
  DoComboDraw(canvas, cdsContent, content);
  if (content) PaintContent(canvas);
  RestoreDC(dc, saved);
}

void TCustomVirtualExplorerCombobox::PaintFrame(TCanvas* Canvas) {
  const HDC dc = Canvas->Handle();
  TRect client = ClientRect();
  TRect button = FButtonRect;
  if (FThemed) {
    DrawThemeBackground(FEditTheme, dc, EP_EDITTEXT, Enabled() ? ETS_NORMAL : ETS_DISABLED, &client, nullptr);
    Canvas->Brush()->SetColor(Color());
    // The inside is filled again over the theme's background, so that the control's own Color
    // shows.
    Canvas->FillRect(ContentRect());
    // Hot is tested before pressed, so a button with both bits set is drawn hot. The disabled look
    // applies only when neither bit is set.
    const int state = FButtonState & cbsButtonHot       ? CBXS_HOT
                      : FButtonState & cbsButtonPressed ? CBXS_PRESSED
                      : Enabled()                       ? CBXS_NORMAL
                                                        : CBXS_DISABLED;
    DrawThemeBackground(FComboTheme, dc, CP_DROPDOWNBUTTON, state, &button, nullptr);
    return;
  }
  // With a border only the edge is drawn here and the inside is left to EraseBackground; without
  // one the whole client area is filled.
  if (FBordered) {
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT | (FFlat ? BF_FLAT : 0));
  } else {
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(client);
  }
  // The classic button shows being pressed by turning flat, so with FFlat it looks the same in
  // both states.
  const bool flat = FFlat || (FButtonState & cbsButtonPressed);
  DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (flat ? DFCS_FLAT : 0));
}

int TCustomVirtualExplorerCombobox::IconToDraw() {
  if (FNamespace) {
    // A current item ends the override for good: once the item is gone, -1 is returned and no icon
    // is drawn until the override is set again.
    FImageIndexOverride = -1;
    return FNamespace->IconIndex(false, shell::sisSmall, false);
  }
  return IsDesigning() ? shell::DefaultSysImageIndex(DesignTimeIconKind) : FImageIndexOverride;
}

void TCustomVirtualExplorerCombobox::PaintContent(TCanvas* Canvas) {
  bool focusFrame = false;
  if (FListStyle == clsSelectOnly && FEdit->Focused()) {
    TRect r = ContentRect();
    r.right = FButtonRect.left;
    // Themed the highlight keeps 2 pixels off every side, classic 1 off all but the bottom.
    const int inset = FThemed ? 2 : 1;
    // With a left edge of 2 and the button starting at 100, the themed highlight runs from 4 to 98
    // and the classic one from 3 to 99.
    r = {r.left + inset, r.top + inset, r.right - inset, FThemed ? r.bottom - inset : r.bottom};
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->FillRect(r);
    Canvas->DrawFocusRect(r);
    focusFrame = true;
  }
  // Passes when the combo box is active and its text is not the user's, or at design time. While
  // the user types, the text need not match the current item, so its icon is not shown.
  if (!(FActive && !FEdit->UserModified()) && !IsDesigning()) return;
  const int index = IconToDraw();
  if (index < 0) return;
  const TRect icon = IconRect();
  shell::TCommonSysImages* images = shell::SmallSysImages();
  if (FThemed) {
    DrawThemeIcon(FEditTheme, Canvas->Handle(), EP_EDITTEXT, Enabled() ? ETS_NORMAL : ETS_DISABLED, &icon,
                  images->Handle(), index);
  } else {
    // The icon is drawn over a solid background, which has to match what lies beneath it: the
    // highlight if that was just painted, else the control's colour.
    const TColor background = focusFrame ? clHighlight : Color();
    ImageList_DrawEx(images->Handle(), index, Canvas->Handle(), icon.left, icon.top, 0, 0, ColorToRGB(background),
                     CLR_NONE, ILD_NORMAL);
  }
}

// Only what the edit and the painting leave uncovered is erased, so the icon and the text
// do not flicker.
void TCustomVirtualExplorerCombobox::EraseBackground(HDC DC) {
  TRect r = ContentRect();
  // The button's strip is left out, as PaintFrame draws it.
  r.right = ButtonRectNow().left;
  const int saved = SaveDC(DC);
  // The icon's area is spared only while the text is unmodified. After typing PaintContent draws
  // no icon there, so the old one has to be erased.
  if (!FEdit->UserModified()) {
    const TRect icon = IconRect();
    ExcludeClipRect(DC, icon.left, icon.top, icon.right, icon.bottom);
  }
  const TRect edit = EditRect();
  ExcludeClipRect(DC, edit.left, edit.top, edit.right, edit.bottom);
  const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(DC, &r, brush);
  DeleteObject(brush);
  RestoreDC(DC, saved);
}

void TCustomVirtualExplorerCombobox::CloseThemes() {
  // Each handle is set to null as it is closed, so calling this again closes nothing twice.
  for (HTHEME* theme : {&FComboTheme, &FEditTheme, &FButtonTheme})
    if (*theme) CloseThemeData(std::exchange(*theme, nullptr));
}

void TCustomVirtualExplorerCombobox::ThemeChanged() {
  // The old handles are closed first because the fields are overwritten below and would otherwise
  // leak.
  CloseThemes();
  FThemed = FComboOptions.Contains(coThemeAware) && IsThemeActive();
  // Until there is a window to open the themes for, only FThemed is brought up to date.
  if (!FThemed || !HandleAllocated()) return;
  FComboTheme = OpenThemeData(WindowHandle(), u"combobox");
  FEditTheme = OpenThemeData(WindowHandle(), u"edit");
  FButtonTheme = OpenThemeData(WindowHandle(), u"button");
  RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
}

}  // namespace vet
