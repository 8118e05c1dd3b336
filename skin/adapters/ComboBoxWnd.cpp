/*
 * Gives a combo box and its list a skinned frame, drop-down button and scroll bars. For WM_PAINT
 * the control draws first, and the frame strips and the button are then laid over it from the
 * cache; for WM_PRINT the whole picture, text included, is made here. The list gets its own
 * adapter when WM_CTLCOLORLISTBOX first names its window, and the box keeps ListHandle and
 * ListAdapter until FreeListAdapter clears them. The box also looks at ListHandle to show its
 * button pushed while the list is open.
 */
#include "skin/adapters/ComboBoxWnd.h"

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

constexpr int kComboFrame = 3;
constexpr win::UINT kListShowing = 0x1AE, kListHidden = 0x1AF;

// Copies a band of Border pixels along the four edges and leaves the inside as the control painted
// it.
void CopyStrips(win::HDC DC, gui::TBitmap* Cache, int Border) {
  if (!Cache || Cache->Width() == 0) return;
  graphics::CopyFrameStrips(DC, 0, 0, Cache->Width(), Cache->Height(), Cache->Canvas()->Handle(), 0, 0, Border);
}

}  // namespace

// The low two bits hold the kind: 1 simple, 2 drop-down with an edit field, 3 drop-down list. Bit
// 2 therefore tells whether there is a button.
int ComboStyle(win::HWND Wnd) { return int(win::GetWindowLongA(Wnd, win::GWL_STYLE) & 3); }

TacComboBoxWnd::TacComboBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                               bool Repaint)
    : TacEditWnd(Wnd, Data, AManager, Section, Repaint) {}

// The list's window style is left alone here; the brushes belong to this object and must be
// deleted with it.
TacComboBoxWnd::~TacComboBoxWnd() {
  FreeListAdapter(false);
  FreeListBrushes();
}

// A simple box has no button: it gets width 0, on which PaintComboButton stops.
void TacComboBoxWnd::GetButtonRect(gui::TRect& R) {
  ButtonRectOfWidth((ComboStyle(Handle) & 2) ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0, R);
}

// Gives window coordinates with a margin of 2. In a 120 x 24 window a width of 17 gives 101 to 118
// across and 2 to 22 down; with right-to-left reading it is 2 to 19 across.
void TacComboBoxWnd::ButtonRectOfWidth(int Width, gui::TRect& R) const {
  win::RECT wr{};
  win::GetWindowRect(Handle, &wr);
  const int width = wr.right - wr.left, height = wr.bottom - wr.top;
  const bool rtl = win::GetWindowLongA(Handle, win::GWL_EXSTYLE) & win::WS_EX_RTLREADING;
  R.left = rtl ? 2 : width - Width - 2;
  R.top = 2;
  R.right = R.left + Width;
  R.bottom = height - 2;
}

int TacComboBoxWnd::ComboGlyphHeight() const {
  TsSkinManager* manager = CommonData->SkinManager();
  if (!manager) return 16;
  const TsSkinArrays& skin = manager->Skin();
  const int glyph = skin.CommonIndexes.ComboArrowGlyph;
  if (!MaskIndexValid(&skin, glyph)) return 16;
  return MaskImageHeight(skin.Masks[size_t(glyph)]);
}

