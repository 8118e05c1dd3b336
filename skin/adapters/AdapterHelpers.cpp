/*
 * Helps skin adapters paint and track the windows they wrap. UpdateBGCache renders a window's
 * background into the cache bitmap held by its skin data, and FillMaskCorners works on that same
 * cache, replacing pixels under transparent mask corners with what the parent shows. The two
 * Update...Adapter functions create, replace or drop an adapter according to whether the data is
 * currently skinned. The rest broadcasts skin messages, finds controls, and reads window text,
 * styles and published properties, returning a neutral value when the target does not qualify.
 */
#include "skin/adapters/AdapterHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "graphics/DCFills.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/GlyphEffects.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin {

// Both the section and the border mask must be valid before either state count matters, so a
// section with several states but no border mask still yields false.
bool HasMultipleStates(const TsCommonData* Data) {
  TsSkinManager* manager = Data ? Data->SkinManager() : nullptr;
  if (!manager || Data->FSectionIndex < 0 || Data->FBorderMask < 0) return false;
  const TsSkinArrays& skin = manager->Skin();
  if (!SectionIndexValid(&skin, Data->FSectionIndex) || !MaskIndexValid(&skin, Data->FBorderMask)) return false;
  return skin.Masks[size_t(Data->FBorderMask)].StateCount > 1 || skin.Sections[size_t(Data->FSectionIndex)].StateCount > 1;
}

namespace {

// The background at At (the window's place in its parent) over the whole cache: the parent's
// bitmap, or its colour unless that is the key colour of no background.
void CopyBackground(gui::TBitmap* Cache, const graphics::TCacheInfo& Background, win::POINT At) {
  const win::HDC dc = Cache->Canvas()->Handle();
  const int w = Cache->Width(), h = Cache->Height();
  // The source offset is the sum of both positions: with Background.X at 5 and At.x at 20, column
  // 0 of the cache comes from column 25 of the parent's bitmap. With neither a ready bitmap nor a
  // usable colour, the cache keeps its pixels.
  if (Background.Ready && Background.Bmp)
    win::BitBlt(dc, 0, 0, w, h, Background.Bmp->Canvas()->Handle(), Background.X + At.x, Background.Y + At.y,
                win::SRCCOPY);
  else if (gui::ColorToRGB(Background.FillColor) != 0xFF00FF)
    graphics::FillDCRect(dc, gui::Rect(0, 0, w, h), Background.FillColor);
}

}  // namespace

