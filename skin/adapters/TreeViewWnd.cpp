/*
 * Gives two kinds of tree view the skin's colours. The standard tree is coloured through tree view
 * messages and has its background erased here; the virtual tree is reached by published property
 * names, and ordinal properties it lacks are skipped. SaveOwnParams has to run before
 * ApplySkinParams, since RestoreOwnParams writes back what was saved. The virtual tree's header is
 * drawn by event handlers that ApplySkinParams installs and RestoreOwnParams removes, while its
 * frame and bars are painted in WMNCPaint and WMPrint.
 */
#include "skin/adapters/TreeViewWnd.h"

#include <string>

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "graphics/PropertyAccess.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

constexpr std::string_view kVETColors = "VETColors", kHeader = "Header", kPaintInfoColumn = "PaintInfoColumn";
constexpr std::string_view kDrawEvent = "OnAdvancedHeaderDraw", kQueryEvent = "OnHeaderDrawQueryElements";
// The order is fixed: SaveOwnParams and RestoreOwnParams pair indexes 0, 1 and 2 with the
// compressed, file and folder colours.
constexpr std::string_view kVETNames[] = {"CompressedTextColor", "FileTextColor", "FolderTextColor"};
constexpr int kQueriedElements = hpeBackground | hpeDropMark | hpeSortGlyph | hpeText;

std::optional<int64_t> ReadOrdinal(const gui::TObject* Object, std::string_view Name) {
  // An empty result records that there was no such property; WriteOrdinal skips an empty value, so
  // restoring leaves the object alone.
  if (!HasOrdinalProp(Object, Name)) return std::nullopt;
  return graphics::GetOrdPropByName(Object, Name);
}
void WriteOrdinal(gui::TObject* Object, std::string_view Name, const std::optional<int64_t>& Value) {
  if (Value && HasOrdinalProp(Object, Name)) graphics::SetOrdPropByName(Object, Name, *Value);
}
gui::TObject* Sub(const gui::TObject* Object, std::string_view Name) {
  return Object ? graphics::GetObjectPropByName(Object, Name) : nullptr;
}
bool IsEvent(const gui::TObject* Object, std::string_view Name) {
  return Object && gui::GetPropInfo(Object, Name, gui::tkMethods) != nullptr;
}
// Assigns the handler; an event of another signature keeps what it has.
bool AssignEvent(gui::TObject* Object, std::string_view Name, const gui::TMethod& Handler) {
  try {
    gui::SetMethodProp(Object, Name, Handler);
    return true;
  } catch (const gui::EPropertyConvertError&) {
    return false;
  }
}

}  // namespace

// The standard tree view.

TacTreeViewWnd::~TacTreeViewWnd() { DetachInDestructor(); }

void TacTreeViewWnd::SaveOwnParams() {
  TacEditWnd::SaveOwnParams();
  // A tree on the system colour answers -1 here, and sending that back in RestoreOwnParams returns
  // it to the system colour.
  SavedBkColor = win::COLORREF(win::SendMessageA(Handle, win::TVM_GETBKCOLOR, 0, 0));
}

void TacTreeViewWnd::ApplySkinParams() {
  ParamsApplied = true;
  gui::TColor c = gui::clWindow;
  if (!InDialog) {
    const TsGeneralData* section = CommonData ? CommonData->Section() : nullptr;
    if (!section) return;
    const bool hot = section->StateCount > 1 && CommonData->IsHot();
    c = hot ? section->HotColor : section->Color;
    const gui::TColor fontColor = section->Props[hot ? 1 : 0].TextColor;
    if (gui::TControl* control = CommonData->FControl) {
      if (!CommonData->CustomFont() && control->Font()->Color() != fontColor) control->Font()->SetColor(fontColor);
      // The font is settled before this return, so a tree with a background colour of its own can
      // still get the skin's text colour. A control that already has the colour needs no message.
      if (CommonData->CustomColor() || control->Color() == c) return;
    }
  }
  // The message takes a plain RGB value, while clWindow names a system colour, hence the
  // conversion.
  win::SendMessageA(Handle, win::TVM_SETBKCOLOR, 0, win::LPARAM(gui::ColorToRGB(c)));
}

