/*
 * Paints a dialog's size grip from the skin and makes the whole window act as a bottom-right
 * sizing corner. SkinWndProc chooses between Paint, when the skin has a grip image, and the
 * platform's look over the parent's background. Paint composes background and grip in a bitmap and
 * copies it to the window in one step.
 */
#include "skin/adapters/SizerWnd.h"

#include <algorithm>

#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/PlatformLookOverBg.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin {

// Looked up again on each call, so a changed skin takes effect without any cached index to reset.
// No manager also gives -1.
int TacSizerWnd::GripMask() const {
  const TsSkinArrays* skin = Manager ? &Manager->Skin() : nullptr;
  const int index = skin ? MaskIndexOf(skin, skin->CommonIndexes.GlobalInfoSection, "GLOBALINFO", "GRIPIMAGE") : -1;
  return MaskIndexValid(skin, index) ? index : -1;
}

void TacSizerWnd::Paint() {
  GetWndGeometry(*this);
  const TPaintScope paint(Handle);
  const int index = GripMask();
  if (index >= 0 && WindowWidth > 0 && WindowHeight > 0) {
    const graphics::TsMaskData& mask = Manager->Skin().Masks[size_t(index)];
    auto bitmap = graphics::MakeBitmap32(WindowWidth, WindowHeight);
    TacBgInfo info;
    // The parent is asked to draw its background straight into the bitmap, with PosInParent as
    // offset so that patterns continue without a seam. This has to precede the grip, which is
    // drawn over it.
    info.DC = bitmap->Canvas()->Handle();
    info.R = gui::Rect(0, 0, WindowWidth, WindowHeight);
    info.Offset = PosInParent;
    info.PleaseDraw = 1;
    SendSkinCmd(ParentHandle, SMC_GETBGINFO, reinterpret_cast<win::LPARAM>(&info));
    // The source holds the states side by side and MaskMode + 1 layers one below the other. A 32
    // by 16 source with 2 states and MaskMode 1 has cells of 16 by 8, placed at 84, 92 in a 100 by
    // 100 window. A cell larger than the window starts at 0.
    const int width = (mask.SourceRect.right - mask.SourceRect.left) / MaskStates(mask);
    const int height = (mask.SourceRect.bottom - mask.SourceRect.top) / (mask.MaskMode + 1);
    DrawMaskState(bitmap.get(), {std::max(WindowWidth - width, 0), std::max(WindowHeight - height, 0)}, 0,
                  graphics::MakeCacheInfo(bitmap.get(), 0, 0), mask, 1);
    const win::WindowDc dc(Handle);
    win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, bitmap->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  }
}

void TacSizerWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_PAINT:
      // A skin without a grip image leaves the grip its own look, on the parent's background.
      if (GripMask() >= 0) return Paint();
      if (!PaintPlatformLookOverBg(*this, Message)) TacMainWnd::SkinWndProc(Message);
      return;
    case win::WM_ERASEBKGND:
    // Paint covers the whole window, so erasing first would only flicker.
    case win::WM_NCPAINT:
      return;
    case win::WM_NCHITTEST:
      TacMainWnd::SkinWndProc(Message);
      if (win::IsWindowEnabled(Handle) && DefaultManager) DefaultManager->SetHoveredControl(nullptr);
      // Set after the base call, which may leave a hit code of its own.
      Message.Result = win::HTBOTTOMRIGHT;
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