// Repaints only while FBgDirty is set. Dialog mode draws a plain framed window, other cases draw
// the skin section or the parent's background, and a disabled control is blended last, over the
// finished picture.
void UpdateBGCache(TsCommonData* Data, win::HWND Wnd, bool DialogMode) {
  if (!Data || !Data->FBgDirty || !Wnd) return;
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  const int w = gui::RectWidth(r) > 0 ? gui::RectWidth(r) : 0, h = gui::RectHeight(r) > 0 ? gui::RectHeight(r) : 0;
  const graphics::TCacheInfo background = GetWindowParentCache(Wnd);
  Data->PrepareCache();
  gui::TBitmap* cache = Data->FCache.get();
  cache->SetSize(w, h);
  // The key colour 0xFF00FF stands for no border colour. Dialog mode without one takes the section
  // branch below, which is why that branch still passes on DialogMode.
  const int32_t border = DefaultManager ? DefaultManager->Skin().Data.BorderColor : 0xFF00FF;
  if (DialogMode && DefaultManager && border != 0xFF00FF) {
    graphics::FillDCRect(cache->Canvas()->Handle(), gui::Rect(0, 0, w, h), gui::clWindow);
    const win::HBRUSH brush = win::CreateSolidBrush(gui::ColorToRGB(border));
    const win::RECT all{0, 0, w, h};
    win::FrameRect(cache->Canvas()->Handle(), &all, brush);
    // The brush is a GDI object created here, so it must be released here or each repaint would
    // leak one.
    win::DeleteObject(brush);
  } else {
    const win::HWND parent = win::GetParent(Wnd);
    // Starts as the window's screen position; ScreenToClient turns it in place into the parent's
    // client coordinates, which the background lookup needs.
    win::POINT at{r.left, r.top};
    // Leaving here skips the clearing of FBgDirty below, so a window without a parent is not
    // marked as painted.
    if (!parent || !win::ScreenToClient(parent, &at)) return;
    TsSkinManager* manager = Data->SkinManager();
    if (manager && SectionIndexValid(&manager->Skin(), Data->FSectionIndex)) {
      // State 1 is the highlighted look for focus or hover; a skin with a single state always gets
      // 0.
      const int state = (Data->FHasFocus || Data->FMouseOver) && HasMultipleStates(Data) ? 1 : 0;
      PaintControlItem(*Data, background, !DialogMode, cache, at, gui::Rect(0, 0, w, h), state);
    } else {
      // Without its section the window draws its own look over what its parent shows.
      CopyBackground(cache, background, at);
    }
  }
  if (gui::TControl* control = Data->FControl; control && !control->Enabled()) {
    // The window may pick another look; nothing in the library does, so the blend stays.
    uint8_t kind = efBlendDisabled;
    // The receiver gets the address of a local byte, valid only during this call. If it writes
    // nothing, the default blend remains.
    SendSkinCmd(Wnd, SMC_GETDISABLEDKIND, win::LPARAM(&kind));
    graphics::TCacheInfo parentBg;
    Data->GetParentCache(parentBg);
    PaintDisabledEffect(cache, kind, control->Parent(), {control->Left(), control->Top()}, parentBg);
  }
  Data->FBgDirty = false;
}

namespace {

// A pixel of a 24- or 32-bit bitmap as blue, green, red in the low three bytes; -1 outside or
// for another format.
int64_t SourceRgb(gui::TBitmap* Bmp, int X, int Y) {
  if (X < 0 || Y < 0 || X >= Bmp->Width() || Y >= Bmp->Height()) return -1;
  const auto* row = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
  if (Bmp->PixelFormat() == gui::pf32bit) return static_cast<const uint32_t*>(Bmp->ScanLine(Y))[X] & graphics::RGBMask;
  if (Bmp->PixelFormat() != gui::pf24bit) return -1;
  const uint8_t* p = row + 3 * X;
  // Bytes 0x10, 0x20, 0x30 give 0x302010, the same layout as a masked 32-bit pixel, so both
  // formats compare against one key. No real pixel can equal -1.
  return int64_t(p[0]) | int64_t(p[1]) << 8 | int64_t(p[2]) << 16;
}

// What shows through a hole at cache pixel (X, Y): the background's pixel there, or its colour.
struct TCornerFill {
  // Held by reference, so the cache info must outlive the fill.
  const graphics::TCacheInfo& Background;
  uint32_t Color;   // a pixel; used without a ready background
  bool HasColor;    // false when that colour is the key colour
  // On false Out must not be used; FillCorner then leaves the cache pixel as it was.
  bool Pixel(int X, int Y, uint32_t& Out) const {
    if (!Background.Ready) {
      Out = Color;
      return HasColor;
    }
    gui::TBitmap* bmp = Background.Bmp;
    const int bx = X + Background.X, by = Y + Background.Y;
    if (!bmp || bmp->PixelFormat() != gui::pf32bit || bx < 0 || by < 0 || bx >= bmp->Width() || by >= bmp->Height())
      return false;
    Out = static_cast<const uint32_t*>(bmp->ScanLine(by))[bx] | graphics::AlphaMask;
    return true;
  }
};

// The key pixels of Source's rectangle mark the cache pixels from Dst on that the fill replaces.
void FillCorner(gui::TBitmap* Cache, gui::TBitmap* Source, const gui::TRect& Src, const gui::TPoint& Dst,
                const TCornerFill& Fill) {
  // Alpha is dropped from the key because SourceRgb returns colours without it.
  const uint32_t key = graphics::KeyPixel & graphics::RGBMask;
  for (int y = 0; y < gui::RectHeight(Src); ++y) {
    const int dy = Dst.y + y;
    // A window smaller than its mask corners gives a negative start: height 10 with a bottom
    // corner of 12 starts at -2, and the first two rows are skipped.
    if (dy < 0 || dy >= Cache->Height()) continue;
    // Rows are written as 32-bit pixels, so the cache must be a 32-bit bitmap.
    auto* row = static_cast<uint32_t*>(Cache->ScanLine(dy));
    for (int x = 0; x < gui::RectWidth(Src); ++x) {
      const int dx = Dst.x + x;
      if (dx < 0 || dx >= Cache->Width() || SourceRgb(Source, Src.left + x, Src.top + y) != int64_t(key)) continue;
      uint32_t pixel = 0;
      if (Fill.Pixel(dx, dy, pixel)) row[dx] = pixel;
    }
  }
}

}  // namespace