// The button is put together on a copy of the cache, so the cache itself stays without it and the
// next state starts from the same background. Needs a filled cache and does nothing without one.
void TacComboBoxWnd::PaintComboButton(win::HDC DC) {
  gui::TBitmap* cache = CommonData->Cache();
  TsSkinManager* manager = CommonData->SkinManager();
  if (!cache || cache->Width() == 0 || !manager) return;
  int state = 0;
  // An open list wins over hovering. The handle is checked first because the list's window may be
  // gone while ListHandle still holds it.
  if (ListHandle && win::IsWindow(ListHandle) && win::IsWindowVisible(ListHandle)) state = 2;
  else if (CommonData->IsHot() || (DefaultManager && DefaultManager->HoveredWindow() == Handle)) state = 1;
  gui::TRect button{};
  GetButtonRect(button);
  if (gui::RectWidth(button) <= 0) return;
  auto work = graphics::CloneBitmapShape(cache);
  win::BitBlt(work->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  const TsSkinArrays& skin = manager->Skin();
  const TacCommonIndexes& common = skin.CommonIndexes;
  // Names the copy itself, so the section is painted over the frame and the arrow later over the
  // finished button.
  const graphics::TCacheInfo under = graphics::MakeCacheInfo(work.get(), 0, 0);
  if (!SectionIndexValid(&skin, common.ComboButtonSection)) {
    // A skin without a drop-down button leaves the box's own button, arrow included.
    win::RECT r{button.left, button.top, button.right, button.bottom};
    win::DrawFrameControl(work->Canvas()->Handle(), &r, win::DFC_SCROLL,
                          win::DFCS_SCROLLCOMBOBOX | (state == 2 ? win::DFCS_PUSHED : 0));
  } else {
    PaintSectionItem(common.ComboButtonSection, "COMBOBTN", under, common.ComboButtonHotTexture,
                     common.ComboButtonTexture, manager, work.get(), {0, 0}, button, state);
  }
  // Without the section DrawFrameControl has already drawn an arrow, so the skin's arrow is left
  // out even if it exists.
  if (SectionIndexValid(&skin, common.ComboButtonSection) && MaskIndexValid(&skin, common.ComboArrowGlyph)) {
    const graphics::TsMaskData& glyph = skin.Masks[size_t(common.ComboArrowGlyph)];
    // Centred across the button but down the whole cache: a 9 x 16 arrow for a button from 101 to
    // 118 in a cache 24 high goes to 105, 4.
    const gui::TPoint at{button.left + (gui::RectWidth(button) - MaskImageWidth(glyph)) / 2,
                         (cache->Height() - ComboGlyphHeight()) / 2};
    DrawMaskState(work.get(), at, state, under, glyph, 1);
  }
  // One copy of the button's rectangle brings the finished picture to the screen, so no
  // half-painted stage shows and the text beside it is not touched.
  win::BitBlt(DC, button.left, button.top, gui::RectWidth(button), gui::RectHeight(button), work->Canvas()->Handle(),
              button.left, button.top, win::SRCCOPY);
}

// Paints straight to the window outside WM_PAINT, for changes that concern the button alone.
void TacComboBoxWnd::RepaintComboButton() {
  if (!win::IsWindowVisible(Handle)) return;
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  PaintComboButton(dc);
}

std::string TacComboBoxWnd::ItemText(int Index) const {
  // The length is CB_ERR, -1, for an index out of range; that and an empty item both give an empty
  // string.
  const win::LRESULT length = win::SendMessageA(Handle, win::CB_GETLBTEXTLEN, win::WPARAM(Index), 0);
  if (length <= 0) return {};
  // CB_GETLBTEXT takes no buffer size, so the length has to be asked for beforehand.
  return UnsizedText(Handle, win::CB_GETLBTEXT, win::WPARAM(Index), length);
}

// Draws the text into the cache for WMPrint, where the control is not asked to paint. The text
// lies between the frame of 3 and the button, to the right of the button with right-to-left
// reading.
void TacComboBoxWnd::DrawComboText() {
  gui::TBitmap* cache = CommonData->Cache();
  if (!cache) return;
  gui::TCanvas* canvas = cache->Canvas();
  if (gui::TControl* control = CommonData->FControl) canvas->Font()->Assign(control->Font());
  gui::TRect button{};
  GetButtonRect(button);
  const int height = cache->Height();
  const bool rtl = win::GetWindowLongA(Handle, win::GWL_EXSTYLE) & win::WS_EX_RTLREADING;
  const gui::TRect r = rtl ? gui::Rect(button.right, 3, cache->Width() - 3, height - 3)
                           : gui::Rect(3, 3, button.left, height - 3);
  std::string text;
  const win::LRESULT selected = win::SendMessageA(Handle, win::CB_GETCURSEL, 0, 0);
  if (selected >= 0) {
    text = ItemText(int(selected));
  } else {
    // CB_GETCURSEL gives -1 when no item is selected; an edit field may still hold typed text,
    // which is the window's text.
    text = WindowTextOf(Handle);
  }
  // Kind 3 has no edit field to show the focus, so the whole text area is highlighted.
  if (ComboStyle(Handle) == 3 && win::GetFocus() == Handle) {
    canvas->Brush()->SetStyle(gui::bsSolid);
    canvas->Brush()->SetColor(gui::clHighlight);
    canvas->FillRect(r);
    canvas->Font()->SetColor(gui::clHighlightText);
    canvas->Brush()->SetStyle(gui::bsClear);
    canvas->TextOut(r.left + 1, r.top + 1, text);
    canvas->DrawFocusRect(r);
  } else {
    canvas->Brush()->SetStyle(gui::bsClear);
    canvas->TextRect(r, r.left, r.top, text);
  }
}

// The cache covers the edit part alone, not the list below it: an item height of 16 gives a cache
// 24 high.
void TacComboBoxWnd::BuildSimpleComboCache() {
  GetWndGeometry(*this);
  const int height = int(win::SendMessageA(Handle, win::CB_GETITEMHEIGHT, 0, 0)) + 8;
  CommonData->PrepareCache();
  gui::TBitmap* cache = CommonData->Cache();
  cache->SetSize(WindowWidth, height);
  TsSkinManager* manager = CommonData->SkinManager();
  const int32_t border = manager ? manager->Skin().Data.BorderColor : 0xFF00FF;
  const gui::TRect all = gui::Rect(0, 0, WindowWidth, height);
  // 0xFF00FF counts as no border colour here, also standing in when there is no manager. With a
  // real colour a box in a dialog gets a plain face and a frame of one pixel.
  if (InDialog && border != 0xFF00FF) {
    graphics::FillDCRect(cache->Canvas()->Handle(), all, gui::clWindow);
    graphics::FillDCFrame(cache->Canvas()->Handle(), all, 1, 1, 1, 1, border);
    return;
  }
  TacBgInfo info;
  // Otherwise the box is painted from its section over the parent's background.
  QueryWindowBg(info, ParentHandle, false);
  PaintControlItem(*CommonData, BgInfoToCacheInfo(info), true, cache, PosInParent, all, CommonData->IsHot() ? 1 : 0);
}

void TacComboBoxWnd::RepaintControl() {
  if (!CommonData->FControl) return;
  win::InvalidateRect(Handle, nullptr, true);
  // Makes the repaint happen now, not when the message queue next runs empty.
  win::UpdateWindow(Handle);
}

// Makes one brush for each colour at its first use and hands out the same one afterwards. The map
// owns it: callers must not delete it or keep it past FreeListBrushes.
win::HBRUSH TacComboBoxWnd::ListBrush(gui::TColor Color) {
  auto [it, made] = FListBrushes.try_emplace(Color, nullptr);
  if (made) it->second = win::CreateSolidBrush(gui::ColorToRGB(Color));
  return it->second;
}

void TacComboBoxWnd::FreeListBrushes() {
  for (auto& [color, brush] : FListBrushes) win::DeleteObject(brush);
  FListBrushes.clear();
}

// With Border the list's window lives on without the skin, so its sizing frame is exchanged for a
// plain border. Both handles are cleared in the end, which lets the next WM_CTLCOLORLISTBOX attach
// a list again.
void TacComboBoxWnd::FreeListAdapter(bool Border) {
  if (Border && ListHandle && win::IsWindow(ListHandle)) {
    const win::LONG style = win::GetWindowLongA(ListHandle, win::GWL_STYLE);
    win::SetWindowLongA(ListHandle, win::GWL_STYLE, (style & ~win::LONG(win::WS_THICKFRAME)) | win::LONG(win::WS_BORDER));
  }
  if (ListAdapter) {
    TacScrollWnd* adapter = ListAdapter;
    UnsubclassScrollWnd(ListAdapter->Handle, true, false, adapter);
    ListAdapter = nullptr;
  }
  ListHandle = nullptr;
}

void TacComboBoxWnd::SkinWndProc(gui::TMessage& Message) {
  // Commands from the box's own manager come before the test for a skinned box, so the list
  // adapter and brushes are also freed when that test would already fail.
  if (Message.Msg == SM_ALPHACMD && Message.LParam == win::LPARAM(CommonData ? CommonData->SkinManager() : nullptr)) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_REMOVESKIN:
        TacEditWnd::SkinWndProc(Message);
        FreeListAdapter(true);
        FreeListBrushes();
        return;
      case SMC_NEWSKIN:
        // The brushes carry the old skin's colours; ListBrush makes new ones on demand.
        FreeListBrushes();
        break;
      default:
        break;
    }
  }
  if (Detached || !CommonData || !CommonData->Skinned()) return TacEditWnd::SkinWndProc(Message);
  if (Message.Msg == SM_ALPHACMD) {
    const int cmd = SkinCmdOf(Message.WParam);
    TacEditWnd::SkinWndProc(Message);
    // The base may have detached this adapter while handling the message, hence the test after the
    // call here and in the cases below.
    if ((cmd == SMC_MOUSEENTER || cmd == SMC_MOUSELEAVE) && !Detached) RepaintComboButton();
    return;
  }
  switch (Message.Msg) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    case win::WM_LBUTTONUP:
      // The control may draw its own button while handling these, so the skinned one is painted
      // afterwards.
      TacEditWnd::SkinWndProc(Message);
      if (!Detached) RepaintComboButton();
      return;
    case win::WM_PAINT:
      return WMPaint(Message);
    case win::WM_ERASEBKGND:
      // Nothing is erased, which avoids a flash of plain background before WM_PAINT.
      return;
    case win::WM_NCCALCSIZE:
      TacEditWnd::SkinWndProc(Message);
      // Set after the base has run, so that its value does not replace the frame width used here.
      EdgeLeft = kComboFrame;
      return;
    case win::WM_DRAWITEM:
      PassOn(Message);
      RepaintControl();
      return;
    case win::WM_COMMAND:
    case gui::CN_COMMAND:
      // The button must leave its pushed look when the list closes. A WM_COMMAND counts for kind 2
      // alone, since kinds 1 and 3 have the low bit set; CN_COMMAND counts for every kind.
      if (win::HIWORD(win::DWORD(Message.WParam)) == win::CBN_CLOSEUP &&
          (Message.Msg == gui::CN_COMMAND || !(ComboStyle(Handle) & 1))) {
        CommonData->FBgDirty = true;
        RepaintComboButton();
      }
      return TacEditWnd::SkinWndProc(Message);
    case gui::CM_MOUSEENTER:
    case gui::CM_MOUSELEAVE:
      CommonData->FMouseOver = Message.Msg == gui::CM_MOUSEENTER;
      // Marks the cache as out of date, since the frame looks different when hot.
      CommonData->FBgDirty = true;
      TacEditWnd::SkinWndProc(Message);
      if (!Detached) RepaintControl();
      return;
    case win::WM_CTLCOLORLISTBOX:
      return WMCtlColorListBox(Message);
    case win::WM_PRINT:
      return WMPrint(Message);
    default:
      return TacEditWnd::SkinWndProc(Message);
  }
}

