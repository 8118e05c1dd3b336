#pragma once
// TIcon: an icon file (.ico) and the OS icon made from one of its images: of the images
// stored as bitmaps, the one closest to 32 x 32 pixels, and of those the deepest. It draws
// through its mask, or by per-pixel alpha when the image has any.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/graphics/Graphic.h"
#include "platform/win/Types.h"

namespace gui {

class TIcon : public TGraphic {
  QUORVEX_CLASS(TIcon, TGraphic)

public:
  TIcon() = default;
  ~TIcon() override;

  void Assign(const TPersistent* Source) override;
  // PNG-compressed images are passed over (decoding PNG is not this class's job); raises
  // EInvalidGraphic "Icon image is not valid" when no bitmap image is left or the file is
  // malformed. The icon is unchanged then.
  void LoadFromStream(TStream& Stream) override;
  // Only the pixels the stretch picks (drawn on any ground they give the whole icon's bytes
  // there), unless the image is stored with bit fields or its alpha lies only in pixels not
  // picked. A sampled icon keeps none of the file's bytes: it saves as its own one image.
  bool LoadSampled(TStream& Stream, TStretchSampling& Sampling) override;
  // An icon that would load sampled, of 1, 4, 8, 24 or 32 bits a pixel, is drawn into Target
  // from the file's pixels and mask without making the OS icon.
  TLoadedAs LoadSampledOnWhite(TStream& Stream, TStretchSampling& Sampling, TBitmap& Target) override;
  // The loaded file's bytes; an icon that came as a handle is written as one image.
  void SaveToStream(TStream& Stream) override;

  win::HICON Handle() const { return FHandle; }
  // Takes over the icon.
  void SetHandle(win::HICON Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Gives the icon to the caller, who destroys it; the TIcon is empty afterwards.
  win::HICON ReleaseHandle();

  bool GetEmpty() const override { return FHandle == nullptr; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  // An icon's size is its image's: EInvalidGraphicOperation "Cannot change the size of an icon".
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  // Sampled with Sampling; drawn into OnWhite where it can be (LoadSampledOnWhite).
  TLoadedAs Load(TStream& Stream, TStretchSampling* Sampling, TBitmap* OnWhite);
  void Replace(win::HICON handle, std::vector<uint8_t> data);

  win::HICON FHandle = nullptr;
  int FWidth = 0, FHeight = 0;
  std::vector<uint8_t> FData;
};

// A cursor from the bytes of a cursor file (its image closest to 32 x 32, with its hot spot);
// nullptr for bytes that are not one.
win::HCURSOR CreateCursorFromFile(std::span<const uint8_t> File);
// The cursor resource (RT_CURSOR) of that name in a resource module; nullptr when none is.
// The forms module installs it as the system's loader of module cursors.
win::HCURSOR LoadCursorResource(win::HINSTANCE Instance, const char* Name);

}  // namespace gui
