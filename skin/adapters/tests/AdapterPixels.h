#pragma once
// Adapters on real windows, read back as pixels: a host form that answers the skin's
// background question with a textured bitmap (or a plain colour), the section image the
// skin paints for a window in a state as the reference, and the box of pixels that differ
// from it (a caption, a glyph, a check image).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/Surface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/tests/AdapterFixture.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"

namespace skin::testing {

// Counts the frame paints that reach a window's own procedure: a test puts CountingProc in
// its place and keeps it in OwnProc, to hand the window back.
inline win::WNDPROC OwnProc = nullptr;
inline int OwnNcPaints = 0;
inline win::LRESULT CountingProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  if (Msg == win::WM_NCPAINT) ++OwnNcPaints;
  return win::CallWindowProcA(OwnProc, Wnd, Msg, WParam, LParam);
}

// Red in the low byte, as window pixels are compared.
inline uint32_t Rgb(uint32_t Pixel) {
  return ((Pixel >> 16) & 0xFF) | (Pixel & 0xFF00) | ((Pixel & 0xFF) << 16);
}
// A 32-bit bitmap pixel (blue in the low byte) as a colour.
inline uint32_t BitmapRgb(gui::TBitmap* Bmp, int X, int Y) {
  return Rgb(static_cast<const uint32_t*>(Bmp->ScanLine(Y))[X]);
}

// round(s - (s - d) * 0.4) per channel: the background s blended over the image d.
inline uint32_t Blend40(uint32_t S, uint32_t D) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double s = (S >> shift) & 0xFF, d = (D >> shift) & 0xFF;
    out |= uint32_t(std::lround(s - (s - d) * 0.4)) << shift;
  }
  return out;
}

// A glyph strip of Size x Size images, one per colour, each with a white bottom row (the
// transparent colour, picked from the bottom-left pixel).
inline std::unique_ptr<gui::TBitmap> StripGlyph(const std::vector<uint32_t>& Colors, int Size) {
  auto glyph = std::make_unique<gui::TBitmap>();
  glyph->SetPixelFormat(gui::pf24bit);
  glyph->SetSize(Size * int(Colors.size()), Size);
  const win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF);
  for (size_t i = 0; i < Colors.size(); ++i) {
    const int left = int(i) * Size;
    const win::RECT body{left, 0, left + Size, Size - 1}, bottom{left, Size - 1, left + Size, Size};
    const win::HBRUSH brush = win::CreateSolidBrush(Colors[i]);
    win::FillRect(glyph->Canvas()->Handle(), &body, brush);
    win::FillRect(glyph->Canvas()->Handle(), &bottom, white);
    win::DeleteObject(brush);
  }
  win::DeleteObject(white);
  return glyph;
}

// A form whose background is a bitmap with a different colour in every pixel (or a plain
// colour), given to the skinned children that ask for it.
class THostForm : public gui::TForm {
public:
  explicit THostForm(bool Textured) : gui::TForm(gui::Application) {
    SetBounds(20, 20, 360, 240);
    if (Textured) {
      Texture = graphics::MakeBitmap32(400, 300);
      for (int y = 0; y < 300; ++y) {
        auto* row = static_cast<uint32_t*>(Texture->ScanLine(y));
        for (int x = 0; x < 400; ++x) row[x] = 0xFF000000u | uint32_t((x * 3) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x60;
      }
    }
  }
  // The background at a client point, as a colour.
  uint32_t BackgroundAt(int X, int Y) const { return Texture ? BitmapRgb(Texture.get(), X, Y) : Fill; }

  std::unique_ptr<gui::TBitmap> Texture;
  uint32_t Fill = 0x5A7A3C;  // red in the low byte

protected:
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_GETBGINFO && Message.LParam) {
      auto& info = *reinterpret_cast<TacBgInfo*>(Message.LParam);
      // Asked to draw, the offset is where the asker's rectangle lies on this form; otherwise
      // the answer's offset is where the form lies in the answered bitmap.
      if (info.PleaseDraw && info.DC) Draw(info.DC, info.R, info.R.left + info.Offset.x, info.R.top + info.Offset.y);
      if (Texture) {
        info.BgType = btCache;
        info.Bmp = Texture.get();
        if (!info.PleaseDraw) info.Offset = {0, 0};
      } else {
        info.BgType = btFill;
        info.Color = int32_t(Fill);
      }
      Message.Result = 1;
      return;
    }
    // As a skinned form does: the mouse on the form itself hovers no control.
    if (Message.Msg == win::WM_MOUSEMOVE && DefaultManager && DefaultManager->HoveredWindow())
      DefaultManager->SetHoveredControl(nullptr);
    if (Message.Msg == win::WM_ERASEBKGND) {
      Draw(reinterpret_cast<win::HDC>(Message.WParam), gui::Rect(0, 0, Width(), Height()), 0, 0);
      Message.Result = 1;
      return;
    }
    gui::TForm::WndProc(Message);
  }

private:
  void Draw(win::HDC DC, const gui::TRect& R, int SrcX, int SrcY) {
    if (Texture) {
      win::BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, Texture->Canvas()->Handle(), SrcX, SrcY,
                  win::SRCCOPY);
    } else {
      const win::HBRUSH brush = win::CreateSolidBrush(Fill);
      const win::RECT r{R.left, R.top, R.right, R.bottom};
      win::FillRect(DC, &r, brush);
      win::DeleteObject(brush);
    }
  }
};

