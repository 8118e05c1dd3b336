/*
 * Measures a form's frame, caption, buttons and icon from the window style, the system metrics and
 * the skin. The free functions take a window, a border form or a manager, and the provider's
 * methods at the end call them with the provider's own window and border form. Values of a border
 * form are reached through the function table BorderFormSlots, and a slot that is not filled
 * counts as no extended frame. Nothing is stored here, so each call measures anew. The geometry
 * and painting of the form image build on these numbers, so a change to one of them moves several
 * parts of the picture together.
 */
#include "skin/forms/FormMetrics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// A null window has style 0 and therefore neither frame nor caption in the functions below.
win::DWORD StyleOf(win::HWND Wnd) { return win::DWORD(win::GetWindowLongA(Wnd, win::GWL_STYLE)); }

// Null without a border form or while the Skin slot is empty; the extended sizes then come out as
// 0.
const TsSkinData* BorderSkin(const TacBorderForm* Border) {
  return Border && BorderFormSlots.Skin ? BorderFormSlots.Skin(Border) : nullptr;
}

// The width of one state image of a mask; a mask with its own bitmap is cut into its states.
int StateImageWidth(const TsMaskData& Mask) {
  if (!Mask.Bitmap) return MaskImageWidth(Mask);
  return Mask.Bitmap->Width() / MaskStates(Mask);
}

// The size a caption button without a valid image is laid out with (it is not drawn).
constexpr int kPlaceholderButtonSize = 21;

}  // namespace

int GetWndFrameWidth(win::HWND Wnd, const TacBorderForm* Border, bool Extended) {
  // A skin width of 0 means the skin sets none, and the system's frame width is used instead.
  if (Extended && Border)
    if (int width = GetExBorderWidth(Border)) return width;
  const win::DWORD style = StyleOf(Wnd);
  // The thick frame is tested first because a sizeable window with a caption carries WS_BORDER as
  // well and would otherwise get the dialog frame's width.
  if (style & win::WS_THICKFRAME) return win::GetSystemMetrics(win::SM_CXFRAME);
  if (style & win::WS_BORDER) return win::GetSystemMetrics(win::SM_CXDLGFRAME);
  return 0;
}

// With a border form the extended frame is drawn for the window, so its own frame counts as 0 and
// is not added a second time.
int GetOwnFrameWidth(win::HWND Wnd, const TacBorderForm* Border, bool Extended) {
  return Border ? 0 : GetWndFrameWidth(Wnd, nullptr, Extended);
}

// Skin values are held between 0 and kMostExtendedFrame, so a broken skin cannot make the image
// negative or huge. A result of 0 makes GetFormCaptionHeight use the system's caption.
int GetExTitleHeight(const TacBorderForm* Border) {
  const TsSkinData* skin = BorderSkin(Border);
  return skin ? std::clamp<int>(skin->ExtTitleHeight, 0, kMostExtendedFrame) : 0;
}

int GetExBorderWidth(const TacBorderForm* Border) {
  const TsSkinData* skin = BorderSkin(Border);
  return skin ? std::clamp<int>(skin->ExtBorderWidth, 0, kMostExtendedFrame) : 0;
}

gui::TRect BoundedShadowMargins(const TsSkinManager* Manager) {
  if (!Manager) return {};
  const gui::TRect m = Manager->ShadowMargins();
  auto bound = [](int Value) { return std::clamp(Value, 0, kMostExtendedFrame); };
  return {bound(m.left), bound(m.top), bound(m.right), bound(m.bottom)};
}

// How much taller the extended title is than the plain caption with its top frame: 30 - 22 - 4 =
// 4. It can be negative when the skin's title is the lower one.
int GetExTitleDelta(const TacBorderForm* Border) {
  if (!Border || !BorderFormSlots.OwnerCaptionHeight || !BorderFormSlots.OwnerWnd) return 0;
  return BorderFormSlots.OwnerCaptionHeight(Border, true) - BorderFormSlots.OwnerCaptionHeight(Border, false) -
         GetWndFrameWidth(BorderFormSlots.OwnerWnd(Border), Border, false);
}

// The growth of one side only, so 8 against 4 gives 4; ImageWidth doubles it. It is 0 when the
// skin sets no border width.
int GetExBorderDelta(const TacBorderForm* Border) {
  if (!Border || !BorderFormSlots.OwnerWnd) return 0;
  const win::HWND owner = BorderFormSlots.OwnerWnd(Border);
  return GetWndFrameWidth(owner, Border, true) - GetWndFrameWidth(owner, Border, false);
}