// The base restores first, so the message below has the last word on the background; a hidden tree
// is sent none.
void TacTreeViewWnd::RestoreOwnParams() {
  TacEditWnd::RestoreOwnParams();
  // The tree's own background, not the window colour, comes back.
  if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::TVM_SETBKCOLOR, 0, win::LPARAM(SavedBkColor));
}

void TacTreeViewWnd::SkinWndProc(gui::TMessage& Message) {
  // Only the background erase of an attached, skinned tree is taken over; everything else goes to
  // the base. The capture release after WM_LBUTTONUP sits in this branch, so it also runs for
  // detached or unskinned trees.
  if (!CommonData || Detached || Message.Msg != win::WM_ERASEBKGND || !CommonData->Skinned()) {
    TacEditWnd::SkinWndProc(Message);
    if (Message.Msg == win::WM_LBUTTONUP) win::ReleaseCapture();
    return;
  }
  WMEraseBkgnd(Message);
}

void TacTreeViewWnd::WMEraseBkgnd(gui::TMessage& Message) {
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (CommonData->FInUpdate) return;
  GetWndGeometry(*this);
  if (CommonData->FBgDirty) UpdateBGCache(CommonData, Handle, InDialog);
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle, true);
  const TsGeneralData* section = CommonData->Section();
  const gui::TColor color = InDialog || !section ? gui::clWindow : gui::TColor(section->Color);
  graphics::FillDCRect(dc, gui::Rect(0, 0, WindowWidth, WindowHeight), color);
  Message.Result = 0;
}

// Trees of other vendors.

TacVirtualTreeWnd::~TacVirtualTreeWnd() { DetachInDestructor(); }

void TacVirtualTreeWnd::SaveOwnParams() {
  TacEditWnd::SaveOwnParams();
  gui::TControl* tree = CommonData ? CommonData->FControl : nullptr;
  if (!tree) return;
  gui::TObject* colors = Sub(tree, kVETColors);
  SavedCompressedTextColor = ReadOrdinal(colors, kVETNames[0]);
  SavedFileTextColor = ReadOrdinal(colors, kVETNames[1]);
  SavedFolderTextColor = ReadOrdinal(colors, kVETNames[2]);
  gui::TObject* header = Sub(tree, kHeader);
  // Read only when the header publishes Options. Otherwise SavedOwnerDraw is not filled here, and
  // RestoreOwnParams leaves the option alone while it is empty.
  if (header && graphics::HasPublishedProp(header, "Options"))
    SavedOwnerDraw = graphics::SetPropContains(header, "Options", "hoOwnerDraw");
  SavedThemed = ReadOrdinal(tree, "Themed");
  SavedPaintInfoColor = ReadOrdinal(Sub(tree, kPaintInfoColumn), "Color");
  SavedHeaderColor = ReadOrdinal(header, "Color");
  SavedHeaderFontColor = ReadOrdinal(Sub(header, "Font"), "Color");
}