void FillMaskCorners(TsCommonData* Data, int State, const TacMainWnd& Adapter) {
  TsSkinManager* manager = Data ? Data->SkinManager() : nullptr;
  if (!manager || Adapter.InDialog || !Data->FCache || Adapter.WindowWidth < 2 || Adapter.WindowHeight < 2) return;
  const TsSkinArrays& skin = manager->Skin();
  if (!MaskIndexValid(&skin, Data->FBorderMask)) return;
  const graphics::TCacheInfo background = GetWindowParentCache(Adapter.Handle);
  // A copy, because the adjustment below must not change the mask stored in the skin.
  TsMaskData mask = skin.Masks[size_t(Data->FBorderMask)];
  // An image of its own without states counts as three states above their layer.
  if (mask.Bitmap && mask.StateCount == 0) {
    mask.MaskMode = 1;
    mask.StateCount = 3;
    mask.SourceRect = gui::Rect(0, 0, mask.Bitmap->Width(), mask.Bitmap->Height());
  }
  const int fw = MaskImageWidth(mask), fh = MaskImageHeight(mask);
  if (fw == 0 || fh == 0) return;
  const int wl = MaskLeftWidth(mask), wt = MaskTopWidth(mask), wr = MaskRightWidth(mask), wb = MaskBottomWidth(mask);
  graphics::TCacheInfo shifted = background;
  if (shifted.Ready) {
    // Cache coordinates begin at the window's own corner, so its place in the parent is added once
    // here for all four corners.
    shifted.X += Adapter.PosInParent.x;
    shifted.Y += Adapter.PosInParent.y;
  }
  const gui::TColor color = shifted.Ready ? 0 : gui::TColor(gui::ColorToRGB(background.FillColor));
  // A TColor has red in its low byte while a pixel has blue there, so pure red 0x0000FF must
  // become 0xFF0000 before the alpha bits are set.
  const TCornerFill fill{shifted, graphics::ExchangeRedBlue(uint32_t(color)) | graphics::AlphaMask,
                         shifted.Ready || color != 0xFF00FF};
  // With three states, a State of 5 becomes 2 and -1 becomes 0, which keeps the source rectangle
  // inside the image.
  const int state = std::clamp(State, 0, MaskStates(mask) - 1);
  const int left = mask.SourceRect.left + state * fw, top = mask.SourceRect.top, bottom = top + fh;
  // The stretch between the side corners of one state. A 90 pixel image with three states and 10
  // pixel sides gives 30 - 10 - 10 = 10, so the right corner begins 20 pixels into the state.
  const int middle = gui::RectWidth(mask.SourceRect) / MaskStates(mask) - wl - wr;
  gui::TBitmap* source = MaskSourceBitmap(mask);
  if (!source) return;
  const int w = Adapter.WindowWidth, h = Adapter.WindowHeight;
  gui::TBitmap* cache = Data->FCache.get();
  FillCorner(cache, source, gui::Bounds(left, top, wl, wt), {0, 0}, fill);
  FillCorner(cache, source, gui::Bounds(left, bottom - wb, wl, wb), {0, h - wb}, fill);
  FillCorner(cache, source, gui::Bounds(left + wl + middle, bottom - wb, wr, wb), {w - wr, h - wb}, fill);
  FillCorner(cache, source, gui::Bounds(left + wl + middle, top, wr, wt), {w - wr, 0}, fill);
}