// Even without an owner window the skin's border width is returned if it sets one; only the
// fallback needs the window's style.
int GetExFrameWidth(const TacBorderForm* Border) {
  const win::HWND owner = Border && BorderFormSlots.OwnerWnd ? BorderFormSlots.OwnerWnd(Border) : nullptr;
  return GetWndFrameWidth(owner, Border, true);
}

int GetFormCaptionHeight(const TsSkinProvider& Provider, bool ExtendedTitle) {
  const gui::TCustomForm* form = Provider.Form();
  const win::HWND wnd = form->WindowHandle();
  const bool iconic = wnd && win::IsIconic(wnd);
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be compared; a plain test would
  // take a window with just a border for one with a caption. A minimised window skips the test and
  // keeps a caption height.
  if (!iconic && (!Provider.HasBorder() || (StyleOf(wnd) & win::WS_CAPTION) != win::WS_CAPTION)) return 0;
  const int extended = ExtendedTitle ? GetExTitleHeight(Provider.FExtBorder) : 0;
  const bool tool = form->BorderStyle() == gui::bsToolWindow || form->BorderStyle() == gui::bsSizeToolWin;
  const int system = win::GetSystemMetrics(tool && !iconic ? win::SM_CYSMCAPTION : win::SM_CYCAPTION);
  // With FSysTitleMin the title is at least the system's height plus 4: a system caption of 22
  // gives 26, while an extended title of 30 stays 30.
  if (Provider.FSysTitleMin) return std::max(extended, system + 4);
  return extended ? extended : system;
}

// The flags add up as 0 or 1 each, so the result runs from 0 to 4, and without a visible close
// button it is 0.
int SysButtonCount(const TsSkinProvider& Provider) {
  const TsSystemMenu* menu = Provider.FSysMenu.get();
  if (!menu || !menu->VisibleClose()) return 0;
  return 1 + menu->VisibleMax() + menu->VisibleMin() + Provider.Form()->BorderIcons().Contains(gui::biHelp);
}

// Steps rather than scales: a caption of 22 gives 16, one of 12 gives 8 and one of 0 gives 1, so
// the result is never 0.
int IconSizeForCaption(int CaptionHeight) {
  if (CaptionHeight >= -100 && CaptionHeight <= 8) return 1;
  if (CaptionHeight >= 9 && CaptionHeight <= 16) return 8;
  return 16;
}

// The width of one state, not of the whole strip. A missing image still gets the placeholder size,
// so the buttons beside it keep their places.
int CaptionImageWidth(const TsSkinManager* Manager, int ImageIndex) {
  if (!Manager || !MaskIndexValid(&Manager->Skin(), ImageIndex)) return kPlaceholderButtonSize;
  return StateImageWidth(Manager->Skin().Masks[size_t(ImageIndex)]);
}

int CaptionImageHeight(const TsSkinManager* Manager, int ImageIndex) {
  if (!Manager || !MaskIndexValid(&Manager->Skin(), ImageIndex)) return kPlaceholderButtonSize;
  return MaskImageHeight(Manager->Skin().Masks[size_t(ImageIndex)]);
}

// The inactive look is state 0 and the active one state 1, limited to the states the section has;
// an unknown section gives 0.
int ActiveStateIndex(const TsSkinManager* Manager, int SectionIndex, bool Active) {
  if (!Manager || !SectionIndexValid(&Manager->Skin(), SectionIndex)) return 0;
  // A section without states paints its normal picture, not a frame left of its image.
  return std::max(0, std::min(Active ? 1 : 0, Manager->Skin().Sections[size_t(SectionIndex)].StateCount - 1));
}

bool HasThickFrame(win::HWND Wnd) { return StyleOf(Wnd) & win::WS_THICKFRAME; }

// A negative index means no mask and counts as single, while an index past the skin's masks does
// not.
bool MaskIsSingle(int MaskIndex, TsSkinManager* Manager) {
  if (MaskIndex < 0) return true;
  if (!Manager || !MaskIndexValid(&Manager->Skin(), MaskIndex)) return false;
  return Manager->Skin().Masks[size_t(MaskIndex)].StateCount == 1;
}

bool HandleAllocatedOf(const gui::TWinControl* Control) { return Control && Control->HandleAllocated(); }

win::RECT WindowRectOf(win::HWND Wnd) {
  // Starts as zeros, so a window the platform rejects measures 0 by 0 instead of random values.
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  return r;
}

int WindowWidthOf(win::HWND Wnd) {
  const win::RECT r = WindowRectOf(Wnd);
  return r.right - r.left;
}

int WindowHeightOf(win::HWND Wnd) {
  const win::RECT r = WindowRectOf(Wnd);
  return r.bottom - r.top;
}

int ClientWidthOf(win::HWND Wnd) {
  win::RECT r{};
  win::GetClientRect(Wnd, &r);
  return r.right - r.left;
}

