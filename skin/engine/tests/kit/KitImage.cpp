/*
 * Turns image descriptions into pixels and then into BMP, PNG or JPEG file bytes. Drawn images are
 * checked, rendered to RGBA and handed row by row to the encoder of their kind. An image that
 * carries its own bytes skips all of that.
 */
#include "skin/engine/tests/kit/KitImage.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingModule.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"

namespace skin::kit {

// The index is raised by one because 0 times the multiplier would be black; index 0 gives 5B D1 E9
// as red, green and blue.
TRgba FrameColor(int index) {
  // An odd multiplier permutes the 24-bit values, so no two indexes share a colour, and
  // neighbours land far apart, where people can tell them.
  const uint32_t v = (uint32_t(index) + 1) * 0x5BD1E9u & 0xFFFFFFu;
  return TRgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

namespace {

void CheckDrawable(const TImage& image) {
  if (image.Width <= 0 || image.Height <= 0) throw std::invalid_argument("image " + image.Name + " has no pixels");
  // Bits is not checked for a JPEG, which is encoded from 24-bit rows whatever it says.
  if (image.Kind != TFileKind::Jpeg && image.Bits != 24 && image.Bits != 32)
    throw std::invalid_argument("image " + image.Name + " must be 24 or 32 bits");
  for (const TStrip& strip : image.Strips) {
    if (strip.X < 0 || strip.Y < 0 || strip.X + strip.Width() > image.Width || strip.Y + strip.Height() > image.Height)
      throw std::invalid_argument("a strip of " + image.Name + " lies outside the image");
  }
}

// Adds the distances to the nearest side and to the nearest top or bottom edge, which cuts a
// triangle from each corner. With holes 2 that is (0,0), (1,0) and (0,1) and their mirror images;
// with 0 nothing is cut.
bool InCorner(int x, int y, int w, int h, int holes) {
  return std::min(x, w - 1 - x) + std::min(y, h - 1 - y) < holes;
}

// Row 0 holds the coloured frames side by side, and each row below is one grey layer spanning all
// frames. With frames 10 wide, x = 23 is column 3 of frame 2. Cut corners take the key colour in
// row 0 and grey 255 in the layers.
TRgba StripPixel(const TStrip& strip, int x, int y) {
  const int frame = x / strip.FrameWidth, row = y / strip.FrameHeight;
  const bool cut = InCorner(x % strip.FrameWidth, y % strip.FrameHeight, strip.FrameWidth, strip.FrameHeight, strip.Holes);
  if (row == 0) return cut ? KeyColor : strip.Frames[size_t(frame)];
  return LayerGrey(cut ? 255 : strip.Layers[size_t(row - 1)]);
}

// The pixels as 24- or 32-bit rows of B, G, R (, A), top row first, as the writers take them.
template <typename Row>
void ForEachRow(const TImage& image, int bits, Row&& row) {
  const std::vector<TRgba> pixels = Render(image);
  // One buffer serves all rows, so the callback must copy what it wants to keep. Rows carry no
  // padding.
  std::vector<uint8_t> bytes(size_t(image.Width) * size_t(bits / 8));
  for (int y = 0; y < image.Height; ++y) {
    uint8_t* out = bytes.data();
    for (int x = 0; x < image.Width; ++x) {
      const TRgba& p = pixels[size_t(y) * size_t(image.Width) + size_t(x)];
      *out++ = p.B;
      *out++ = p.G;
      *out++ = p.R;
      if (bits == 32) *out++ = p.A;
    }
    row(y, std::span<const uint8_t>(bytes));
  }
}

std::string StreamBytes(gui::TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

std::unique_ptr<gui::TBitmap> MakeBitmap(const TImage& image, int bits) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(bits == 32 ? gui::pf32bit : gui::pf24bit);
  bitmap->SetSize(image.Width, image.Height);
  ForEachRow(image, bits, [&](int y, std::span<const uint8_t> row) {
    // Going through ScanLine leaves row order and padding to the bitmap.
    std::copy(row.begin(), row.end(), static_cast<uint8_t*>(bitmap->ScanLine(y)));
  });
  return bitmap;
}

std::string EncodePng(const TImage& image) {
  const gui::TModule modules[] = {imaging::ImagingModule};
  gui::InitializeModules(modules);
  imaging::TImageData data;
  const auto format = image.Bits == 32 ? imaging::TDataFormat::A8R8G8B8 : imaging::TDataFormat::R8G8B8;
  if (!imaging::CreateImageData(image.Width, image.Height, format, data))
    throw std::invalid_argument("image " + image.Name + " is too big");
  const size_t stride = size_t(image.Width) * size_t(image.Bits / 8);
  ForEachRow(image, image.Bits, [&](int y, std::span<const uint8_t> row) {
    std::copy(row.begin(), row.end(), data.Bits + size_t(y) * stride);
  });
  gui::TMemoryStream stream;
  const bool written = imaging::WriteImageStream("png", stream, data);
  // Released before the result is tested, so a refused write frees the pixels too.
  imaging::ReleaseImageData(data);
  if (!written) throw std::runtime_error("the PNG writer refused " + image.Name);
  return StreamBytes(stream);
}

}  // namespace

std::vector<TRgba> Render(const TImage& image) {
  CheckDrawable(image);
  std::vector<TRgba> pixels(size_t(image.Width) * size_t(image.Height), image.Background);
  // Strips are painted in list order, so a later one covers an earlier one where they overlap.
  for (const TStrip& strip : image.Strips) {
    for (int y = 0; y < strip.Height(); ++y) {
      for (int x = 0; x < strip.Width(); ++x)
        pixels[size_t(strip.Y + y) * size_t(image.Width) + size_t(strip.X + x)] = StripPixel(strip, x, y);
    }
  }
  // These kinds store no alpha, so the rendered pixels are made opaque to match what the file can
  // hold.
  if (image.Kind == TFileKind::Jpeg || image.Bits == 24) {
    for (TRgba& p : pixels) p.A = 255;
  }
  return pixels;
}

std::string EncodeImage(const TImage& image) {
  // Ready-made bytes are returned before the check, so they need no valid size or depth.
  if (!image.Bytes.empty()) return image.Bytes;
  // Checked before any bitmap is created, so bad dimensions raise an exception instead of reaching
  // the encoders.
  CheckDrawable(image);
  gui::TMemoryStream stream;
  switch (image.Kind) {
    case TFileKind::Bmp:
      MakeBitmap(image, image.Bits)->SaveToStream(stream);
      break;
    case TFileKind::Png:
      return EncodePng(image);
    case TFileKind::Jpeg: {
      gui::TJPEGImage jpeg;
      jpeg.SetCompressionQuality(image.JpegQuality);
      const auto bitmap = MakeBitmap(image, 24);
      jpeg.Assign(bitmap.get());
      jpeg.Compress();
      jpeg.SaveToStream(stream);
      break;
    }
  }
  return StreamBytes(stream);
}

}  // namespace skin::kit