void TacComboBoxWnd::WMPaint(gui::TMessage& Message) {
  if (!ParamsApplied) ApplySkinParams();
  GetWndGeometry(*this);
  // The control paints first; the frame and button must follow, or its own would cover them.
  PassOn(Message);
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle, true);
  if (ComboStyle(Handle) == 1) {
    BuildSimpleComboCache();
    CopyStrips(dc, CommonData->Cache(), kComboFrame);
  } else {
    // Without the mark the command could find the old cache still good and leave it as it was.
    CommonData->FBgDirty = true;
    SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
    CopyStrips(dc, CommonData->Cache(), kComboFrame);
    PaintComboButton(dc);
  }
}

void TacComboBoxWnd::WMPrint(gui::TMessage& Message) {
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  GetWndGeometry(*this);
  CommonData->FInUpdate = true;
  if (!ParamsApplied) ApplySkinParams();
  // Applying the skin's parameters may detach the adapter; then there is nothing left to print
  // with.
  if (Detached) return;
  CommonData->FInUpdate = false;
  CommonData->FBgDirty = true;
  if (ComboStyle(Handle) == 1) BuildSimpleComboCache();
  else SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
  UpdateBGCache(CommonData, Handle, InDialog);
  // The text goes into the cache before the corners are masked and the cache is copied. The button
  // goes last, straight to the target, because PaintComboButton keeps it out of the cache.
  DrawComboText();
  FillMaskCorners(CommonData, CacheState(), *this);
  if (gui::TBitmap* cache = CommonData->Cache())
    win::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  PaintComboButton(dc);
}