int ClientHeightOf(win::HWND Wnd) {
  win::RECT r{};
  win::GetClientRect(Wnd, &r);
  return r.bottom - r.top;
}

// Offset is the distance from Value to the side being tested. With Value 95, Offset 400, Edge 500
// and Distance 10 the side is 5 away, so Value becomes 100. A side exactly Distance away does not
// snap.
void SnapCoordinate(int& Value, int Edge, int Distance, int Offset) {
  if (std::abs(Offset + Value - Edge) < Distance) Value = Edge - Offset;
}

// Without a monitor or a screen object Rect is left as it was, so the caller must fill it
// beforehand.
void FormWorkArea(const gui::TCustomForm* Form, gui::TRect& Rect) {
  if (const gui::TMonitor* monitor = Form ? Form->Monitor() : nullptr)
    Rect = monitor->WorkareaRect();
  else if (gui::Screen)
    Rect = gui::Screen->WorkAreaRect();
}

// The provider's own measures.

int TsSkinProvider::OwnBorderWidth(bool Extended) const {
  // Differs from FullBorderWidth only with a border form: there just the form's BorderWidth
  // remains, while FullBorderWidth still counts the frame.
  return GetOwnFrameWidth(FOwnerForm->WindowHandle(), FExtBorder, Extended) + FOwnerForm->BorderWidth();
}

int TsSkinProvider::FullBorderWidth(bool Extended) const {
  return GetWndFrameWidth(FOwnerForm->WindowHandle(), FExtBorder, Extended) + FOwnerForm->BorderWidth();
}

int TsSkinProvider::CaptionButtonWidth(const TacCaptionButton& Button) const {
  return CaptionImageWidth(Manager(), Button.ImageIndex);
}

// The close button's image sets the height for the caption buttons as a group.
int TsSkinProvider::CaptionButtonHeight() const { return CaptionImageHeight(Manager(), FCloseButton.ImageIndex); }

int TsSkinProvider::TitleMaskSpan(int MaskIndex) const {
  const TsSkinManager* manager = Manager();
  const int image = manager && MaskIndexValid(&manager->Skin(), MaskIndex)
                        ? MaskImageWidth(manager->Skin().Masks[size_t(MaskIndex)])
                        : 0;
  // One mask width for each end of the title plus the buttons: 2 * 10 + 72 = 92.
  return 2 * image + ButtonsAreaWidth();
}

// An icon without a set width takes one of the steps chosen for the caption's height.
int TsSkinProvider::TitleIconWidth() const {
  if (!IconVisible()) return 0;
  return FTitleIcon->Width() ? FTitleIcon->Width() : IconSizeForCaption(GetFormCaptionHeight(*this, true));
}

int TsSkinProvider::TitleIconHeight() const {
  if (!IconVisible()) return 0;
  return FTitleIcon->Height() ? FTitleIcon->Height() : IconSizeForCaption(GetFormCaptionHeight(*this, true));
}

// Hidden items count as well, so a menu can have a line here while HasVisibleMenuItems finds
// nothing to show in it.
bool TsSkinProvider::HasMenuLine() const {
  const gui::TMainMenu* menu = FOwnerForm->Menu();
  return menu && !menu->AutoMerge() && menu->Items()->Count() > 0 && FOwnerForm->FormStyle() != gui::fsMDIChild &&
         FOwnerForm->BorderStyle() != gui::bsDialog;
}

bool TsSkinProvider::HasStdBorderStyle() const {
  return FOwnerForm->BorderStyle() == gui::bsSingle || FOwnerForm->BorderStyle() == gui::bsSizeable;
}

// An MDI child counts as bordered even with bsNone, and so does a form whose window is a child.
// The handle is tested first, since the style can only be read from an existing window.
bool TsSkinProvider::HasBorder() const {
  if (FOwnerForm->BorderStyle() != gui::bsNone || FOwnerForm->FormStyle() == gui::fsMDIChild) return true;
  return FOwnerForm->HandleAllocated() && (StyleOf(FOwnerForm->WindowHandle()) & win::WS_CHILD);
}

bool TsSkinProvider::GripVisible() const {
  return FGripMode == gmRightBottom && !win::IsZoomed(FOwnerForm->WindowHandle()) && HasThickFrame(FOwnerForm->WindowHandle());
}

int TsSkinProvider::StateIndexFor(int SectionIndex) const { return ActiveStateIndex(Manager(), SectionIndex, FActive); }

// The namespace must be spelled out: inside the class the plain name finds this method, which
// hides the free function.
int TsSkinProvider::SysButtonCount() const { return skin::SysButtonCount(*this); }

}  // namespace skin