// A null or windowless Control falls through to the child windows of Wnd.
void BroadcastSkinMsg(gui::TControl* Control, win::HWND Wnd, gui::TMessage& Message) {
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Control)) BroadcastToControls(windowed, Message);
  else BroadcastToChildWindows(Wnd, Message);
}

namespace {

// The adapter of class T for the skin data's control while the data is skinned (a detached
// one replaced); freed otherwise.
template <class T>
void KeepAdapter(TsCommonData* Data, gui::TWinControl* Control, T*& Adapter) {
  // An attached adapter is kept as it is, so repeated calls while skinned do not stack a second
  // one.
  if (Data->Skinned()) {
    if (Adapter && Adapter->Detached) {
      FreeAdapter(Adapter);
      Adapter = nullptr;
    }
    if (!Adapter)
      Adapter = TacMainWnd::CreateAdapter<T>(Control->Handle(), Data, Data->SkinManager(), Data->SkinSection(), true);
    return;
  }
  // An adapter below another subclass stays reachable through it; freeing it is safe, the
  // chain then forwards past it.
  TacScrollWnd* scroll = std::exchange(Adapter, nullptr);
  // The caller's pointer is already null by now, and a control without a handle passes null
  // instead of a window.
  UnsubclassScrollWnd(Control->HandleAllocated() ? Control->Handle() : nullptr, true, true, scroll);
}

}  // namespace

// Flat scroll bars and the adapter exclude each other: they are switched off before an adapter is
// made and on again only after it is gone. Both library entry points may be null and are then
// skipped. Controls being loaded, destroyed or designed are left alone.
void UpdateScrollAdapter(TsCommonData* Data, TacScrollWnd*& Adapter) {
  auto* control = Data ? dynamic_cast<gui::TWinControl*>(Data->FControl) : nullptr;
  if (!control) return;
  const gui::TComponentState state = control->ComponentState();
  if (state.Contains(gui::csLoading) || state.Contains(gui::csDestroying) || state.Contains(gui::csDesigning)) return;
  const bool skinned = Data->Skinned();
  if (skinned && UninitializeFlatSBProc) UninitializeFlatSBProc(control->Handle());
  KeepAdapter(Data, control, Adapter);
  if (!skinned && InitializeFlatSBProc && control->HandleAllocated()) InitializeFlatSBProc(control->Handle());
}

void UpdateEditAdapter(TsCommonData* Data, TacEditWnd*& Adapter) {
  auto* control = Data ? dynamic_cast<gui::TWinControl*>(Data->FControl) : nullptr;
  if (control) KeepAdapter(Data, control, Adapter);
}

void NotifyRootWindow(win::HWND Wnd) {
  if (!Wnd) return;
  // GetParent returns the owner for an owned top-level window, so the climb can pass from a popup
  // into its owner's chain.
  win::HWND root = Wnd;
  while (const win::HWND parent = win::GetParent(root)) root = parent;
  SendSkinCmd(root, SMC_SECTIONCHANGED, 0);
}