void TacVirtualTreeWnd::ApplySkinParams() {
  TacEditWnd::ApplySkinParams();
  gui::TControl* tree = CommonData ? CommonData->FControl : nullptr;
  TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  if (Detached || !tree || !manager) return;
  if (const TsGeneralData* section = CommonData->Section()) {
    gui::TObject* colors = Sub(tree, kVETColors);
    for (std::string_view name : kVETNames) WriteOrdinal(colors, name, section->Props[0].TextColor);
  }
  // The draw handler goes in only where the event is free, so a handler of the application's own
  // stays. If the signature does not match, AssignEvent returns false and the whole block is
  // skipped, which leaves owner draw as it was.
  if (IsEvent(tree, kDrawEvent) && !gui::GetMethodProp(tree, kDrawEvent) &&
      AssignEvent(tree, kDrawEvent, gui::TMethod(PaintHandler()))) {
    const bool query = IsEvent(tree, kQueryEvent);
    if (query && !gui::GetMethodProp(tree, kQueryEvent)) AssignEvent(tree, kQueryEvent, gui::TMethod(QueryHandler()));
    if (query) graphics::ChangeSetProp(Sub(tree, kHeader), "Options", "hoOwnerDraw", true);
  }
  gui::TObject* info = Sub(tree, kPaintInfoColumn);
  // A tree without PaintInfoColumn stops here and keeps its header colours and its Themed value.
  if (!info) return;
  WriteOrdinal(info, "Color", manager->GlobalColor());
  WriteOrdinal(info, "Style", 1);
  if (gui::TObject* header = Sub(tree, kHeader)) {
    WriteOrdinal(header, "Color", manager->GlobalHotColor());
    WriteOrdinal(Sub(header, "Font"), "Color", manager->GlobalFontColor());
    // RDW_UPDATENOW paints before the call returns, so the header's colours have to be written
    // first.
    win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW | win::RDW_FRAME);
  }
  WriteOrdinal(tree, "Themed", 0);
}

void TacVirtualTreeWnd::RestoreOwnParams() {
  TacEditWnd::RestoreOwnParams();
  gui::TControl* tree = CommonData ? CommonData->FControl : nullptr;
  // A tree being destroyed may already have freed its header and colour objects, so none of its
  // properties are touched.
  if (!tree || tree->ComponentState().Contains(gui::csDestroying)) return;
  gui::TObject* colors = Sub(tree, kVETColors);
  WriteOrdinal(colors, kVETNames[0], SavedCompressedTextColor);
  WriteOrdinal(colors, kVETNames[1], SavedFileTextColor);
  WriteOrdinal(colors, kVETNames[2], SavedFolderTextColor);
  // Only this adapter's handlers go; anybody else's stay.
  if (IsEvent(tree, kDrawEvent) && gui::GetMethodProp(tree, kDrawEvent) == gui::TMethod(PaintHandler()))
    gui::SetMethodProp(tree, kDrawEvent, gui::TMethod());
  if (IsEvent(tree, kQueryEvent) && gui::GetMethodProp(tree, kQueryEvent) == gui::TMethod(QueryHandler()))
    gui::SetMethodProp(tree, kQueryEvent, gui::TMethod());
  gui::TObject* header = Sub(tree, kHeader);
  if (SavedOwnerDraw) graphics::ChangeSetProp(header, "Options", "hoOwnerDraw", *SavedOwnerDraw);
  // Every colour exactly as the tree had it, not the system's.
  WriteOrdinal(tree, "Themed", SavedThemed);
  WriteOrdinal(Sub(tree, kPaintInfoColumn), "Color", SavedPaintInfoColor);
  WriteOrdinal(header, "Color", SavedHeaderColor);
  WriteOrdinal(Sub(header, "Font"), "Color", SavedHeaderFontColor);
}

void TacVirtualTreeWnd::QueryHeaderElements(gui::TObject*, THeaderPaintInfo&, THeaderPaintElements& Elements) {
  Elements = kQueriedElements;
}

