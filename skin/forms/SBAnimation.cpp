/*
 * Lays a small layered window over a caption button and fades the button's picture there, leaving
 * the real button beneath untouched. StartBtnAnimation is the way in: it makes a fade for the
 * button record or turns the one the record already points at. ChangeState shows the first step
 * and starts the timer, and AnimTimer then moves Step up or down. Each step ends in ShowAlpha,
 * which makes the picture and window when they are missing and otherwise changes just the constant
 * alpha. A different picture therefore appears only after FreePicture has dropped the old one.
 */
#include "skin/forms/SBAnimation.h"

#include <algorithm>
#include <string>

#include "graphics/Fast32.h"
#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

bool GlowingHitCode(int HitCode) { return HitCode == win::HTMINBUTTON || HitCode == win::HTMAXBUTTON || HitCode == win::HTCLOSE; }

// The constant alpha multiplies the alpha of each pixel: a pixel of alpha 128 shown at Alpha 128
// covers about a quarter of what lies below. The clamp keeps the cast to BYTE from wrapping.
const win::BLENDFUNCTION BlendWith(int Alpha) {
  return {win::AC_SRC_OVER, 0, win::BYTE(std::clamp(Alpha, 0, 255)), win::AC_SRC_ALPHA};
}

// The title button whose record this is, for a provider's user title button; else nil.
TsTitleButton* TitleButtonOf(TsSkinProvider* Provider, const TacCaptionButton& Button) {
  // User buttons carry hit codes counted up from HitUserButton, so the difference is the index
  // into the provider's list. The upper bound keeps other codes from indexing past its end.
  if (!Provider || Button.HitCode < HitUserButton || Button.HitCode >= HitUserButton + Provider->TitleButtons()->Count())
    return nullptr;
  return Provider->TitleButtons()->Items(Button.HitCode - HitUserButton);
}

TsSkinManager* ManagerOf(const TsCommonData* SkinData) { return SkinData ? SkinData->SkinManager() : nullptr; }

// An opaque image drawn over the key colour: its holes become clear, everything it drew opaque.
void KeyToAlpha(gui::TBitmap* Picture) {
  constexpr uint32_t key = 0x00FF00FF;
  for (int y = 0; y < Picture->Height(); ++y) {
    auto* row = static_cast<uint32_t*>(Picture->ScanLine(y));
    // The whole 32-bit value is compared, so a key-coloured pixel with a non-zero alpha byte
    // counts as drawn and stays.
    for (int x = 0; x < Picture->Width(); ++x) row[x] = row[x] == key ? 0 : row[x] | 0xFF000000u;
  }
}

// The layered window takes colours already weighted by their alpha; skin images keep them
// whole, and their key-colour holes are never drawn.
void PremultiplyWithHoles(gui::TBitmap* Picture) {
  for (int y = 0; y < Picture->Height(); ++y) {
    auto* row = static_cast<uint32_t*>(Picture->ScanLine(y));
    for (int x = 0; x < Picture->Width(); ++x) {
      // Pixel 0x80FF8000 has alpha 128 and becomes 0x80804000: red 255 * 128 / 255 = 128, green
      // 128 * 128 / 255 = 64. A key-coloured pixel gets alpha 0, which turns all its channels to
      // 0.
      const uint32_t p = row[x], a = (p & 0xFFFFFF) == 0xFF00FF ? 0 : p >> 24;
      row[x] = a << 24 | ((p >> 16 & 0xFF) * a / 255) << 16 | ((p >> 8 & 0xFF) * a / 255) << 8 | (p & 0xFF) * a / 255;
    }
  }
}

}  // namespace

TacSBAnimation::TacSBAnimation(gui::TComponent* AOwner) : TacSkinTimer(AOwner) {
  SetOnTimer(gui::TNotifyEvent::Bind(this, &TacSBAnimation::AnimTimer));
}

TacSBAnimation::~TacSBAnimation() {
  SetEnabled(false);
  FreePicture();
  // FreeBtnAnimation merely deletes the fade and relies on this to clear the record. The test
  // spares a record that points at another fade by now.
  if (Button && Button->Animation == this) Button->Animation = nullptr;
}

// The window is created without an owner, so it must be deleted here. Both pointers end up null,
// which is what ShowAlpha tests before it builds them again.
void TacSBAnimation::FreePicture() {
  delete GlowWnd;
  GlowWnd = nullptr;
  Bitmap.reset();
}

// Ten steps give 25 and one step gives 255. The division rounds down, so step 10 of 10 reaches 250
// and AnimTimer adds the full 255 itself.
int TacSBAnimation::AlphaStep() const { return Steps > 0 ? 255 / Steps : 0; }

