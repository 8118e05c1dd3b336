#include "skin/forms/DialogWnd.h"

#include "platform/gui/Bitmap.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/SystemVersion.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/CommonData.h"
#include "skin/engine/GlowEffect.h"
#include "skin/engine/LayeredHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/MoveBlend.h"
#include "skin/forms/SystemMenu.h"

namespace skin {

bool DialogRegionBusy = false;
bool DialogButtonPressed = false;

TacDialogWnd::TacDialogWnd(win::HWND Wnd, TsCommonData* /*Data*/, TsSkinManager* /*Manager*/,
                           std::string_view Section, bool Repaint)
    : TacScrollWnd(Wnd, nullptr, DefaultManager, Section, Repaint) {
  Manager = DefaultManager;
  // Newer systems paint the client area themselves after the erase; the image already did.
  FSkipPaint = gui::Win32MajorVersion() > 5;
  CommonData->SetUpdatingFlag(true);
  SetDwmTransitions(Wnd, true);
}

TacDialogWnd::~TacDialogWnd() {
  FreeDialogBrush();
  FreeAllGlowEffects();
}

void TacDialogWnd::SkinWndProc(gui::TMessage& Message) { TacScrollWnd::SkinWndProc(Message); }

void TacDialogWnd::FreeDialogBrush() {
  if (FDlgBrush) win::DeleteObject(FDlgBrush);
  FDlgBrush = nullptr;
}

}  // namespace skin
