/*
 * Paints static controls from the skin through one shared path: PaintWindow rebuilds the cache
 * with the background, the virtual DrawContent adds text, an edge, an image or link text, and the
 * result is copied to the window unless DrawContent answers false. Plain and image statics draw on
 * WM_PAINT and have nothing to erase, while links draw on WM_ERASEBKGND and leave WM_PAINT empty.
 * Changes of text or position mark the background dirty, let the control's former procedure act
 * and then force a full repaint.
 */
#include "skin/adapters/StaticWnd.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/LinkMarkup.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinText.h"

namespace skin {

namespace {

win::DWORD ExStyleOf(win::HWND Wnd) { return win::DWORD(win::GetWindowLongA(Wnd, win::GWL_EXSTYLE)); }

constexpr win::UINT kTextFlags = win::DT_WORDBREAK | win::DT_EXPANDTABS | win::DT_NOCLIP;
// One laid-out piece of a link's text.
constexpr win::UINT kPieceFlags = win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_NOCLIP;

// The side of an etched static's edge (BF_ flags), 0 for a static of another kind.
win::UINT EtchedSides(win::DWORD Style) {
  // The type is compared as a whole because the values are numbers, not flags: SS_ETCHEDVERT
  // (0x11) also contains the bits of SS_ETCHEDHORZ (0x10).
  switch (Style & win::SS_TYPEMASK) {
    case win::SS_ETCHEDHORZ: return win::BF_TOP;
    case win::SS_ETCHEDVERT: return win::BF_LEFT;
    case win::SS_ETCHEDFRAME: return win::BF_RECT;
    default: return 0;
  }
}

}  // namespace

// Each successful call creates another GDI font, which has to be released by whoever takes it. The
// size in cbSize and in the call must agree and be one the system accepts, otherwise the call
// fails and the answer is null.
win::HFONT CreateMessageFont() {
  win::NONCLIENTMETRICSW metrics;
  metrics.cbSize = 500;
  if (!win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) return nullptr;
  return win::CreateFontIndirectW(&metrics.lfMessageFont);
}

// RDW_ERASE matters to TacLinkWnd, whose drawing happens on WM_ERASEBKGND; RDW_UPDATENOW delivers
// the messages before this returns.
void TacStaticWnd::Repaint() {
  win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
}

void TacStaticWnd::PaintWindow(gui::TMessage& Message) {
  GetWndGeometry(*this);
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle, true);
  // Saved and restored around the drawing because the DC may be the sender's, which must get it
  // back with its settings unchanged.
  const int saved = win::SaveDC(dc);
  CommonData->FBgDirty = true;
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  UpdateBGCache(CommonData, Handle, false);
  // On false the window keeps its present pixels, although the cache has already been rebuilt.
  if (DrawContent()) win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  win::RestoreDC(dc, saved);
}

bool TacStaticWnd::DrawContent() {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  // An etched line or frame has no text: its edge goes on the skin's background.
  if (const win::UINT sides = EtchedSides(StyleOf(Handle))) {
    win::RECT r{0, 0, WindowWidth, WindowHeight};
    win::DrawEdge(canvas->Handle(), &r, win::EDGE_ETCHED, sides);
    return true;
  }
  // True, not false: a static without text still needs its background copied to the window.
  if (WindowText.empty()) return true;
  // A clear brush keeps the text from filling its box over the skin's background.
  canvas->Brush()->SetStyle(gui::bsClear);
  TakeWindowFont(canvas, Handle);
  const win::UINT flags = kTextFlags | ((ExStyleOf(Handle) & win::WS_EX_RIGHT) ? win::DT_RIGHT : 0);
  WriteTextForData(canvas, WindowText, true, false, *CommonData, flags, gui::Rect(0, 0, WindowWidth, WindowHeight));
  return true;
}

void TacStaticWnd::SkinWndProc(gui::TMessage& Message) {
  // Focusable statics and statics with an edge keep their own painting.
  if ((StyleOf(Handle) & win::WS_TABSTOP) || (ExStyleOf(Handle) & win::WS_EX_STATICEDGE))
    return TacMainWnd::SkinWndProc(Message);
  // Read once, before WM_SETTEXT switches redraw off, because WM_SETREDRAW itself changes the
  // window's visible style.
  const bool visible = win::IsWindowVisible(Handle);
  switch (Message.Msg) {
    case win::WM_MOVE:
    case win::WM_ENABLE:
      if (!visible) return TacMainWnd::SkinWndProc(Message);
      CommonData->FBgDirty = true;
      // Handed straight to the former procedure, past the base. The full repaint afterwards is
      // needed since the parent's background under the static differs at a new position.
      Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam);
      return Repaint();
    case win::WM_SETTEXT:
      if (!visible) return TacMainWnd::SkinWndProc(Message);
      // Redraw is off while the text changes, so the native control cannot flash its own drawing.
      // It must be on again before Repaint, as a window with redraw off is not painted. Hidden
      // windows are turned away above because switching redraw on would make them visible.
      win::SendMessageA(Handle, win::WM_SETREDRAW, 0, 0);
      // The base passes the text on once and reads it back.
      TacMainWnd::SkinWndProc(Message);
      CommonData->FBgDirty = true;
      win::SendMessageA(Handle, win::WM_SETREDRAW, 1, 0);
      return Repaint();
    case win::WM_PAINT: {
      const TPaintScope paint(Handle);
      if (visible) PaintWindow(Message);
      return;
    }
    case win::WM_ERASEBKGND:
      if (!visible) return TacMainWnd::SkinWndProc(Message);
      // Reports the background as erased; WM_PAINT covers the whole window from the cache, so a
      // real erase would only flicker.
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      return;
    case win::WM_PRINT:
      return PaintWindow(Message);
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

// Icon and bitmap statics.

TacIconWnd::TacIconWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                       bool Repaint)
    : TacStaticWnd(Wnd, Data, AManager, Section, Repaint),
      IsBitmapStatic((StyleOf(Wnd) & 3) != 3) {}