win::HWND TacSBAnimation::ReferenceWnd() const {
  if (ExtBorder && BorderFormSlots.Wnd)
    if (const win::HWND border = BorderFormSlots.Wnd(ExtBorder)) return border;
  return OwnerWnd;
}

// A true result also vouches for the manager and the button, which GlowMargin and GetScreenRect
// then use without testing them again.
bool TacSBAnimation::Glowing() const {
  const TsSkinManager* manager = ManagerOf(SkinData);
  return manager && manager->Effects()->GetAllowGlowing() && State == 1 && Button && GlowingHitCode(Button->HitCode);
}

// The glow image is found by name: the property name of the button's own mask with GLOW0 appended.
// A missing manager, button or valid mask gives -1, and callers take a negative index as no glow.
int TacSBAnimation::GlowMaskIndex() const {
  const TsSkinManager* manager = ManagerOf(SkinData);
  if (!manager || !Button) return -1;
  const TsSkinArrays& skin = manager->Skin();
  if (!MaskIndexValid(&skin, Button->ImageIndex)) return -1;
  const std::string name = skin.Masks[size_t(Button->ImageIndex)].PropertyName + "GLOW0";
  return MaskIndexNoInherit(&skin, "GLOBALINFO", name);
}

int TacSBAnimation::GlowMargin() const {
  if (!Glowing()) return 0;
  const TsSkinData& data = ManagerOf(SkinData)->Skin().Data;
  switch (Button->HitCode) {
    case win::HTMINBUTTON: return data.MinButtonGlowGap;
    case win::HTMAXBUTTON: return data.MaxButtonGlowGap;
    default: return data.CloseButtonGlowGap;
  }
}

// Works in three frames: the button's own, the window's, then the screen's. A 20 x 20 button with
// a gap of 5 and a 30 x 30 glow image gives -5, -5, 25, 25, so the glow surrounds the button
// evenly. Button must be set.
gui::TRect TacSBAnimation::GetScreenRect() const {
  win::RECT window{};
  win::GetWindowRect(ReferenceWnd(), &window);
  const gui::TRect& button = Button->Rect;
  const gui::TRect own{0, 0, gui::RectWidth(button), gui::RectHeight(button)};
  gui::TRect r = own;
  if (const int m = GlowMargin(); m > 0) {
    const int glow = GlowMaskIndex();
    if (glow >= 0) {
      // The glow image's size and its gap are the skin's: cut to the button's reach.
      const gui::TRect& source = ManagerOf(SkinData)->Skin().Masks[size_t(glow)].SourceRect;
      r = BoundedPictureRect(-int64_t(m), -int64_t(m), int64_t(source.right) - source.left - m,
                             int64_t(source.bottom) - source.top - m, own);
    }
  }
  // The button's own size is the skin's too: the picture stays within the window's reach.
  win::OffsetRect(&r, button.left, button.top);
  // The cut is made in window coordinates, so it has to come before the move to the screen.
  r = BoundedPictureRect(r, gui::Rect(0, 0, window.right - window.left, window.bottom - window.top));
  win::OffsetRect(&r, window.left, window.top);
  return r;
}