void TacComboBoxWnd::WMCtlColorListBox(gui::TMessage& Message) {
  if (ListOpening) return;
  // Attaching the list sends it messages that can bring this one back; the nested call then
  // returns at once. No path may leave between here and the reset at the end, or later lists would
  // be ignored.
  ListOpening = true;
  TacEditWnd::SkinWndProc(Message);
  // Lists that drop down may be made anew each time: a list that is gone takes its adapter
  // with it, and the next one gets its own.
  if (ListHandle && !win::IsWindow(ListHandle)) FreeListAdapter(false);
  const auto list = reinterpret_cast<win::HWND>(Message.LParam);
  if (!ListHandle && list && !Detached) {
    ListHandle = list;
    if (!ListAdapter) {
      const bool raw = CommonData->FControl == nullptr;
      const bool wasCreating = CreatingDialogChildren;
      // A box without a control passes its own dialog state to the list's adapter through this
      // shared flag. It is put back right after, so that adapters made later do not see it.
      if (raw) CreatingDialogChildren = InDialog;
      ListAdapter = TacComboListWnd::CreateForCombo(list, ComboStyle(Handle) == 1,
                                                    win::SendMessageA(Handle, win::CB_GETCOUNT, 0, 0) > 0, "EDIT",
                                                    CommonData->SkinManager(), nullptr);
      CreatingDialogChildren = wasCreating;
    }
    TacSectionInfo info;
    // The list's adapter fills in info when it answers; the index is checked below before it is
    // used.
    win::SendMessageA(list, SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETSECTIONINFO), win::LPARAM(&info));
    TsSkinManager* manager = CommonData->SkinManager();
    if (manager && ListAdapter && SectionIndexValid(&manager->Skin(), info.SkinIndex) && !ListAdapter->InDialog) {
      const TsGeneralData& section = manager->Skin().Sections[size_t(info.SkinIndex)];
      const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
      // A negative text colour leaves the one already set in the device context.
      if (section.Props[0].TextColor >= 0) win::SetTextColor(dc, gui::ColorToRGB(section.Props[0].TextColor));
      win::SetBkColor(dc, gui::ColorToRGB(section.Color));
      // The system fills the list's background with the brush returned here and does not delete
      // it, so it has to outlive the message.
      Message.Result = win::LRESULT(ListBrush(section.Color));
    }
  }
  ListOpening = false;
}