bool TacIconWnd::DrawContent() {
  gui::TBitmap* cache = CommonData->Cache();
  // The constructor tests the two low style bits: SS_ICON (3) gives false here, SS_BITMAP (14)
  // leaves 2 and gives true.
  if (!IsBitmapStatic) {
    const auto icon = reinterpret_cast<win::HICON>(win::SendMessageA(Handle, win::STM_GETICON, 0, 0));
    if (!icon) return false;
    // Zero width and height without DI_DEFAULTSIZE draw the icon in its own size.
    win::DrawIconEx(cache->Canvas()->Handle(), 0, 0, icon, 0, 0, 0, nullptr, win::DI_NORMAL);
    return true;
  }
  if (!ImageBitmap)
    ImageBitmap = reinterpret_cast<win::HBITMAP>(win::SendMessageA(Handle, win::STM_GETIMAGE, win::IMAGE_BITMAP, 0));
  win::BITMAP info{};
  // GetObjectA must fill a whole BITMAP; a handle that is no longer a bitmap fails here and leaves
  // the window unpainted.
  if (!ImageBitmap || win::GetObjectA(ImageBitmap, sizeof info, &info) != int(sizeof info) || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return false;
  const win::MemoryDc source(nullptr);
  // Declared after the memory DC so that it is destroyed first and the static's bitmap is out of
  // the DC before that goes.
  const win::SelectedObject image(source, ImageBitmap);
  // Cropped, not scaled: a bitmap 100 wide in a window 60 wide shows its left 60 columns, and a
  // smaller one leaves background around it.
  win::BitBlt(cache->Canvas()->Handle(), 0, 0, std::min(int(info.bmWidth), WindowWidth),
              std::min(int(info.bmHeight), WindowHeight), source, 0, 0, win::SRCCOPY);
  return true;
}

// Links.

bool TacLinkWnd::DrawContent() {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  canvas->Brush()->SetStyle(gui::bsClear);
  // Set before the layout below, so that pieces are measured in the font they are drawn in. If no
  // font could be made, the canvas keeps its current one.
  if (const win::HFONT font = CreateMessageFont()) canvas->Font()->SetHandle(font);
  const win::detail::LinkMarkup markup = win::detail::ParseLinkMarkup(WindowText);
  const std::vector<win::detail::LinkPiece> pieces =
      win::detail::LayOutLinkText(canvas->Handle(), markup.runs, WindowWidth, nullptr);
  const bool enabled = win::IsWindowEnabled(Handle);
  for (const win::detail::LinkPiece& piece : pieces) {
    const bool link = piece.link >= 0;
    // The canvas font carries over from piece to piece, so the underline is also taken off
    // explicitly for plain text after a link.
    gui::TFontStyles style = canvas->Font()->Style();
    if (link) style.Include(gui::fsUnderline);
    else style.Exclude(gui::fsUnderline);
    canvas->Font()->SetStyle(style);
    // Without the skin's colours a link takes the system's, as on the bare control.
    canvas->Font()->SetColor(link && enabled ? gui::TColor(win::GetSysColor(win::COLOR_HOTLIGHT)) : gui::clWindowText);
    std::string_view text = piece.text;
    // For "Help " the last other character is at 3, so 4 characters stay. A piece of nothing but
    // spaces gives npos + 1, which wraps to 0 and leaves an empty text.
    if (link) text = text.substr(0, text.find_last_not_of(' ') + 1);  // no underlined gap
    WriteTextForData(canvas, text, enabled, link, *CommonData, kPieceFlags,
                     gui::Rect(piece.rect.left, piece.rect.top, piece.rect.right, piece.rect.bottom));
  }
  return true;
}

void TacLinkWnd::SkinWndProc(gui::TMessage& Message) {
  // WS_TABSTOP is not tested here, so a focusable link is still drawn from the skin, unlike a
  // focusable plain static. Messages sent on to TacStaticWnd do meet its own test.
  if (ExStyleOf(Handle) & win::WS_EX_STATICEDGE) return TacStaticWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_MOVE:
      CommonData->FBgDirty = true;
      Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam);
      return Repaint();
    case win::WM_SETTEXT:
      TacMainWnd::SkinWndProc(Message);
      CommonData->FBgDirty = true;
      return Repaint();
    case win::WM_PAINT: {
      // The window is painted on erase.
      const TPaintScope paint(Handle);
      return;
    }
    case win::WM_ERASEBKGND:
      if (!win::IsWindowVisible(Handle)) return TacStaticWnd::SkinWndProc(Message);
      // WM_ERASEBKGND carries its DC in wParam, just where PaintWindow looks for one.
      PaintWindow(Message);
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      return;
    default:
      return TacStaticWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