struct TBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive; empty when equal
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const TBox&) const = default;
};
inline void PrintTo(const TBox& b, std::ostream* os) {
  *os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

class AdapterPixelTest : public AdapterTest {
protected:
  explicit AdapterPixelTest(kit::TSkin Skin = kit::FullSkin(), bool Textured = true) : AdapterTest(std::move(Skin)) {
    win::RegisterSystemControlClasses();
    win::RegisterCommonControlClasses();
    host = new THostForm(Textured);
    host->Show();
    session.PumpUntilIdle();
  }
  // Adapters made by the test go before their windows.
  ~AdapterPixelTest() override {
    for (TacMainWnd* adapter : adapters) delete adapter;
    delete host;
  }

  // A raw child window of the host form.
  win::HWND RawChild(const char* Class, const char* Text, win::DWORD Style, const gui::TRect& R,
                     win::DWORD ExStyle = 0) {
    return win::CreateWindowExA(ExStyle, Class, Text, win::WS_CHILD | win::WS_VISIBLE | Style, R.left, R.top,
                                R.right - R.left, R.bottom - R.top, host->Handle(), nullptr, nullptr, nullptr);
  }
  // Loads the kit's textured skin, which has only "FORM" and "PANEL", in place of the
  // fixture's skin.
  void LoadTexturesSkin() {
    kit::TSkin plain = kit::TexturesSkin();
    plain.Name = "Plain";
    kit::WriteFolder(plain, (dir / "Plain").string());
    manager->SetSkinName("Plain");
    session.PumpUntilIdle();
  }
  // Paints a window that was adapted after it was shown.
  static void Settle(win::HWND Wnd) {
    win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  }
  // The window's pixels as shown on the host form.
  win::Surface Shot(win::HWND Wnd) {
    session.PumpUntilIdle();
    win::Surface all = session.Capture(host->Handle());
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    win::POINT p{r.left, r.top};
    win::ScreenToClient(host->Handle(), &p);
    win::Surface shot;
    shot.Resize(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const int hx = p.x + x, hy = p.y + y;
        shot.Row(y)[x] = hx >= 0 && hy >= 0 && hx < all.width && hy < all.height ? all.Row(hy)[hx] : 0;
      }
    return shot;
  }
  // A shown pixel as a colour (red in the low byte).
  static uint32_t At(win::Surface& S, int X, int Y) { return Rgb(S.Row(Y)[X]); }
  // Where the screen point of a window's client point lies.
  static win::POINT ScreenOf(win::HWND Wnd, int X, int Y) {
    win::POINT p{X, Y};
    win::ClientToScreen(Wnd, &p);
    return p;
  }

  // The section of the skin data painted over the window's background in the state, as the
  // skin paints it: what a skinned window shows where it draws nothing of its own.
  std::unique_ptr<gui::TBitmap> SectionImage(TsCommonData& Data, win::HWND Wnd, int State) {
    win::RECT r{};
    win::GetWindowRect(Wnd, &r);
    win::POINT pos{r.left, r.top};
    win::ScreenToClient(win::GetParent(Wnd), &pos);
    auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
    PaintControlItem(Data, GetWindowParentCache(Wnd), true, bmp.get(), {pos.x, pos.y},
                     gui::Rect(0, 0, r.right - r.left, r.bottom - r.top), State);
    return bmp;
  }
  // The box of the pixels where the shot differs from the image, inside Area (whole by default).
  static TBox Differences(win::Surface& S, gui::TBitmap* Image, gui::TRect Area = {0, 0, 0, 0}) {
    if (Area.right == 0) Area = gui::Rect(0, 0, S.width, S.height);
    TBox box{Area.right, Area.bottom, Area.left, Area.top};
    for (int y = Area.top; y < Area.bottom; ++y)
      for (int x = Area.left; x < Area.right; ++x)
        if (At(S, x, y) != BitmapRgb(Image, x, y)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.Empty() ? TBox{} : box;
  }
  // The box of the pixels of one colour, inside Area (whole by default).
  static TBox ColorBox(win::Surface& S, uint32_t Color, gui::TRect Area = {0, 0, 0, 0}) {
    if (Area.right == 0) Area = gui::Rect(0, 0, S.width, S.height);
    TBox box{Area.right, Area.bottom, Area.left, Area.top};
    for (int y = Area.top; y < Area.bottom; ++y)
      for (int x = Area.left; x < Area.right; ++x)
        if (At(S, x, y) == Color) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.Empty() ? TBox{} : box;
  }
  // The colour of a state's image of a section's mask, in the middle of its left edge (the
  // test skins' images are solid); white for a mask the skin lacks.
  uint32_t MaskStateColor(const char* Section, const char* Key, int State) {
    const TsSkinArrays& skin = manager->Skin();
    const int mask = MaskIndexOf(&skin, SectionIndexOf(&skin, Section), Section, Key);
    if (!MaskIndexValid(&skin, mask)) return 0xFFFFFF;
    const TsMaskData& m = skin.Masks[size_t(mask)];
    return win::GetPixel(MaskSourceBitmap(m)->Canvas()->Handle(), m.SourceRect.left + State * MaskImageWidth(m) + 1,
                         m.SourceRect.top + MaskImageHeight(m) / 2);
  }
  // The host form with its children, saved as a PNG in the working directory.
  void SaveHost(const std::string& Name) {
    session.PumpUntilIdle();
    SaveScreenshot(host->Handle(), Name);
  }

  THostForm* host = nullptr;
  std::vector<TacMainWnd*> adapters;
};

}  // namespace skin::testing
