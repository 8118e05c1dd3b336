#include "skin/forms/DialogChildBackground.h"

#include <algorithm>
#include <memory>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/forms/DialogWnd.h"

namespace skin {

win::HBRUSH TChildBrushes::For(win::HWND Child, const gui::TRect& Place, gui::TBitmap* Image, win::POINT& Origin) {
  const auto known = std::ranges::find_if(FEntries, [&](const TEntry& E) { return E.Child == Child; });
  if (known != FEntries.end() && known->Place == Place) {
    Origin = known->Origin;
    return known->Brush;
  }
  Forget(Child);
  // Children that went without telling their parent (WS_EX_NOPARENTNOTIFY) leave their brushes
  // to the next new one.
  std::erase_if(FEntries, [](const TEntry& E) {
    if (win::IsWindow(E.Child)) return false;
    win::DeleteObject(E.Brush);
    return true;
  });
  if (!Image) return nullptr;
  // Only what lies over the image shows: a child far larger than the dialog costs no more.
  const gui::TRect cut{std::max(Place.left, 0), std::max(Place.top, 0), std::min(Place.right, Image->Width()),
                       std::min(Place.bottom, Image->Height())};
  const int w = gui::RectWidth(cut), h = gui::RectHeight(cut);
  if (w <= 0 || h <= 0) return nullptr;
  win::HBRUSH brush = nullptr;
  try {
    const std::unique_ptr<gui::TBitmap> part = graphics::MakeBitmap32(w, h);
    win::BitBlt(part->Canvas()->Handle(), 0, 0, w, h, Image->Canvas()->Handle(), cut.left, cut.top, win::SRCCOPY);
    // The brush keeps its own copy of the pixels.
    brush = win::CreatePatternBrush(part->Handle());
  } catch (const gui::EOutOfResources&) {
    return nullptr;  // the child paints its own face; the dialog keeps its skin
  }
  if (!brush) return nullptr;
  Origin = {cut.left - Place.left, cut.top - Place.top};
  FEntries.push_back({Child, Place, Origin, brush});
  return brush;
}

void TChildBrushes::Forget(win::HWND Child) {
  const auto known = std::ranges::find_if(FEntries, [&](const TEntry& E) { return E.Child == Child; });
  if (known == FEntries.end()) return;
  win::DeleteObject(known->Brush);
  FEntries.erase(known);
}

void TChildBrushes::Clear() {
  for (const TEntry& e : FEntries) win::DeleteObject(e.Brush);
  FEntries.clear();
}

namespace {

// The border image of the skin data paints its centre: the client area shows the image's
// centre, not the section's colour.
bool CentreFromBorderImage(const TsCommonData& Data) {
  const TsSkinManager* manager = Data.SkinManager();
  if (!manager || !MaskIndexValid(&manager->Skin(), Data.FBorderMask)) return false;
  return manager->Skin().Masks[size_t(Data.FBorderMask)].Options & 4;
}

}  // namespace

void TacDialogWnd::AnswerBgInfo(TacBgInfo& Info) {
  // The platform paints the dialog in its colour.
  if (ImageRefused()) return AnswerPlatformBg(Info, int32_t(win::GetSysColor(win::COLOR_BTNFACE)));
  const gui::TPoint client{ClientOffsetLeft(), ClientOffsetTop()};
  if (Info.PleaseDraw) Info.Offset = {Info.Offset.x + client.x, Info.Offset.y + client.y};
  CommonData->FillBgInfo(Info, SectionState(), Handle);
  if (Info.BgType == btFill && CentreFromBorderImage(*CommonData)) {
    if (CommonData->FBgDirty) PaintDialogCache(*this);
    gui::TBitmap* image = CommonData->Cache();
    if (!image || image->Empty()) return;
    Info.BgType = btCache;
    if (Info.PleaseDraw) {
      win::BitBlt(Info.DC, Info.R.left, Info.R.top, gui::RectWidth(Info.R), gui::RectHeight(Info.R),
                  image->Canvas()->Handle(), Info.Offset.x, Info.Offset.y, win::SRCCOPY);
      return;
    }
    Info.Bmp = image;
  }
  if (Info.BgType == btCache && !Info.PleaseDraw) {
    if (!Info.Bmp) {
      PaintDialogCache(*this);
      Info.Bmp = CommonData->Cache();
    }
    Info.Offset = client;
  }
}

void TacDialogWnd::AnswerChildColors(gui::TMessage& Message) {
  PassToDialog(Message);
  // A dialog procedure answering a brush of its own keeps its colours.
  const auto standard = reinterpret_cast<win::LRESULT>(win::GetSysColorBrush(win::COLOR_BTNFACE));
  if (Message.Result && Message.Result != standard) return;
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  const auto child = reinterpret_cast<win::HWND>(Message.LParam);
  // Children of nested pages too: their pages pass the question on to the dialog.
  if (!dc || !child || !win::IsChild(Handle, child)) return;
  if (CommonData->FBgDirty) PaintDialogCache(*this);
  win::RECT area{};
  win::GetClientRect(child, &area);
  win::POINT at{0, 0};
  win::MapWindowPoints(child, Handle, &at, 1);
  const gui::TRect place = gui::Bounds(at.x + ClientOffsetLeft(), at.y + ClientOffsetTop(), area.right, area.bottom);
  win::POINT origin{};
  const win::HBRUSH brush = FChildBrushes.For(child, place, CommonData->Cache(), origin);
  if (!brush) return;
  win::SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  win::SetBkMode(dc, win::TRANSPARENT);
  Message.Result = reinterpret_cast<win::LRESULT>(brush);
}

}  // namespace skin
