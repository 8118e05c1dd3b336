/*
 * Sets up the adapter of a skinned dialog, keeps the resources its frame needs and releases them.
 * The constructor gives the caption buttons their codes and makes the system menu; PrepareDialog
 * follows, reading the window styles first because the frame kind and the button images are chosen
 * from them. Changes of skin or border window do not paint here but mark the cached image
 * (FBgDirty) and the region (FRegionDirty) stale for the paint code to rebuild. The border window,
 * being a window of its own, is refreshed separately from the dialog.
 */
#include "skin/forms/DialogWnd.h"

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/SystemVersion.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogSystemMenu.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/SkinSystemMenu.h"

namespace skin {

bool DialogRegionBusy = false;
bool DialogButtonPressed = false;

namespace {

// Laid under the title icon, so that pixels the icon leaves transparent keep this one colour.
constexpr gui::TColor kIconKeyColor = 0xFF00FF;
// Caption hit codes of the system buttons.
constexpr int kHitMin = 8, kHitMax = 9, kHitClose = 20, kHitHelp = 21;

}  // namespace

TacDialogWnd::TacDialogWnd(win::HWND Wnd, TsCommonData* /*Data*/, TsSkinManager* /*Manager*/,
                           std::string_view Section, bool Repaint)
    : TacScrollWnd(Wnd, nullptr, DefaultManager, Section, Repaint) {
  // The manager parameter is unnamed in this definition, so the name means the member here.
  Manager = DefaultManager;
  // Newer systems paint the client area themselves after the erase; the image already did.
  FSkipPaint = gui::Win32MajorVersion() > 5;
  // The codes equal the system's HTMINBUTTON, HTMAXBUTTON, HTCLOSE and HTHELP, so they compare
  // directly with the WParam of non-client mouse messages.
  FMinButton.HitCode = kHitMin;
  FMaxButton.HitCode = kHitMax;
  FCloseButton.HitCode = kHitClose;
  FHelpButton.HitCode = kHitHelp;
  FSysMenu = std::make_unique<TacSystemMenu>(*this);
  SysMenu()->RefreshItems();
  CommonData->SetUpdatingFlag(true);
  SetDwmTransitions(Wnd, true);
  if (Manager && Manager->SkinnedPopups() && SkinnedMenuSlots.HookMenuComponent)
    SkinnedMenuSlots.HookMenuComponent(Manager, FSysMenu.get(), true);
}

TacDialogWnd::~TacDialogWnd() {
  // The members still exist while this body runs: the fades go before their buttons, and the
  // border window, made from this adapter, goes before the adapter does.
  FreeButtonFades();
  FreeAllGlowEffects();
  UpdateExtBorders(false);
  FreeDialogBrush();
}

void TacDialogWnd::PrepareDialog() {
  // Read before WS_SYSMENU is cleared below; KeepSystemMenuInStep learns from this copy whether
  // the dialog had one.
  FSavedStyle = win::GetWindowLongA(Handle, win::GWL_STYLE);
  FSavedExStyle = win::GetWindowLongA(Handle, win::GWL_EXSTYLE);
  const uint32_t style = uint32_t(FSavedStyle);
  FFrameKind = dfkSizeable;
  // WS_CAPTION is two bits, so the whole mask is compared: a popup with WS_BORDER alone gives
  // 0x00800000, not 0x00C00000, and counts as frameless. WS_THICKFRAME wins over DS_MODALFRAME
  // when both are set.
  if ((style & win::WS_POPUP) && (style & win::WS_CAPTION) != win::WS_CAPTION)
    FFrameKind = dfkNone;
  else if (style & win::WS_THICKFRAME)
    FFrameKind = dfkSizeable;
  else if (style & win::DS_MODALFRAME)
    FFrameKind = dfkDialog;
  LoadTitleIcon();
  // Needs FFrameKind and FSavedStyle, both set above.
  LoadTitleButtons();
  win::NONCLIENTMETRICSA metrics;
  // Ten 4-byte integers and five 60-byte LOGFONTA records, 40 + 300 = 340: the structure without
  // its later padded-border field. Systems that do not know that field refuse the longer size.
  metrics.cbSize = 340;
  if (win::SystemParametersInfoA(win::SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
    if (const win::HFONT font = win::CreateFontIndirectA(&metrics.lfCaptionFont)) {
      FCaptionFont = std::make_unique<gui::TFont>();
      FCaptionFont->SetHandle(font);
    }
  // A skin without the dialog's section leaves it the platform's frame, whose caption buttons
  // need the system menu; else the platform would draw caption buttons of its own.
  if (!Manager || !SectionIndexValid(&Manager->Skin(), SectionIndexOf(&Manager->Skin(), CommonData->SkinSection())))
    return;
  win::SetWindowLongA(Handle, win::GWL_STYLE, win::LONG(style & ~win::WS_SYSMENU));
}

void TacDialogWnd::LoadTitleIcon() {
  const int width = win::GetSystemMetrics(win::SM_CXSMICON), height = win::GetSystemMetrics(win::SM_CYSMICON);
  // The window's small icon is preferred, then its big one. The handle is borrowed from the
  // window, so it is not destroyed here.
  FIconHandle = reinterpret_cast<win::HICON>(win::SendMessageA(Handle, win::WM_GETICON, win::ICON_SMALL, 0));
  if (!FIconHandle)
    FIconHandle = reinterpret_cast<win::HICON>(win::SendMessageA(Handle, win::WM_GETICON, win::ICON_BIG, 0));
  if (!FIconHandle) return;
  if (!FIconBmp) FIconBmp = std::make_unique<gui::TBitmap>();
  FIconBmp->SetSize(width, height);
  gui::TCanvas* canvas = FIconBmp->Canvas();
  canvas->Brush()->SetColor(kIconKeyColor);
  canvas->FillRect(gui::TRect{0, 0, width, height});
  // Drawn at the small size: a big icon is scaled down.
  win::DrawIconEx(canvas->Handle(), 0, 0, FIconHandle, width, height, 0, nullptr, win::DI_NORMAL);
}

void TacDialogWnd::LoadTitleButtons() {
  if (!Manager) return;
  const TsSkinArrays& skin = Manager->Skin();
  const int global = SectionIndexOf(&skin, "GLOBALINFO");
  if (!SectionIndexValid(&skin, global)) return;
  auto mask = [&](const char* Name) { return MaskIndexOf(&skin, global, "GLOBALINFO", Name); };
  auto bigSet = [&] {
    // The lone close image needs both a dialog without minimise and maximise boxes and a skin that
    // has the image; otherwise the ordinary big one is used.
    const int alone = mask("BICLOSEALONE");
    const bool onlyClose = !(uint32_t(FSavedStyle) & (win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX));
    FCloseButton.ImageIndex = onlyClose && MaskIndexValid(&skin, alone) ? alone : mask("BICONCLOSE");
    FMinButton.ImageIndex = mask("BICONMIN");
    FMaxButton.ImageIndex = mask("BICONMAX");
    FHelpButton.ImageIndex = mask("BICONHELP");
    for (TacCaptionButton* button : {&FCloseButton, &FMinButton, &FMaxButton, &FHelpButton}) button->UseVAlign = true;
  };
  // A skin without a small close image gets the whole big set, so that the buttons match in size
  // and alignment.
  if (IsBigButtonFrame() || !MaskIndexValid(&skin, mask("SICONCLOSE"))) {
    bigSet();
    return;
  }
  FCloseButton.ImageIndex = mask("SICONCLOSE");
  FMinButton.ImageIndex = mask("SICONMIN");
  FMaxButton.ImageIndex = mask("SICONMAX");
  const int help = mask("SICONHELP");
  FHelpButton.ImageIndex = MaskIndexValid(&skin, help) ? help : mask("BICONHELP");
  for (TacCaptionButton* button : {&FCloseButton, &FMinButton, &FMaxButton, &FHelpButton}) button->UseVAlign = false;
}

void TacDialogWnd::UpdateExtBorders(bool Wanted) {
  // A dialog without frame, or a child one, keeps to its own window.
  const bool want = Wanted && Manager && Manager->GetExtendedBorders() && Manager->Skin().Data.Active &&
                    FFrameKind != dfkNone && !(win::GetWindowLongA(Handle, win::GWL_STYLE) & win::WS_CHILD);
  // Asking again for the present state changes nothing: the border window is not remade and the
  // image stays valid.
  if (want == bool(FExtBorder)) return;
  if (want)
    FExtBorder = std::make_unique<TacBorderForm>(*this);
  else
    FExtBorder.reset();
  // The frame and title move between the window and the border window: a new image, and a
  // new region at the next non-client paint.
  CommonData->FBgDirty = true;
  FRegionDirty = true;
}

void TacDialogWnd::SkinChildWindows() {
  // The window hook's provider gives the children their adapters.
  if (FOwnerProvider) FOwnerProvider->SkinChildren(Handle);
}

void TacDialogWnd::RefreshSysMenuItems() {
  if (FSysMenu) SysMenu()->RefreshItems();
}

void TacDialogWnd::RepaintAll() {
  // Marked before the invalidation, so that the paint it causes builds a new image instead of
  // copying the old one.
  CommonData->FBgDirty = true;
  win::InvalidateRect(Handle, nullptr, true);
  win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
  RefreshBorderWnd(true);
}

void TacDialogWnd::RefreshBorderWnd(bool Repaint) {
  if (FExtBorder && win::IsWindowVisible(Handle)) FExtBorder->UpdateBorderWnd(Repaint, 255);
}

void TacDialogWnd::FreeButtonFades() {
  for (TacCaptionButton* button : {&FMinButton, &FMaxButton, &FCloseButton, &FHelpButton}) FreeBtnAnimation(*button);
}

win::HBRUSH TacDialogWnd::DialogBrush() {
  const gui::TColor color = Manager ? Manager->GlobalColor() : gui::TColor(gui::ColorToRGB(gui::clBtnFace));
  // The handle stays the adapter's, as the system does not delete a brush answered to a colour
  // message; one given out earlier is dead once the colour changes.
  if (FDlgBrush && FDlgBrushColor == color) return FDlgBrush;
  FreeDialogBrush();
  FDlgBrush = win::CreateSolidBrush(gui::ColorToRGB(color));
  FDlgBrushColor = color;
  return FDlgBrush;
}

void TacDialogWnd::FreeDialogBrush() {
  if (FDlgBrush) win::DeleteObject(FDlgBrush);
  // Cleared so that a repeated call, or the next DialogBrush, does not meet the deleted handle.
  FDlgBrush = nullptr;
}

}  // namespace skin
