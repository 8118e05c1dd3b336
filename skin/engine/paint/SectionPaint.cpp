/*
 * Turns a section's properties into a TLook and paints it over a background. Compose decides how
 * much of the background shows and has PaintLayers put texture, gradient and colour either
 * straight into the target or into a temporary bitmap that is blended in afterwards. The public
 * painters resolve the manager and section, limit the state and shift the background into the
 * target's coordinates before they call Compose. Corner images and the border image follow, in
 * that order, since each is laid over what is already there.
 */
#include "skin/engine/paint/SectionPaint.h"

#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "graphics/Gradients.h"
#include "graphics/PNGDraw.h"
#include "graphics/RectRoutines.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TexturePaint.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/TextureTiles.h"

namespace skin {

using graphics::TCacheInfo;

namespace {

// What the layers of one state of a section paint.
struct TLook {
  gui::TColor Color = 0;
  // Percentages. Transparency is the background's part: at 0 or less the layers stand alone, at
  // 100 or more only the background is left. What ImagePercent and GradientPercent leave short of
  // 100 goes to Color.
  int Transparency = 0, ImagePercent = 0, GradientPercent = 0;
  const graphics::TsGradArray* Gradient = nullptr;
  int TextureMask = -1;  // a mask of the skin, or
  int Pattern = -1;      // a background picture of the skin
};

// The top byte is masked off, so the key colour is recognised whatever its alpha byte holds.
bool IsKey(gui::TColor Color) { return (uint32_t(Color) & 0xFFFFFF) == 0xFF00FF; }
bool IsReady(const TCacheInfo& Bg) { return Bg.Ready && Bg.Bmp; }

// The background seen from a bitmap whose origin lies at (Dx, Dy) in the old one's terms.
TCacheInfo Shifted(TCacheInfo Bg, int Dx, int Dy) {
  // Bg is a copy, so the caller's cache info keeps its offsets. With X = 5 and Dx = 10, pixel 0 of
  // the new bitmap reads background column 15, as pixel 10 of the old one did.
  Bg.X += Dx;
  Bg.Y += Dy;
  return Bg;
}

// R receives the background beneath it: copied from a ready bitmap (unless that is the target
// itself, which then already holds it), else filled with the fill colour.
void CopyBackground(gui::TBitmap* Target, const gui::TRect& R, const TCacheInfo& Bg) {
  if (!IsReady(Bg)) {
    graphics::FillBitmapRect32(Target, R, uint32_t(Bg.FillColor));
  } else if (Bg.Bmp != Target) {
    win::BitBlt(Target->Canvas()->Handle(), R.left, R.top, gui::RectWidth(R), gui::RectHeight(R),
                Bg.Bmp->Canvas()->Handle(), R.left + Bg.X, R.top + Bg.Y, win::SRCCOPY);
  }
}

void FillColor(gui::TBitmap* Target, const gui::TRect& R, gui::TColor Color) {
  graphics::FillBitmapRect32(Target, R, uint32_t(Color));
}

// The gradient into Q, or Q filled with the colour when the section has no gradient steps.
void PaintGradient(gui::TBitmap* Target, const gui::TRect& Q, const TLook& Look) {
  if (Look.Gradient && !Look.Gradient->empty()) graphics::PaintGradientRect(Target, Q, *Look.Gradient, 0);
  else FillColor(Target, Q, Look.Color);
}

// Texture, gradient and colour of the section straight into Q of Target; Bg is seen from
// Target's origin.
void PaintLayers(const TsSkinArrays& Skin, gui::TBitmap* Target, const gui::TRect& Q, const TLook& Look,
                 const TCacheInfo& Bg, bool GradientOverTexture) {
  const int I = Look.ImagePercent, G = Look.GradientPercent;
  const graphics::TsMaskData* texture = MaskIndexValid(&Skin, Look.TextureMask) ? &Skin.Masks[Look.TextureMask] : nullptr;
  // The one-step path blends gradient and texture directly, without a temporary bitmap. It is
  // taken only when the two shares fill exactly 100 and neither is zero, so no part is left for
  // the flat colour. An image share of 30 is passed on as 30 * 255 / 100 = 76.
  if (GradientOverTexture && texture && I + G == 100 && G >= 1 && G <= 99 && texture->Options == 0 && Look.Gradient &&
      !Look.Gradient->empty() && (*Look.Gradient)[0].Mode < 2) {
    graphics::PaintGradientOverTexture(Target, Q, *Look.Gradient, MaskSourceBitmap(*texture), texture->SourceRect,
                                       uint8_t(I * 255 / 100));
    return;
  }
  bool textured = false;
  if (I > 0) {
    // The part of Q that still needs the flat colour; a right edge of -1 means none. With neither
    // pattern nor texture it stays Q, and all of it is filled.
    gui::TRect left = Q;
    if (Look.Pattern >= 0 && Look.Pattern < int(Skin.Patterns.size()) && Skin.Patterns[Look.Pattern].Image) {
      graphics::TileGraphic(Target->Canvas(), Q, Skin.Patterns[Look.Pattern].Image.get());
      left = gui::Rect(-1, -1, -1, -1);
      textured = true;
    } else if (texture) {
      if (texture->MaskMode != 0) PaintTextureToBitmap(Target, left, Bg, texture->Options, *texture);
      else graphics::PaintTextureToCanvas(Target->Canvas(), left, nullptr, *texture, uint8_t(texture->Options));
      textured = true;
    }
    if (left.right != -1) FillColor(Target, left, Look.Color);
  }
  if (G > 0) {
    // Over a texture the gradient needs a bitmap of its own to be blended by the image share. If
    // no texture was found, it simply covers the flat colour just painted, even with ImagePercent
    // above 0.
    if (textured) {
      auto gradient = graphics::MakeBitmap32(gui::RectWidth(Q), gui::RectHeight(Q));
      PaintGradient(gradient.get(), gui::Rect(0, 0, gradient->Width(), gradient->Height()), Look);
      graphics::BlendRectAt(Target, gradient.get(), uint8_t(graphics::ClampByte(I * 255 / 100)),
                            gui::Rect(0, 0, gradient->Width(), gradient->Height()), gui::Point(Q.left, Q.top));
    } else {
      PaintGradient(Target, Q, Look);
    }
  }
  // The share missing from 100 comes from the flat colour: with 40 for the image and 30 for the
  // gradient, the pixels keep 70 percent and take 30 from Color. BlendColorOverRect includes the
  // right column and bottom row, hence the - 1 on both edges. At 100 or more no colour is mixed
  // in.
  const int S = G + I;
  if (S >= 1 && S <= 99) BlendColorOverRect(Target, gui::Rect(Q.left, Q.top, Q.right - 1, Q.bottom - 1), S, Look.Color);
  else if (S <= 0) FillColor(Target, Q, Look.Color);
}

// How the layers come together with the background beneath R. Bg is seen from Target's origin.
// ByIndexes is the variant of the scroll-bar parts: a not-ready background never mixes in,
// and there is no one-step gradient over a texture.
void Compose(const TsSkinArrays& Skin, gui::TBitmap* Target, const gui::TRect& R, const TLook& Look,
             const TCacheInfo& Bg, bool ByIndexes) {
  const int T = Look.Transparency;
  // Unknown means there is neither a bitmap nor a real fill colour. Mixing with the key colour
  // would tint the section, so the cases below avoid it.
  const bool ready = IsReady(Bg), unknown = !ready && IsKey(Bg.FillColor);
  if (T >= 100) {
    // Nothing of the section shows; a background nobody knows gives the section's colour.
    if (unknown) FillColor(Target, R, Look.Color);
    else CopyBackground(Target, R, Bg);
    return;
  }
  if (T <= 0 || unknown || (ByIndexes && !ready)) {
    PaintLayers(Skin, Target, R, Look, Bg, !ByIndexes);
    return;
  }
  // Layers that vary from pixel to pixel, or a background bitmap, need a real blend. The layers
  // are painted apart first, then the background is laid into the target, and only then are they
  // blended over it; a Transparency of 40 is passed as 40 * 255 / 100 = 102.
  if (ready || Look.GradientPercent + Look.ImagePercent != 0) {
    const int w = gui::RectWidth(R), h = gui::RectHeight(R);
    auto layers = graphics::MakeBitmap32(w, h);
    // The temporary bitmap starts at R's top-left, so the background is shifted by that much to
    // stay aligned for textures that look through to it.
    PaintLayers(Skin, layers.get(), gui::Rect(0, 0, w, h), Look, Shifted(Bg, R.left, R.top), !ByIndexes);
    CopyBackground(Target, R, Bg);
    graphics::BlendRectAt(Target, layers.get(), uint8_t(graphics::ClampByte(T * 255 / 100)), gui::Rect(0, 0, w, h),
                          gui::Point(R.left, R.top));
    return;
  }
  // Only a known fill colour and a flat section colour are left here, so one mixed colour gives
  // the result without a temporary bitmap.
  FillColor(Target, R, graphics::MixColors(Bg.FillColor, Look.Color, T / 100.0));
}

TLook SectionLook(const TsGeneralData& Section, int State) {
  // There are just two property sets, so states 2 and up share the hot one with state 1.
  const TsGenState& p = Section.Props[State > 0 ? 1 : 0];
  TLook look;
  look.Color = p.Color;
  look.Transparency = p.Transparency;
  // At exactly 100 nothing of the section shows, so both shares stay 0 and callers skip the
  // texture lookup.
  if (look.Transparency != 100) {
    look.ImagePercent = p.ImagePercent;
    look.GradientPercent = p.GradientPercent;
  }
  // Borrowed from the section, which must outlive the look.
  look.Gradient = p.Gradient.get();
  return look;
}

// Right and bottom are exclusive, so they may equal the bitmap's width and height. Empty and
// inverted rectangles fail the test.
bool RectInside(gui::TBitmap* Target, const gui::TRect& R) {
  return R.left >= 0 && R.top >= 0 && R.right <= Target->Width() && R.bottom <= Target->Height() &&
         R.right > R.left && R.bottom > R.top;
}

}  // namespace

TsSkinManager* PaintManager(TsSkinManager* Manager) { return Manager ? Manager : DefaultManager; }

const TsGeneralData* SectionOf(TsSkinManager* Manager, int SectionIndex) {
  Manager = PaintManager(Manager);
  // The result points into the skin's own Sections, so it must not be kept across a change to
  // them.
  return Manager && SectionIndexValid(&Manager->Skin(), SectionIndex) ? &Manager->Skin().Sections[SectionIndex]
                                                                       : nullptr;
}

int LimitSectionState(const TsGeneralData& Section, int State) {
  // StateCount - 1 would overflow for the smallest int; a section without states has state 0.
  return Section.StateCount < 1 ? 0 : std::clamp(State, 0, Section.StateCount - 1);
}

void PaintSectionBackground(int SectionIndex, std::string_view SectionName, const TCacheInfo& Background,
                            gui::TColor ColorOverride, int HotTextureIndex, int TextureIndex, TsSkinManager* Manager,
                            gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State) {
  Manager = PaintManager(Manager);
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  // A section is found only through a manager, so past this test Manager cannot be nil and is used
  // without another check. Unlike PaintSectionItem, this does not require R to lie inside the
  // target.
  if (!section || !Target || gui::RectWidth(R) <= 0 || gui::RectHeight(R) <= 0) return;
  const TsSkinArrays& skin = Manager->Skin();
  State = LimitSectionState(*section, State);
  const bool hot = State > 0;
  TLook look;
  if (ColorOverride == SectionOwnColor) {
    look = SectionLook(*section, State);
    if (look.ImagePercent > 0) {
      const std::string_view name = hot ? "HOTPATTERN" : "PATTERN";
      const int given = hot ? HotTextureIndex : TextureIndex;
      // Only -1 asks for a lookup by name. A given index that is invalid is not replaced by that
      // mask lookup, but goes on to the pattern search below.
      if (given == -1) {
        look.TextureMask = MaskIndexOf(&skin, SectionIndex, SectionName, name);
      } else if (MaskIndexValid(&skin, given)) {
        // A layered texture of draw mode 10 is tiled over the finished background below;
        // painting it in the layers as well would double its weight.
        const graphics::TsMaskData& mask = skin.Masks[given];
        if (mask.MaskMode == 0 || hot || mask.Options != 10) look.TextureMask = given;
      }
      // Background pictures are the second choice after masks. A draw mode 10 texture held back
      // above also gets here, as TextureMask is still -1 then.
      if (!MaskIndexValid(&skin, look.TextureMask)) look.Pattern = PatternIndexOf(&skin, SectionIndex, SectionName, name);
    }
    if (look.GradientPercent == 0) look.Gradient = nullptr;
  } else {
    // The other fields keep their defaults: with no transparency and both shares 0, PaintLayers
    // ends in a plain fill with this colour.
    look.Color = ColorOverride;
  }
  // Position belongs to R's top-left, while painters count from the target's origin. With R.left =
  // 10 and Position.x = 100 the shift is 90, so target column 10 reads column 100 plus the cache's
  // own X.
  const TCacheInfo bg = Shifted(Background, Position.x - R.left, Position.y - R.top);
  Compose(skin, Target, R, look, bg, false);

  const int overlay = TextureIndex != -1 ? TextureIndex : HotTextureIndex;
  if (!hot && MaskIndexValid(&skin, overlay) && skin.Masks[overlay].MaskMode > 0 && skin.Masks[overlay].Options == 10) {
    gui::TRect area = R;
    PaintTextureToBitmap(Target, area, bg, 10, skin.Masks[overlay]);
  }
}

void DrawSectionCorners(const TsSkinArrays& Skin, const TsGeneralData& Section, gui::TBitmap* Target,
                        const gui::TRect& R, int State) {
  // Hole pixels of the corner images keep what is painted beneath them.
  const TCacheInfo self = graphics::MakeCacheInfo(Target, 0, 0);
  // The order matters: bit 0 of the index selects the right side and bit 1 the bottom. Index 1 is
  // top right, so with R.right = 200 and an image 12 wide it starts at x = 188, against R's edge.
  const int corners[] = {Section.ImgTopLeft, Section.ImgTopRight, Section.ImgBottomLeft, Section.ImgBottomRight};
  for (int i = 0; i < 4; ++i) {
    if (!MaskIndexValid(&Skin, corners[i])) continue;
    const graphics::TsMaskData& mask = Skin.Masks[corners[i]];
    const int x = i % 2 ? R.right - MaskImageWidth(mask) : R.left;
    const int y = i / 2 ? R.bottom - MaskImageHeight(mask) : R.top;
    DrawMaskState(Target, gui::Point(x, y), State, self, mask, 1);
  }
}

void PaintSectionItem(int SectionIndex, std::string_view SectionName, const TCacheInfo& Background,
                      int HotTextureIndex, int TextureIndex, TsSkinManager* Manager, gui::TBitmap* Target,
                      const gui::TPoint& Position, const gui::TRect& R, int State) {
  Manager = PaintManager(Manager);
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  // R is tested before anything is painted, so a rectangle reaching outside the target gives no
  // partial result.
  if (!section || !Target || !RectInside(Target, R)) return;
  // Limited here as well as in PaintSectionBackground, because the corners and the border below
  // must show the same state as the background.
  State = LimitSectionState(*section, State);
  PaintSectionBackground(SectionIndex, SectionName, Background, SectionOwnColor, HotTextureIndex, TextureIndex,
                         Manager, Target, Position, R, State);
  const TsSkinArrays& skin = Manager->Skin();
  DrawSectionCorners(skin, *section, Target, R, State);
  // Background still has the caller's offsets, since PaintSectionBackground shifted only its own
  // copy; the border therefore needs the same shift again.
  if (MaskIndexValid(&skin, section->BordersMaskIndex))
    DrawSkinMask(Target, R, Shifted(Background, Position.x - R.left, Position.y - R.top),
                 skin.Masks[section->BordersMaskIndex], State, true);
}

void PaintSectionToDC(int SectionIndex, std::string_view SectionName, const TCacheInfo& Background,
                      TsSkinManager* Manager, win::HDC DC, const gui::TPoint& Position, const gui::TRect& R,
                      int State) {
  Manager = PaintManager(Manager);
  if (!SectionOf(Manager, SectionIndex) || !DC || R.left < 0 || R.top < 0 || gui::RectWidth(R) < 1 ||
      gui::RectHeight(R) < 1)
    return;
  const int saved = win::SaveDC(DC);
  // R gives only the size here and the destination of the final copy. The item is painted at (0,
  // 0), and Position still names the background place of that corner.
  auto image = graphics::MakeBitmap32(gui::RectWidth(R), gui::RectHeight(R));
  PaintSectionItem(SectionIndex, SectionName, Background, -1, -1, Manager, image.get(), Position,
                   gui::Rect(0, 0, image->Width(), image->Height()), State);
  win::BitBlt(DC, R.left, R.top, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  win::RestoreDC(DC, saved);
}

int PaintSectionOverDC(gui::TBitmap* Target, std::string_view SectionName, std::string_view FallbackName, win::HDC DC,
                       gui::TColor FillColor, const gui::TRect& R, TsSkinManager* Manager, int State) {
  Manager = PaintManager(Manager);
  const TsSkinArrays* skin = Manager ? &Manager->Skin() : nullptr;
  int index = SectionIndexOf(skin, SectionName);
  std::string_view name = SectionName;
  if (!SectionIndexValid(skin, index)) {
    index = SectionIndexOf(skin, FallbackName);
    // The name must follow the index, because the texture lookups further down take both.
    name = FallbackName;
  }
  if (!SectionIndexValid(skin, index) || !Target) return index;
  TCacheInfo bg = graphics::EmptyCacheInfo;
  if (DC) {
    // The copy of DC goes into Target, which then serves as its own background. CopyBackground
    // recognises that case and copies nothing, so the pixels must be in place before the section
    // is painted.
    win::BitBlt(Target->Canvas()->Handle(), 0, 0, Target->Width(), Target->Height(), DC, R.left, R.top, win::SRCCOPY);
    bg = graphics::MakeCacheInfo(Target, 0, 0);
  } else {
    // Position is (0, 0) below, so zero offsets make background and target coordinates the same.
    bg.X = bg.Y = 0;
  }
  // Set in both cases, but CopyBackground uses it only when there is no ready bitmap. Without a
  // DC, passing the key colour means the background is unknown and the section is painted without
  // mixing.
  bg.FillColor = FillColor;
  PaintSectionItem(index, name, bg, -1, -1, Manager, Target, gui::Point(0, 0),
                   gui::Rect(0, 0, Target->Width(), Target->Height()), State);
  return index;
}

// The section name goes unused because no texture is looked up by name here.
void PaintSectionWithMask(int SectionIndex, int BorderMaskIndex, int TextureIndex, TsSkinManager* Manager,
                          gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State,
                          const TCacheInfo& Background, std::string_view, int HotTextureIndex) {
  Manager = PaintManager(Manager);
  const TsGeneralData* section = SectionOf(Manager, SectionIndex);
  if (!section || !Target || !RectInside(Target, R)) return;
  const TsSkinArrays& skin = Manager->Skin();
  State = LimitSectionState(*section, State);
  TLook look = SectionLook(*section, State);
  // An invalid index is not replaced: PaintLayers then finds no texture, and the image share is
  // filled with the section's colour.
  look.TextureMask = State > 0 ? HotTextureIndex : TextureIndex;
  const TCacheInfo bg = Shifted(Background, Position.x - R.left, Position.y - R.top);
  // With true, a background without a ready bitmap is ignored and the layers are painted opaque,
  // except at a Transparency of 100 or more, which is decided earlier in Compose.
  Compose(skin, Target, R, look, bg, true);
  if (MaskIndexValid(&skin, BorderMaskIndex)) DrawSkinMask(Target, R, bg, skin.Masks[BorderMaskIndex], State, true);
}

}  // namespace skin