TacComboListWnd* TacComboListWnd::CreateForCombo(win::HWND List, bool Simple, bool HasItems, std::string_view Section,
                                                 TsSkinManager* Manager, TsCommonData* Data) {
  auto* adapter = TacMainWnd::CreateAdapter<TacComboListWnd>(List, Data, Manager, Section, HasItems);
  if (!adapter) return nullptr;
  adapter->SimpleBox = Simple;
  adapter->ListShown = false;
  // Reads the size used just below, where a drop-down list is made one pixel wider.
  // SWP_FRAMECHANGED makes the system ask for the client area again, and the adapter now answers
  // WM_NCCALCSIZE with its own edges.
  GetWndGeometry(*adapter);
  // The open list must not take the activation: the box would close it.
  if (!Simple)
    win::SetWindowPos(List, nullptr, 0, 0, adapter->WindowWidth + 1, adapter->WindowHeight,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED |
                          win::SWP_NOCOPYBITS | win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
  return adapter;
}

// The list of a simple box gets the usual skin background through its own skin command. A
// drop-down list is filled here with one colour and a frame of one pixel, needing nothing from a
// parent.
void TacComboListWnd::PrepareListCache() {
  GetWndGeometry(*this);
  if (SimpleBox) {
    SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
    return;
  }
  CommonData->ResolveIndexes();
  ApplySkinParams();
  CommonData->PrepareCache();
  gui::TBitmap* cache = CommonData->Cache();
  cache->SetSize(WindowWidth, WindowHeight);
  const gui::TRect all = gui::Rect(0, 0, WindowWidth, WindowHeight);
  graphics::FillDCRect(cache->Canvas()->Handle(), all, PlainColor);
  graphics::FillDCFrame(cache->Canvas()->Handle(), all, 1, 1, 1, 1, PlainFrameColor);
  // The cache was filled by hand, so it is marked as current.
  CommonData->FBgDirty = false;
}

// Scroll bars are handled here rather than by the system: presses in the non-client area start the
// adapter's own tracking, and WM_LBUTTONUP ends it.
void TacComboListWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacEditWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
      return PassOn(Message);
    case win::WM_NCCALCSIZE:
      Message.Result = WMNCCalcSize(Message.WParam, Message.LParam);
      return;
    case win::WM_NCPAINT:
      if (Scrolling) break;
      return WMNCPaint(Message);
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK: {
      // Non-client mouse messages carry screen coordinates, so LParam can go to the hit test as it
      // is. A press outside the two bars goes no further.
      const win::LRESULT hit = WMNCHitTest(0, Message.LParam);
      if (hit == win::HTHSCROLL || hit == win::HTVSCROLL) Message.Result = StartBarTracking(win::WPARAM(hit), Message.LParam);
      return;
    }
    case win::WM_LBUTTONUP:
      return WMLButtonUp(Message);
    case kListShowing:
      // Kept for WMPrint, which leaves out the frame strips while the list is shown.
      ListShown = true;
      break;
    case kListHidden:
      ListShown = false;
      CommonData->FBgDirty = true;
      break;
    case win::WM_PRINT:
    case win::WM_PRINTCLIENT:
      if (Message.WParam && win::IsWindowVisible(Handle)) return WMPrint(Message);
      break;
    default:
      break;
  }
  TacEditWnd::SkinWndProc(Message);
  // The bars are recomputed once the base has taken in the new position and size.
  if (Message.Msg == win::WM_WINDOWPOSCHANGED && !Detached) UpdateBars(this, true);
}