void TacSBAnimation::PaintFrame() {
  // State 0 keeps a picture that is already there: what fades out is the hot or pressed look, not
  // a fresh normal one.
  if (State == 0 && Bitmap) return;
  TsSkinManager* manager = ManagerOf(SkinData);
  if (!manager || !Button) return;
  const TsSkinArrays& skin = manager->Skin();
  const gui::TRect r = GetScreenRect();
  int mask = Button->ImageIndex;
  // A minimised window's minimise button takes another mask than the one in its record.
  if (Button->HitCode == win::HTMINBUTTON && win::IsIconic(OwnerWnd))
    mask = MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", "BICONNORM");
  const int glowMask = Glowing() ? GlowMaskIndex() : -1;
  // A rectangle cut to nothing makes no bitmap, and ShowAlpha gives up without one.
  if (gui::RectWidth(r) <= 0 || gui::RectHeight(r) <= 0) return;
  if (!Bitmap) Bitmap = graphics::MakeBitmap32(gui::RectWidth(r), gui::RectHeight(r));
  const gui::TRect whole{0, 0, Bitmap->Width(), Bitmap->Height()};
  // The glow image replaces the button's mask altogether; it is copied whole and then weighted in
  // place.
  if (glowMask >= 0) {
    if (const gui::TBitmap* own = skin.Masks[size_t(glowMask)].Bitmap)
      win::BitBlt(Bitmap->Canvas()->Handle(), 0, 0, Bitmap->Width(), Bitmap->Height(),
                  const_cast<gui::TBitmap*>(own)->Canvas()->Handle(), 0, 0, win::SRCCOPY);
    PremultiplyWithHoles(Bitmap.get());
  } else {
    const bool valid = MaskIndexValid(&skin, mask);
    // Over the form an opaque image keeps none of the alpha it is drawn over: it goes over
    // the key colour, whose holes end up clear.
    const bool keyed = valid && !ExtBorder && skin.Masks[size_t(mask)].MaskMode == 0;
    graphics::FillBitmapRect32(Bitmap.get(), whole, keyed ? 0x00FF00FF : 0);
    SetAlphaChannel(Bitmap.get(), whole, 0, false);
    if (valid) {
      DrawMaskState(Bitmap.get(), {0, 0}, State, graphics::MakeCacheInfo(Bitmap.get()), skin.Masks[size_t(mask)], 1);
      // The holes can be told apart only after the mask is drawn, and before the glyph below goes
      // on top.
      if (keyed) KeyToAlpha(Bitmap.get());
    }
  }
  if (TsTitleButton* title = TitleButtonOf(Provider, *Button); title && !title->Glyph()->Empty()) {
    gui::TBitmap* glyph = title->Glyph();
    const int pressed = State == 2 ? 1 : 0;
    const bool alpha = glyph->PixelFormat() == gui::pf32bit;
    // A 32-bit glyph is centred in the whole picture, others in the button's size. A 16 pixel
    // glyph in a width of 24 starts at 4, or at 5 when pressed, which gives the pushed look.
    const int x = ((alpha ? Bitmap->Width() : gui::RectWidth(Button->Rect)) - glyph->Width()) / 2 + pressed;
    const int y = ((alpha ? Bitmap->Height() : gui::RectHeight(Button->Rect)) - glyph->Height()) / 2 + pressed;
    DrawTitleGlyph(Bitmap.get(), glyph, x, y);
  }
}

void TacSBAnimation::CreateGlowWnd() {
  if (GlowWnd) return;
  GlowWnd = new gui::TForm(nullptr);
  GlowWnd->SetTag(OwnWindowTag);
  GlowWnd->SetVisible(false);
  GlowWnd->SetBorderStyle(gui::bsNone);
  const win::HWND wnd = GlowWnd->Handle();
  // WS_EX_TRANSPARENT lets the mouse through to the real button, WS_EX_NOACTIVATE leaves the form
  // active and WS_EX_TOOLWINDOW keeps the window off the taskbar.
  win::LONG ex = win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE |
                 win::WS_EX_TRANSPARENT;
  if (ExtBorder && (win::GetWindowLongA(ReferenceWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST))
    ex |= win::WS_EX_TOPMOST;
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE, ex);
}

void TacSBAnimation::ShowAlpha(int A) {
  if (!Bitmap) PaintFrame();
  if (!GlowWnd) CreateGlowWnd();
  if (!Bitmap || !GlowWnd || !graphics::UpdateLayeredWindowProc) return;
  gui::TRect r = GetScreenRect();
  // A picture made with its glow stays larger than the rectangle once glowing has ended. Growing
  // the rectangle by half the difference, 5 a side for 30 against 20, keeps the centre in place.
  if (gui::RectWidth(r) != Bitmap->Width()) {
    const int dx = (Bitmap->Width() - gui::RectWidth(r)) / 2, dy = (Bitmap->Height() - gui::RectHeight(r)) / 2;
    win::InflateRect(&r, dx, dy);
  }
  const win::HWND reference = ReferenceWnd();
  win::HWND after = win::HWND_TOPMOST;
  // Placing the fade behind the window that precedes the reference puts it directly above the
  // reference. With no such window the null handle equals HWND_TOP.
  if (!(win::GetWindowLongA(reference, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST))
    after = win::GetWindow(reference, win::GW_HWNDPREV);
  const win::HWND wnd = GlowWnd->Handle();
  GlowWnd->SetBounds(r.left, r.top, Bitmap->Width(), Bitmap->Height());
  win::SetWindowPos(wnd, after, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER |
                        win::SWP_NOSENDCHANGING);
  // UpdateLayeredWindow fails on a window without WS_EX_LAYERED, so the style goes on before the
  // call.
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE,
                      win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED | win::WS_EX_NOACTIVATE |
                          win::WS_EX_TRANSPARENT);
  const win::HDC screen = win::GetDC(nullptr);
  const win::SIZE size{Bitmap->Width(), Bitmap->Height()};
  const win::POINT origin{0, 0};
  const win::BLENDFUNCTION blend = BlendWith(A);
  graphics::UpdateLayeredWindowProc(wnd, screen, nullptr, &size, Bitmap->Canvas()->Handle(), &origin, gui::clNone,
                                    &blend, win::ULW_ALPHA);
  win::ReleaseDC(nullptr, screen);
  // Shown after the picture is handed over, so the window does not appear empty, and without
  // taking the activation.
  win::ShowWindow(wnd, win::SW_SHOWNOACTIVATE);
}