// Serves two kinds of call. One that asks for the background paints the section and returns. One
// without it copies what the target already shows, draws caption and sort arrow over that and
// copies the result back in one step, so no half-drawn header is seen.
void TacVirtualTreeWnd::PaintHeader(gui::TObject*, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements) {
  TsSkinManager* manager = DefaultManager;
  if (Scrolling || !CommonData || !CommonData->Skinned() || !manager || !PaintInfo.TargetCanvas) return;
  const gui::TRect& r = PaintInfo.PaintRectangle;
  const int w = gui::RectWidth(r), h = gui::RectHeight(r);
  if (w <= 0 || h <= 0) return;
  const win::HDC target = PaintInfo.TargetCanvas->Handle();
  // A call without a column has no caption, arrow or state to show, so its rectangle gets the
  // plain section colour.
  if (!PaintInfo.Column) {
    if (const TsGeneralData* own = CommonData->Section()) graphics::FillDCRect(target, r, own->Color);
    return;
  }
  const TsSkinArrays& skin = manager->Skin();
  const bool colHeader = SectionIndexOf(&skin, "COLHEADER") >= 0;
  const std::string_view name = colHeader ? "COLHEADER" : "BUTTON";
  const int section = SectionIndexOf(&skin, name);
  const int state = PaintInfo.IsDownIndex ? 2 : PaintInfo.IsHoverIndex ? 1 : 0;
  auto bmp = graphics::MakeBitmap32(w, h);
  gui::TCanvas* canvas = bmp->Canvas();
  if (Elements & hpeBackground) {
    gui::TBitmap* cache = CommonData->Cache();
    // The offset names the cache spot beneath this rectangle, so that transparent parts of the
    // section continue the tree's own background.
    const graphics::TCacheInfo under = cache ? graphics::MakeCacheInfo(cache, r.left, r.top) : graphics::TCacheInfo{};
    PaintSectionItem(section, name, under, -1, -1, manager, bmp.get(), {0, 0}, gui::Rect(0, 0, w, h), state);
    win::BitBlt(target, r.left, r.top, w, h, canvas->Handle(), 0, 0, win::SRCCOPY);
    return;
  }
  win::BitBlt(canvas->Handle(), 0, 0, w, h, target, r.left, r.top, win::SRCCOPY);
  const gui::TControl* tree = CommonData->FControl;
  gui::TObject* header = Sub(tree, kHeader);
  if (auto* font = dynamic_cast<gui::TFont*>(Sub(header, "Font"))) canvas->Font()->Assign(font);
  const std::string text =
      graphics::HasPublishedProp(PaintInfo.Column, "Text") ? gui::GetStrProp(PaintInfo.Column, "Text") : std::string();
  const gui::TRect t = gui::Rect(PaintInfo.TextRectangle.left - r.left, PaintInfo.TextRectangle.top - r.top,
                                 PaintInfo.TextRectangle.right - r.left, PaintInfo.TextRectangle.bottom - r.top);
  // With hpeDropMark set the caption is left to the DrawTextA call further down, so it is not
  // written twice.
  if ((Elements & hpeText) && !(Elements & hpeDropMark) && !text.empty())
    WriteTextForSection(canvas, text, true, manager, state != 0, section, 0, t);
  // A header that knows no sort direction shows no sort arrow.
  if ((Elements & hpeSortGlyph) && PaintInfo.ShowSortGlyph && HasOrdinalProp(header, "SortDirection")) {
    // A SortDirection other than 0 shows ScrollTopGlyph, 0 shows ScrollBottomGlyph. The tree gives
    // the x position, but the glyph is centred vertically here: one 8 high in a header 20 high
    // starts at 6.
    const int glyph = graphics::GetOrdPropByName(header, "SortDirection") != 0 ? skin.CommonIndexes.ScrollTopGlyph
                                                                             : skin.CommonIndexes.ScrollBottomGlyph;
    if (MaskIndexValid(&skin, glyph)) {
      const graphics::TsMaskData& mask = skin.Masks[size_t(glyph)];
      DrawMaskState(bmp.get(), {PaintInfo.SortGlyphPos.x - r.left, (h - MaskImageHeight(mask)) / 2}, state,
                    graphics::MakeCacheInfo(bmp.get(), 0, 0), mask, 1);
    }
  }
  if ((Elements & hpeDropMark) && !text.empty()) {
    const bool wrap = graphics::SetPropContains(PaintInfo.Column, "Options", "coWrapCaption");
    canvas->Brush()->SetStyle(gui::bsClear);
    win::RECT tr{t.left, t.top, t.right, t.bottom};
    win::DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &tr,
                   wrap ? win::DT_END_ELLIPSIS | win::DT_WORDBREAK | win::DT_VCENTER
                        : win::DT_END_ELLIPSIS | win::DT_SINGLELINE | win::DT_VCENTER);
  }
  win::BitBlt(target, r.left, r.top, w, h, canvas->Handle(), 0, 0, win::SRCCOPY);
}

void TacVirtualTreeWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacEditWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      return;
    case win::WM_NCPAINT:
      if (win::IsWindowVisible(Handle)) return WMNCPaint(Message);
      break;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
      if (win::LOWORD(win::DWORD(Message.WParam)) == win::SB_THUMBTRACK) {
        const int bar = Message.Msg == win::WM_HSCROLL ? win::SB_HORZ : win::SB_VERT;
        win::SCROLLINFO si{sizeof(win::SCROLLINFO), win::SIF_ALL, 0, 0, 0, 0, 0};
        win::GetScrollInfo(Handle, bar, &si);
        // During a thumb drag the bar's position is moved to the tracking position before the tree
        // handles the message, so code that reads nPos sees where the thumb is now. The bar is not
        // redrawn here.
        si.nPos = si.nTrackPos;
        win::SetScrollInfo(Handle, bar, &si, false);
      }
      break;
    case win::WM_PRINT:
      return WMPrint(Message);
    default:
      break;
  }
  TacEditWnd::SkinWndProc(Message);
}

void TacVirtualTreeWnd::WMNCPaint(gui::TMessage& /*Message*/) {
  GetWndGeometry(*this);
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (CommonData->FInUpdate) return;
  if (CommonData->FBgDirty) {
    // The skin's colours go in before the cache is rebuilt, and only if they have not been applied
    // yet.
    if (!ParamsApplied) ApplySkinParams();
    UpdateBGCache(CommonData, Handle, InDialog);
  }
  FillMaskCorners(CommonData, CacheState(), *this);
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  const int saved = win::SaveDC(dc);
  CopyFrame(dc);
  win::LPARAM none = 0;
  // Goes straight to the tree's previous procedure; sent as an ordinary message, WM_PRINT would
  // come back to WMPrint of this adapter.
  CallPrevWndProc(Handle, win::WM_PRINT, win::WPARAM(dc.get()), none);
  PaintBars(dc);
  win::RestoreDC(dc, saved);
}

void TacVirtualTreeWnd::WMPrint(gui::TMessage& Message) {
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  // Whoever sends WM_PRINT expects a picture now, so painting goes ahead even during an update,
  // unlike in WMNCPaint.
  CommonData->FInUpdate = false;
  if (CommonData->FBgDirty) {
    if (!ParamsApplied) ApplySkinParams();
    UpdateBGCache(CommonData, Handle, false);
  }
  gui::TObject* header = Sub(CommonData->FControl, kHeader);
  // The header counts only when hoVisible is set and Height exists; otherwise 0 puts the client
  // area directly below the edge.
  const int headerHeight = header && graphics::SetPropContains(header, "Options", "hoVisible") && HasOrdinalProp(header, "Height")
                               ? int(graphics::GetOrdPropByName(header, "Height"))
                               : 0;
  const int saved = win::SaveDC(dc);
  // A negative origin moves the drawing right and down: from an origin of (0, 0), with EdgeLeft 2
  // and a header 20 high, the client area's corner lands at (2, 22). EdgeLeft serves as the top
  // edge too.
  win::OffsetWindowOrgEx(dc, -EdgeLeft, -(EdgeLeft + headerHeight), nullptr);
  win::LPARAM none = 0;
  CallPrevWndProc(Handle, win::WM_PRINTCLIENT, Message.WParam, none);
  // The shift is undone before the frame and bars are painted, as they would otherwise land too
  // far right and down.
  win::RestoreDC(dc, saved);
  PassOn(Message);
  // Corners, frame and bars come after PassOn, so that they lie over anything painted there.
  FillMaskCorners(CommonData, CacheState(), *this);
  CopyFrame(dc);
  PaintBars(dc);
}

}  // namespace skin