// Searches depth first through everything Owner owns, directly or indirectly; Owner itself is not
// tested.
gui::TWinControl* FindControlByHandle(win::HWND Wnd, gui::TComponent* Owner) {
  if (!Owner || !Wnd) return nullptr;
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    gui::TComponent* component = Owner->Components(i);
    auto* control = dynamic_cast<gui::TWinControl*>(component);
    // HandleAllocated comes first so that the search asks no control for a handle it does not
    // have.
    if (control && control->HandleAllocated() && control->Handle() == Wnd) return control;
    if (gui::TWinControl* found = FindControlByHandle(Wnd, component)) return found;
  }
  return nullptr;
}

// Checks that the property is published before asking its type; SetControlOrdProp relies on this
// to ignore unsuitable names silently.
bool HasOrdinalProp(const gui::TObject* Instance, std::string_view Name) {
  if (!Instance || !gui::IsPublishedProp(Instance, Name)) return false;
  switch (gui::PropType(Instance, Name)) {
    case gui::tkInteger:
    case gui::tkChar:
    case gui::tkWChar:
    case gui::tkEnumeration:
    case gui::tkSet:
      return true;
    default:
      return false;
  }
}

void SetControlOrdProp(gui::TControl* Control, std::string_view Name, int64_t Value) {
  if (Control && HasOrdinalProp(Control, Name)) gui::SetOrdProp(Control, Name, Value);
}

namespace {

// The most text an adapter reads from a window, in bytes.
constexpr intptr_t kMostBelieved = 0x100000;

}  // namespace

std::string WindowTextOf(win::HWND Wnd) {
  // The reported length comes from another window procedure, so it is held between 0 and 1 MiB
  // before it sizes an allocation.
  const intptr_t length = std::clamp<intptr_t>(win::SendMessageA(Wnd, win::WM_GETTEXTLENGTH, 0, 0), 0, kMostBelieved);
  std::string text(size_t(length) + 1, '\0');
  const win::LRESULT read =
      win::SendMessageA(Wnd, win::WM_GETTEXT, win::WPARAM(text.size()), reinterpret_cast<win::LPARAM>(text.data()));
  // The text may shrink between the two messages: if 5 was announced and 3 copied, the result has
  // 3 characters. The clamp also drops the terminator.
  text.resize(size_t(std::clamp<intptr_t>(read, 0, length)));
  return text;
}

// For messages that carry no buffer size. The buffer holds at least 65536 bytes whatever Length
// says: 10 gives 65536, 100000 gives 100001. A Length outside the limit returns empty text without
// sending.
std::string UnsizedText(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, intptr_t Length) {
  constexpr intptr_t kWordOfText = 0xFFFF;
  if (Length < 0 || Length > kMostBelieved) return {};
  const size_t room = size_t(std::max(Length, kWordOfText)) + 1;
  const auto buffer = std::make_unique_for_overwrite<char[]>(room);
  // The buffer is otherwise uninitialised. The first zero makes an unanswered message read as
  // empty.
  buffer[0] = buffer[room - 1] = '\0';
  const win::TextBufferRoom told(buffer.get(), room);
  // A negative result is how list and combo boxes report an error, so the buffer is not read.
  if (win::SendMessageA(Wnd, Msg, WParam, reinterpret_cast<win::LPARAM>(buffer.get())) < 0) return {};
  return std::string(buffer.get(), strnlen(buffer.get(), room - 1));
}

win::DWORD StyleOf(win::HWND Wnd) { return win::DWORD(win::GetWindowLongA(Wnd, win::GWL_STYLE)); }

// Accepts only integer properties, a narrower test than HasOrdinalProp. The 0 returned on failure
// is also black, so callers cannot tell the two apart.
win::COLORREF GetControlColorProp(gui::TControl* Control, std::string_view Name) {
  if (!Control || !gui::IsPublishedProp(Control, Name) || gui::PropType(Control, Name) != gui::tkInteger) return 0;
  return gui::ColorToRGB(gui::TColor(gui::GetOrdProp(Control, Name)));
}

}  // namespace skin