void TacSBAnimation::ChangeState(int S, bool AFadeIn) {
  if (S == State) return;
  State = S;
  if (S != 0) {
    // A press needs its own picture, and ShowAlpha would go on using the hot one.
    if (S == 2) FreePicture();
    Step = 1;
    FadeIn = AFadeIn;
    ShowAlpha(std::min(AlphaStep(), 255));
    // Step 1 is on screen already, so the timer goes on with the second.
    Step = 2;
  } else {
    FadeIn = false;
    --Step;
    ShowAlpha(std::min(AlphaStep(), 255));
  }
  // A single step has shown 255 at once and leaves nothing for the timer to raise.
  if (Steps > 1) SetEnabled(true);
}

void TacSBAnimation::AnimTimer(gui::TObject*) {
  if (FadeIn) {
    // Steps pictures, the last at Steps x the alpha step, then the full one.
    if (Step > Steps) {
      CheckMouseLeave();
      // Steps of -1 marks the finished fade-in: the full picture is shown once, and later ticks
      // just poll the cursor.
      if (Steps != -1) {
        Steps = -1;
        ShowAlpha(255);
      }
      return;
    }
    ShowAlpha(std::clamp(AlphaStep() * Step, 0, 255));
    ++Step;
    return;
  }
  if (Step <= 0) {
    // The object stays attached to its record; State -1 tells StartBtnAnimation that it can be
    // used again.
    State = -1;
    SetEnabled(false);
    FreePicture();
    return;
  }
  // A fade-out begins where the fade-in stood. After a finished one Step is 11, and 25 * 11 = 275
  // is clamped to 255.
  ShowAlpha(std::clamp(AlphaStep() * Step, 0, 255));
  --Step;
}

void TacSBAnimation::CheckMouseLeave() {
  if (!Button) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  win::RECT window{};
  win::GetWindowRect(ReferenceWnd(), &window);
  const gui::TRect& r = Button->Rect;
  const int x = p.x - window.left, y = p.y - window.top;
  if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return;
  // The timer stops before the message goes out. SendMessage returns after the handler has run, so
  // stopping later would also halt a fade-out begun there.
  SetEnabled(false);
  win::SendMessageA(OwnerWnd, win::WM_MOUSELEAVE, 0, 0);
}

void StartBtnAnimation(TacCaptionButton& Button, int State, int Steps, bool FadeIn, const TBtnFadeOwner& Owner) {
  TacSBAnimation* running = Button.Animation;
  if (running && running->State == -1) {
    // A finished fade-out left nothing on screen: the next change starts afresh.
    running->State = 0;
    running->Step = 0;
    running->Steps = Steps;
    running->ChangeState(State, true);
    return;
  }
  if (running) {
    // A fade-out leaves State alone, so the rectangle still fits the glowing picture. Step is kept
    // too, and the fade turns at its present strength.
    if (FadeIn) running->State = State;
    running->Steps = Steps;
    running->FadeIn = FadeIn;
    running->SetEnabled(true);
    if (State == 2) {
      // With one step this makes the alpha 255, so the pressed picture appears in full.
      running->Step = Steps;
      running->FreePicture();
      running->CreateGlowWnd();
      running->PaintFrame();
      // A press shows at once, not a step later.
      running->ShowAlpha(running->AlphaStep() * running->Step);
    }
    return;
  }
  if (!Owner.Wnd) return;
  auto* animation = new TacSBAnimation(Owner.Provider);
  animation->Provider = Owner.Provider;
  animation->ExtBorder = Owner.ExtBorder;
  animation->OwnerWnd = Owner.Wnd;
  animation->SkinData = Owner.SkinData;
  animation->SetEnabled(false);
  // Button, window, skin data and Steps must all be in place before ChangeState, which paints and
  // shows the first step at once.
  animation->Button = &Button;
  Button.Animation = animation;
  animation->Steps = Steps;
  animation->SetInterval(12);
  animation->ChangeState(State, true);
}

void StartBtnAnimation(TacCaptionButton& Button, int State, int Steps, bool FadeIn, TsSkinProvider* Provider) {
  TBtnFadeOwner owner;
  // Asking HandleAllocated first keeps Handle from creating the window. Without one the owner
  // stays empty: a running fade can still turn, but no new one is made.
  if (Provider && Provider->Form()->HandleAllocated())
    owner = {Provider->Form()->Handle(), Provider->SkinData(), Provider->FExtBorder, Provider};
  StartBtnAnimation(Button, State, Steps, FadeIn, owner);
}

void FreeBtnAnimation(TacCaptionButton& Button) { delete Button.Animation; }

}  // namespace skin