// Paints the frame strips first and the bars over them. For a simple box it then also fills the
// part of the box's window that the list does not cover.
void TacComboListWnd::WMNCPaint(gui::TMessage& /*Message*/) {
  PrepareListCache();
  if (!InDialog) FillMaskCorners(CommonData, CacheState(), *this);
  const win::HDC dc = win::GetWindowDC(Handle);
  // Whatever the painting changes in the device context is undone before it is released.
  const int saved = win::SaveDC(dc);
  CopyStrips(dc, CommonData->Cache(), 2);
  PaintBars(dc);
  win::RestoreDC(dc, saved);
  win::ReleaseDC(Handle, dc);
  if (!SimpleBox) return;
  // Below the always-shown list of a simple box lies the box's own parent background.
  const win::HWND combo = win::GetParent(Handle);
  const win::HWND comboParent = combo ? win::GetParent(combo) : nullptr;
  TacBgInfo info;
  // The filling needs a parent background kept as a bitmap; with any other kind the strip is left
  // alone.
  if (!comboParent || !QueryWindowBg(info, comboParent, false) || info.BgType != btCache || !info.Bmp) return;
  win::RECT comboRect{}, listRect{};
  win::GetWindowRect(combo, &comboRect);
  win::GetWindowRect(Handle, &listRect);
  win::POINT at{comboRect.left, comboRect.top};
  win::ScreenToClient(comboParent, &at);
  // The strip is in the box's window coordinates. For a box from 100 to 250 on the screen and a
  // list ending at 240, it starts at 140 and is 10 high.
  const int top = listRect.bottom - comboRect.top, left = listRect.left - comboRect.left;
  const int height = comboRect.bottom - listRect.bottom, width = listRect.right - listRect.left;
  if (height <= 0 || width <= 0) return;
  const win::WindowDc comboDC = win::WindowDc::Whole(combo);
  // The source adds up the box's place in its parent, the strip's place in the box and the
  // bitmap's offset: 50 + 140 + 0 reads from row 190.
  win::BitBlt(comboDC, left, top, width, height, info.Bmp->Canvas()->Handle(), at.x + left + info.Offset.x,
              at.y + top + info.Offset.y, win::SRCCOPY);
}

