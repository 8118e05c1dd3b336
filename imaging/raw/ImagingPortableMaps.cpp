// The five portable map classes and the writer they share.
#include "imaging/ImagingPortableMaps.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "platform/gui/rtl/Format.h"

namespace imaging {

namespace {

using F = TDataFormat;
using T = TTupleType;

// WriteFloats and WriteSamples both send their data through the one TCodecWriter built in
// SavePortableMap, which is given this text.
constexpr std::string_view SPortableMapWriteFailed = "Portable map data could not be written.";
constexpr size_t TextLineLength = 65;
constexpr size_t FlushSize = 65536;

// Grey and pixel maps keep 16 bits for float images, grey of more than a byte and other
// formats of more than four bytes.
bool NeedsWideSamples(const TDataFormatInfo& info) {
  // Grey is judged per channel, so A16Gray16 with 4 bytes over 2 channels is wide. Colour is
  // judged per pixel, so A8R8G8B8 with 4 bytes stays at 8 bits and A16R16G16B16 with 8 bytes does
  // not.
  return info.IsFloat || (info.IsGray ? info.BytesPerPixel / info.ChannelCount > 1 : info.BytesPerPixel > 4);
}

T TupleTypeOf(const TDataFormatInfo& info) {
  if (info.IsFloat) return info.ChannelCount > 1 ? T::RGBFP : T::GrayScaleFP;
  if (info.IsGray) return info.WithAlpha ? T::GrayScaleAlpha : T::GrayScale;
  return info.WithAlpha ? T::RGBAlpha : T::RGB;
}

// The arbitrary header wins over the tuple type. The default branch stands for plain colour, which
// holds because the grey and pixel map classes list no alpha formats for saving.
char MagicOf(T tupleType, bool binary, bool arbitraryHeader) {
  if (arbitraryHeader) return '7';
  switch (tupleType) {
    // Float maps have no text form, so the letter depends on the channel count alone and the
    // binary flag is ignored.
    case T::GrayScaleFP: return 'f';
    case T::RGBFP: return 'F';
    case T::GrayScale: return binary ? '5' : '2';
    default: return binary ? '6' : '3';
  }
}

// Magic '7' gets named fields closed by ENDHDR, the others bare numbers in a fixed order. A binary
// 8-bit colour image of 4 by 2 pixels starts with P6, 4, 2 and 255, each on its own line.
std::string HeaderText(const TImageData& image, T tupleType, int32_t depth, int32_t maxVal, char magic) {
  std::string text = std::string("P") + magic + "\n";
  if (magic == '7') {
    text += gui::Format("%s %d\n%s %d\n%s %d\n%s %d\n", {"WIDTH", image.Width, "HEIGHT", image.Height, "DEPTH", depth, "MAXVAL", maxVal});
    text += gui::Format("%s %s\n", {"TUPLTYPE", TupleTypeNames[size_t(tupleType)]});
    return text + "ENDHDR\n";
  }
  text += gui::Format("%d\n%d\n", {image.Width, image.Height});
  if (tupleType == T::GrayScale || tupleType == T::RGB) text += gui::Format("%d\n", {maxVal});
  else text += "-1\n";  // float samples, little-endian
  return text;
}

// Rows of float samples, the bottom row first: red, green and blue of a colour pixel.
void WriteFloats(TCodecWriter& writer, const TImageData& image, const TDataFormatInfo& info) {
  const int64_t rowBytes = int64_t(image.Width) * info.BytesPerPixel;
  // A four-channel pixel has 16 bytes, of which the first 12 are copied and the alpha is dropped.
  // This needs red, green and blue to come first in memory, as in A32B32G32R32F, the colour format
  // that TPFMFileFormat saves.
  const int64_t sampleBytes = info.ChannelCount > 1 ? 12 : 4;
  std::vector<uint8_t> row(size_t(image.Width * sampleBytes));
  for (int32_t y = image.Height - 1; y >= 0; --y) {
    const uint8_t* source = image.Bits + y * rowBytes;
    for (int32_t x = 0; x < image.Width; ++x)
      std::memcpy(&row[size_t(x * sampleBytes)], source + int64_t(x) * info.BytesPerPixel, size_t(sampleBytes));
    writer.Write(row.data(), int64_t(row.size()));
  }
}

// Integer samples in file order (grey then alpha; red, green, blue then alpha): bytes or
// big-endian words, or decimal text with a line break once a line passes 65 characters.
void WriteSamples(TCodecWriter& writer, const TImageData& image, const TDataFormatInfo& info, bool binary) {
  const int32_t channels = info.ChannelCount;
  const bool wide = info.BytesPerPixel / channels == 2;
  const bool color = channels >= 3;
  const auto* words = reinterpret_cast<const uint16_t*>(image.Bits);
  const auto sample = [&](int64_t pixel, int32_t c) -> uint32_t {
    // Colour pixels lie blue first in memory, so the first three channels are mirrored while grey
    // and alpha keep their place. In pixel 5 of a four-channel image red is sample 5 * 4 + 2 = 22
    // and alpha is sample 23.
    const int64_t at = pixel * channels + (color && c < 3 ? 2 - c : c);
    return wide ? words[at] : image.Bits[at];
  };
  std::string out;
  size_t line = 0;  // characters of the current text line
  const int64_t pixels = int64_t(image.Width) * image.Height;
  for (int64_t p = 0; p < pixels; ++p) {
    const size_t before = out.size();
    for (int32_t c = 0; c < channels; ++c) {
      const uint32_t value = sample(p, c);
      // The high byte goes first whatever the machine's order: 0x1234 is written as 0x12, 0x34.
      if (binary && wide) out.append({char(value >> 8), char(value)});
      else if (binary) out += char(value);
      else out.append(c > 0 ? " " : "").append(std::to_string(value));
    }
    if (!binary) {
      out += ' ';
      // Only whole pixels are counted, so a break never splits one. With grey values of 255 each
      // pixel adds 4 characters: 16 pixels make 64 and stay, the 17th makes 68 and ends the line.
      line += out.size() - before;
      if (line > TextLineLength) {
        out += '\n';
        line = 0;
      }
    }
    // Flushing happens between pixels and leaves the line count alone. Since "before" is taken
    // anew for each pixel, clearing the buffer does not disturb the line lengths.
    if (out.size() >= FlushSize) {
      writer.Write(out);
      out.clear();
    }
  }
  writer.Write(out);
}

}  // namespace

// ---- TPortableMapFileFormat --------------------------------------------------------------

TPortableMapFileFormat::TPortableMapFileFormat() {
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
}

// Writes the single image at Index as header plus samples. The four saving classes differ only in
// the two flags they pass and in their save formats.
bool TPortableMapFileFormat::SavePortableMap(TImagingHandle handle, TDynImageDataArray& images, int32_t Index,
                                             bool binary, bool arbitraryHeader) {
  GetCurrentIO(FIO);
  TSavableImage savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  // From here on the size and format are those of the savable image, which may differ from the
  // caller's.
  const TImageData& image = savable.Image;
  const TDataFormatInfo& info = FormatInfoOf(image.Format);
  const T tupleType = TupleTypeOf(info);
  const int32_t bits = info.BytesPerPixel / info.ChannelCount * 8;
  const char magic = MagicOf(tupleType, binary, arbitraryHeader);
  TCodecWriter writer(FIO, handle, SPortableMapWriteFailed);
  // The largest sample value is 255 for 8 bits and 65535 for 16. The cap at 16 keeps 32-bit floats
  // within int32_t; their header writes -1 in its place.
  writer.Write(HeaderText(image, tupleType, info.ChannelCount, int32_t((int64_t(1) << std::min(bits, 16)) - 1), magic));
  if (info.IsFloat) WriteFloats(writer, image, info);
  else WriteSamples(writer, image, info, binary);
  return true;
}

// ---- The registered classes --------------------------------------------------------------

TPBMFileFormat::TPBMFileFormat() {
  FName = "Portable Bit Map";
  FCanSave = false;
  // The first digit marks the text form and the second the binary form, as in the grey and pixel
  // maps.
  FIdNumbers[0] = '1';
  FIdNumbers[1] = '4';
  ParseMasks("*.pbm");
}

TPGMFileFormat::TPGMFileFormat() {
  FName = "Portable Gray Map";
  FIdNumbers[0] = '2';
  FIdNumbers[1] = '5';
  FSaveFormats = {F::Gray8, F::Gray16};
  ParseMasks("*.pgm");
  BindOption(PGMSaveBinaryOption, &FSaveBinary);
}

bool TPGMFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  return SavePortableMap(handle, images, Index, FSaveBinary != 0, false);
}

void TPGMFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  // Colour input turns grey here: R8G8B8 becomes Gray8, while R32F and A16R16G16B16 become Gray16.
  ChangeImageFormat(image, NeedsWideSamples(info) ? F::Gray16 : F::Gray8);
}

TPPMFileFormat::TPPMFileFormat() {
  FName = "Portable Pixel Map";
  FIdNumbers[0] = '3';
  FIdNumbers[1] = '6';
  FSaveFormats = {F::R8G8B8, F::R16G16B16};
  ParseMasks("*.ppm");
  BindOption(PPMSaveBinaryOption, &FSaveBinary);
}

bool TPPMFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  return SavePortableMap(handle, images, Index, FSaveBinary != 0, false);
}

void TPPMFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  ChangeImageFormat(image, NeedsWideSamples(info) ? F::R16G16B16 : F::R8G8B8);
}

TPAMFileFormat::TPAMFileFormat() {
  FName = "Portable Arbitrary Map";
  // This map has a single magic character, so both entries are the same.
  FIdNumbers[0] = '7';
  FIdNumbers[1] = '7';
  FSaveFormats = {F::Gray8, F::A8Gray8, F::Gray16, F::A16Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16};
  ParseMasks("*.pam");
}

bool TPAMFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  return SavePortableMap(handle, images, Index, true, true);
}

void TPAMFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  const bool alpha = info.WithAlpha;
  F target;
  // Float input always ends as 16-bit colour, even with one channel, because no float format is
  // among the save formats.
  if (info.IsFloat) target = alpha ? F::A16R16G16B16 : F::R16G16B16;
  else if (info.IsGray) target = alpha ? F::A16Gray16 : F::Gray16;
  else if (info.BytesPerPixel <= 4) target = alpha ? F::A8R8G8B8 : F::R8G8B8;
  else target = alpha ? F::A16R16G16B16 : F::R16G16B16;
  ChangeImageFormat(image, target);
}

TPFMFileFormat::TPFMFileFormat() {
  FName = "Portable Float Map";
  // 'F' is colour and 'f' is grey, matching MagicOf, so here the pair does not tell text from
  // binary.
  FIdNumbers[0] = 'F';
  FIdNumbers[1] = 'f';
  FSaveFormats = {F::R32F, F::A32B32G32R32F};
  ParseMasks("*.pfm");
}

bool TPFMFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  return SavePortableMap(handle, images, Index, true, false);
}

void TPFMFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  // An indexed image has one channel but its palette holds colours, so it must go to the colour
  // format. Gray8 becomes R32F; A8Gray8, with two channels, becomes colour too.
  ChangeImageFormat(image, info.ChannelCount > 1 || info.IsIndexed ? F::A32B32G32R32F : F::R32F);
}

}  // namespace imaging