void TacComboListWnd::WMLButtonUp(gui::TMessage& Message) {
  GetWndGeometry(*this);
  // The message gives client coordinates while the hit test takes screen ones. The signed 16-bit
  // cast keeps a captured mouse left of the list negative: 0xFFFB is -5, and with a left bound of
  // 200 gives 195.
  const int x = int16_t(win::LOWORD(win::DWORD(Message.LParam))) + WindowBounds.left;
  const int y = int16_t(win::HIWORD(win::DWORD(Message.LParam))) + WindowBounds.top;
  const win::LPARAM screen = win::LPARAM(win::MAKELONG(win::WORD(x), win::WORD(y)));
  const win::LRESULT hit = WMNCHitTest(0, screen);
  // A release over the frame or a bar ends the tracking and is kept from the control, which would
  // otherwise take it for a click on an item.
  if (hit != win::HTNOWHERE && hit != win::HTCLIENT) {
    Message.Result = EndScrollTracking(Message.WParam, Message.LParam);
    if (SimpleBox) win::ReleaseCapture();
    return;
  }
  EndScrollTracking(Message.WParam, Message.LParam);
  PassOn(Message);
  // An open drop-down list keeps the capture until it closes itself: taking it away would
  // cancel the list at the release of the button that opened it.
  if (SimpleBox && win::IsWindow(Handle) && win::GetCapture() == Handle) win::ReleaseCapture();
}

void TacComboListWnd::WMPrint(gui::TMessage& Message) {
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  PrepareListCache();
  PassOn(Message);
  // WM_PRINTCLIENT asks for the contents alone, so the frame and bars are added for WM_PRINT, and
  // not for an empty list.
  if (Message.Msg != win::WM_PRINT || win::SendMessageA(Handle, win::LB_GETCOUNT, 0, 0) <= 0) return;
  // The strips are left out while a part of a bar is pressed or the list is marked as shown; the
  // bars are painted in either case.
  if (ScrollTrack.PressedPart == spNone && !ListShown) CopyStrips(dc, CommonData->Cache(), kComboFrame);
  PaintBars(dc);
}

}  // namespace skin
