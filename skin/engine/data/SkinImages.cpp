#include "skin/engine/data/SkinImages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/Fast32.h"
#include "graphics/PNGDraw.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/DibReader.h"
#include "platform/gui/graphics/JpegLibrary.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/data/MaskValues.h"

namespace skin {

namespace {

bool IsJpegName(std::string_view Value) { return ContainsCapitals(Value, ".JPG") || ContainsCapitals(Value, ".JPEG"); }

// The bitmap made 32-bit, then Pass applied to every pixel when it has at least MinSide rows
// and columns. A 24-bit image (as BMP, PNG and JPEG pictures mostly are) is converted and
// passed in one walk over its pixels, with the alpha 0 the format change gives: skin images
// are large, and a second walk over the new pixels would cost as much as the conversion.
template <class TPass>
void To32Bit(gui::TBitmap& Bmp, int MinSide, TPass Pass) {
  const int width = Bmp.Width(), height = Bmp.Height();
  const bool passed = width >= MinSide && height >= MinSide;
  if (Bmp.PixelFormat() == gui::pf24bit && !Bmp.Empty()) {
    gui::TDibImage image(width, height, gui::pf32bit);
    for (int y = 0; y < height; ++y) {
      const auto* from = static_cast<const uint8_t*>(Bmp.ScanLine(y));
      auto* to = reinterpret_cast<uint32_t*>(image.ScanLine(y));
      const auto put = [&](int x, uint32_t pixel) { to[x] = passed ? Pass(pixel) : pixel; };
      int x = 0;
      // Four pixels from three words at a time, not byte by byte.
      for (; x + 4 <= width; x += 4, from += 12) {
        uint32_t w[3];
        std::memcpy(w, from, sizeof w);
        put(x, w[0] & 0xFFFFFFu);
        put(x + 1, w[0] >> 24 | (w[1] & 0xFFFFu) << 8);
        put(x + 2, w[1] >> 16 | (w[2] & 0xFFu) << 16);
        put(x + 3, w[2] >> 8);
      }
      for (; x < width; ++x, from += 3) put(x, uint32_t(from[0]) | uint32_t(from[1]) << 8 | uint32_t(from[2]) << 16);
    }
    Bmp.AdoptImage(std::move(image));
    return;
  }
  Bmp.SetPixelFormat(gui::pf32bit);
  graphics::TPixelRows rows;
  if (!passed || !rows.Bind(&Bmp)) return;
  // Word by word, without a call or a branch per pixel, in blocks the compiler can vectorise.
  constexpr int block = 8;
  const int blocked = rows.Width - rows.Width % block;
  for (int y = 0; y < rows.Height; ++y) {
    uint32_t* row = rows.Row(y);
    for (int x = 0; x < blocked; x += block)
      for (int i = 0; i < block; ++i) row[x + i] = Pass(row[x + i]);
    for (int x = blocked; x < rows.Width; ++x) row[x] = Pass(row[x]);
  }
}

// Opaque everywhere but on the key colour, which becomes fully transparent. A 32-bit image
// keeps its alpha, except that its key-colour pixels get alpha 0 too: the painters know a hole
// by the whole pixel, and a file may store the key colour opaque.
void MakeOpaque32(gui::TBitmap& Bmp) {
  const bool keepAlpha = Bmp.PixelFormat() == gui::pf32bit;
  const uint32_t kept = keepAlpha ? 0xFF000000u : 0u, opaque = keepAlpha ? 0u : 0xFF000000u;
  To32Bit(Bmp, 1, [kept, opaque](uint32_t pixel) {
    const uint32_t rgb = pixel & 0x00FFFFFFu;
    const uint32_t hole = 0u - uint32_t(rgb == graphics::KeyPixel);  // all bits set on the key
    return rgb | (((pixel & kept) | opaque) & ~hole);
  });
}

// A decoded PNG picture as the painters take it: 32-bit, with fully transparent white pixels
// zeroed (as graphics::ZeroTransparentWhite does, for pictures of 2 x 2 pixels or more).
void MakePng32(gui::TBitmap& Bmp) {
  To32Bit(Bmp, 2, [](uint32_t pixel) { return pixel == 0x00FFFFFFu ? 0u : pixel; });
}

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t LittleEndian32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// What decoding a picture will cost, read from its header before it is decoded.
struct TDeclared {
  int64_t Pixels = 0;  // of the picture made
  // Bytes the decoder holds besides: kept with the picture (a JPEG picture's copy of its
  // file), and only while it decodes (the whole-picture coefficients of a JPEG in several
  // scans, 2 bytes a sample of every component; a BMP decoder's own picture).
  int64_t Kept = 0, WhileDecoding = 0;
};

// A JPEG picture's frame, read by the library's own header reader (it passes over stray
// bytes and markers as the decoder will); no pixels when it finds no frame.
TDeclared JpegDeclared(std::string_view Bytes) {
  auto session = std::make_unique<gui::jpeg::DecodeSession>();
  TDeclared declared{0, int64_t(Bytes.size()), 0};
  if (gui::jpeg::StartDecoding(session.get(), reinterpret_cast<const unsigned char*>(Bytes.data()),
                               static_cast<unsigned long>(Bytes.size()), size_t(16) << 20)) {
    declared.Pixels = int64_t(session->cinfo.image_width) * session->cinfo.image_height;
    declared.WhileDecoding = gui::jpeg::WholeCoefficientBytes(session->cinfo);
  }
  gui::jpeg::EndDecoding(session.get());
  return declared;
}

// A decoder's own picture in its bits a pixel, rows 4-byte aligned, held while the 32-bit one
// is made from it; none for 32 bits (made 32-bit in place), and a depth that is no depth
// counts 32 bits.
int64_t HeldPicture(int64_t Width, int64_t Height, int Bits) {
  // A picture past the pixel bound is refused for its pixels (sides up to 2^31 keep this in range).
  if (Bits == 32 || Width * Height > MaxSkinPixels) return 0;
  if (Bits <= 0 || Bits > 32) Bits = 32;
  return (Width * Bits + 31) / 32 * 4 * Height;
}

// A PNG picture's header. Besides the 32-bit picture its decoder holds a picture in the bits
// its colour type gives (palette and grey of their depth, 2 bits as 4; RGB 24 bits), two rows
// of filtered samples (up to 8 bytes a pixel each: a wide picture's rows outweigh it) and a
// chunk buffer (at most the file).
TDeclared PngDeclared(std::string_view Bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(Bytes.data());
  // Sides past what the field may hold count as its largest.
  const int64_t width = std::min<int64_t>(BigEndian32(b + 16), INT32_MAX),
                height = std::min<int64_t>(BigEndian32(b + 20), INT32_MAX);
  const int depth = b[24], colorType = b[25];
  int bits = 32, channels = 4;  // what no valid header exceeds
  switch (colorType) {
    case 0:
    case 3: bits = depth == 2 ? 4 : std::min(depth, 8), channels = 1; break;
    case 2: bits = 24, channels = 3; break;
    case 4: bits = 8, channels = 2; break;
  }
  const int sampleBits = depth >= 1 && depth <= 16 ? depth : 16;
  const int64_t rowBytes = (width * channels * sampleBits + 7) / 8 + 1;
  return {width * height, 0, HeldPicture(width, height, bits) + 2 * rowBytes + int64_t(Bytes.size())};
}

// The bits a pixel of the picture a BMP decoder makes, read by its own header reader: bit
// fields of a layout of their own are converted to 24 or 32 bits. FileBits when the header is
// not read (the decoder then says what is wrong).
int BmpDecodedBits(std::string_view Bytes, int FileBits) {
  try {
    const std::span<const uint8_t> info(reinterpret_cast<const uint8_t*>(Bytes.data()) + 14, Bytes.size() - 14);
    return gui::BitsPerPixel(gui::dib::ReadHeader(info, "").format);
  } catch (const gui::Exception&) {
    return FileBits;
  }
}

// What a PNG, BMP or JPEG picture declares in its header; no pixels when the header is not
// one of those or is cut short (the decoder then says what is wrong).
TDeclared Declared(std::string_view Bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t n = Bytes.size();
  if (n >= 26 && Bytes.starts_with("\x89PNG") && Bytes.substr(12, 4) == "IHDR") return PngDeclared(Bytes);
  if (n >= 26 && Bytes.starts_with("BM")) {
    if (LittleEndian32(b + 14) == 12) {
      const int64_t width = b[18] | b[19] << 8, height = b[20] | b[21] << 8;
      return {width * height, 0, HeldPicture(width, height, b[24] | b[25] << 8)};
    }
    const auto width = int64_t(int32_t(LittleEndian32(b + 18))), height = int64_t(int32_t(LittleEndian32(b + 22)));
    const int64_t w = width < 0 ? -width : width, h = height < 0 ? -height : height;
    return {w * h, 0, n >= 30 ? HeldPicture(w, h, BmpDecodedBits(Bytes, b[28] | b[29] << 8)) : 0};
  }
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xD8) return JpegDeclared(Bytes);
  return {};
}

// Visit(section, key, value) for every key of the text, in text order, read in place.
template <class TVisit>
void ForEachValue(const TsOptionsText& Ini, TVisit Visit) {
  for (const TsOptionsText::TSection& section : Ini.Sections())
    for (const TsOptionsText::TKey& key : section.Keys) Visit(section.Name, key.Name, key.Value);
}

}  // namespace

bool ReadWholeFile(const std::string& Path, TsLoadBuffer& Bytes, int64_t MaxSize) {
  // Few calls to the system: a load reads its files while the forms wait. Only a regular
  // file has a size to read (a folder reports an end far beyond any memory); opening without
  // blocking keeps a pipe named like a skin file from waiting for a writer for ever.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Only a file that is not there is missing (a path too long for the system names no file, as
  // an editor's record that fills its folder field does); one that is there and cannot be read
  // fails the load with the system's reason, rather than loading the skin without it.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)) return false;
  if (fd < 0) throw gui::EFOpenError("Cannot open file \"%s\". %s", {Path, gui::SysErrorMessage(errno)});
  const auto fail = [&](std::string Reason) {
    ::close(fd);
    throw gui::EReadError("Cannot read file \"%s\". %s", {Path, std::move(Reason)});
  };
  struct stat info;
  if (::fstat(fd, &info) != 0) fail(gui::SysErrorMessage(errno));
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  if (info.st_size > MaxSize) {
    ::close(fd);
    throw gui::Exception(sSkinFileTooLarge, {Path});
  }
  Bytes.resize(size_t(info.st_size));
  for (size_t done = 0; done < Bytes.size();) {
    const ssize_t n = ::read(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(gui::SysErrorMessage(errno));
    if (n == 0) fail("It ended before its size: it changed while it was read.");
    done += size_t(n);
  }
  ::close(fd);
  return true;
}

std::string TsFolderImages::PathOf(std::string_view Name) const {
  return !Name.empty() && Name[0] == '/' ? std::string(Name) : FFolder + std::string(Name);
}

std::string TsFolderImages::FileKey(std::string_view Name, bool) const {
  std::string path = PathOf(Name);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return path;
  return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
}

std::optional<std::string_view> TsFolderImages::ReadImage(std::string_view Name, bool, TsLoadBuffer& Scratch) const {
  if (!ReadWholeFile(PathOf(Name), Scratch)) return std::nullopt;
  return std::string_view(Scratch);
}

std::unique_ptr<gui::TBitmap> DecodeSkinBitmap(std::string_view Bytes) {
  gui::TCustomMemoryStream stream(Bytes.data(), int64_t(Bytes.size()));
  auto bmp = std::make_unique<gui::TBitmap>();
  if (Bytes.starts_with("\x89PNG")) {
    graphics::TPNGGraphic png;
    png.LoadFromStream(stream);
    // The decoded picture is handed over, not copied.
    const gui::TColor transparent = png.TransparentMode() == gui::tmFixed ? png.TransparentColor() : gui::clDefault;
    bmp->SetHandle(png.ReleaseHandle());
    if (transparent != gui::clDefault) bmp->SetTransparentColor(transparent);
    MakePng32(*bmp);
  } else {
    bmp->LoadFromStream(stream);
    MakeOpaque32(*bmp);
  }
  return bmp;
}

namespace {

// The pictures of one source, each decoded once however many values name it, each charged
// to the load's budget by the pixels its header declares before it is decoded.
class TsDecodedImages {
public:
  TsDecodedImages(const TsSkinImageSource& Source, TsSkinArrays& Skin, TsLoadBudget& Budget)
      : FSource(Source),
        FSkin(Skin),
        FBudget(Budget),
        FBitmaps(MakeLoadMap<TEntry<gui::TBitmap*>>(Budget)),
        FJpegs(MakeLoadMap<TEntry<std::shared_ptr<gui::TJPEGImage>>>(Budget)),
        FTextures(MakeLoadMap<gui::TBitmap*>(Budget)) {}

  // The picture as a mask bitmap (DecodeSkinBitmap), kept by the skin; nil when the source has
  // no such file (Read false then) or the picture has no pixels.
  gui::TBitmap* Bitmap(std::string_view Name, bool UpperFirst, bool* Read = nullptr) {
    const TEntry<gui::TBitmap*>& entry = Find(FBitmaps, Name, UpperFirst, [&](std::string_view Bytes) {
      std::unique_ptr<gui::TBitmap> bmp = Decode(Bytes);
      if (bmp->Width() == 0) return static_cast<gui::TBitmap*>(nullptr);
      FSkin.Bitmaps.push_back(std::move(bmp));
      return FSkin.Bitmaps.back().get();
    });
    if (Read) *Read = entry.Read;
    return entry.Value;
  }
  // The JPEG picture (the name compared in capitals); nil when there is none or it has no pixels.
  std::shared_ptr<gui::TJPEGImage> Jpeg(std::string_view Name) {
    return Find(FJpegs, Name, true, [&](std::string_view Bytes) {
      const TDeclared declared = Expect(Bytes);
      auto jpeg = std::make_shared<gui::TJPEGImage>();
      gui::TCustomMemoryStream stream(Bytes.data(), int64_t(Bytes.size()));
      jpeg->LoadFromStream(stream);
      if (jpeg->Width() == 0 || jpeg->Height() == 0) return std::shared_ptr<gui::TJPEGImage>();
      Decoded(declared, jpeg->Width(), jpeg->Height());
      return jpeg;
    }).Value;
  }
  // The JPEG picture of that name made an opaque texture bitmap, kept by the skin.
  gui::TBitmap* JpegTexture(std::string_view Name, const gui::TJPEGImage& Jpeg) {
    auto [at, added] = Emplace(FTextures, Name, true);
    if (added) {
      const int64_t pixels = int64_t(Jpeg.Width()) * Jpeg.Height();
      FBudget.ChargePixels(pixels);
      // The decoded picture is copied before it is made 32-bit: 3 bytes a pixel (4 with the
      // rows' padding at most) held until then.
      FBudget.Charge(pixels * 4);
      auto bmp = std::make_unique<gui::TBitmap>();
      bmp->Assign(&Jpeg);
      MakeOpaque32(*bmp);
      FBudget.Release(pixels * 4);
      FSkin.Bitmaps.push_back(std::move(bmp));
      at->second = FSkin.Bitmaps.back().get();
    }
    return at->second;
  }
  // The picture in the bytes decoded (DecodeSkinBitmap) and charged.
  std::unique_ptr<gui::TBitmap> Decode(std::string_view Bytes) {
    const TDeclared declared = Expect(Bytes);
    std::unique_ptr<gui::TBitmap> bmp = DecodeSkinBitmap(Bytes);
    Decoded(declared, bmp->Width(), bmp->Height());
    return bmp;
  }

private:
  // Charges what the header declares, before the decoder makes a buffer for it.
  TDeclared Expect(std::string_view Bytes) {
    const TDeclared declared = Declared(Bytes);
    FBudget.ChargePixels(declared.Pixels);
    FBudget.Charge(declared.Kept + declared.WhileDecoding);
    return declared;
  }
  // Gives back what the decoder no longer holds and charges what it made beyond what was
  // declared.
  void Decoded(const TDeclared& Declared, int64_t Width, int64_t Height) {
    FBudget.Release(Declared.WhileDecoding);
    if (Width * Height > Declared.Pixels) FBudget.ChargePixels(Width * Height - Declared.Pixels);
  }
  template <class TValue>
  struct TEntry {
    bool Read = false;
    TValue Value{};
  };
  // The map's entry of the file a name reads, added when missing. The key is charged as it is
  // made (a name is a value of the options text, as long as it: its bytes before the copy,
  // what the source adds after) and, once the map holds it, stays charged to the load; the
  // node is charged by the map's allocator.
  template <class TMap>
  std::pair<typename TMap::iterator, bool> Emplace(TMap& Map, std::string_view Name, bool UpperFirst) {
    FBudget.Charge(int64_t(Name.size()));
    std::string key = FSource.FileKey(Name, UpperFirst);
    // The key, shorter than the name where it is the file's identity, is charged in its place.
    const auto bytes = int64_t(key.capacity());
    if (bytes > int64_t(Name.size())) FBudget.Charge(bytes - int64_t(Name.size()));
    else FBudget.Release(int64_t(Name.size()) - bytes);
    auto added = Map.try_emplace(std::move(key));
    if (!added.second) FBudget.Release(bytes);
    return added;
  }
  template <class TValue, class TDecode>
  const TEntry<TValue>& Find(TsLoadMap<TEntry<TValue>>& Decoded, std::string_view Name, bool UpperFirst,
                             TDecode Decode) {
    auto [at, added] = Emplace(Decoded, Name, UpperFirst);
    if (!added) return at->second;
    int64_t read = 0;
    {
      TsLoadBuffer scratch{TsLoadAllocator<char>(FBudget)};
      if (const std::optional<std::string_view> bytes = FSource.ReadImage(Name, UpperFirst, scratch)) {
        at->second.Read = true;
        at->second.Value = Decode(*bytes);
      }
      read = int64_t(scratch.size());
    }
    // The bytes a source read stay charged to the load, so that what a load reads follows
    // from what it may hold.
    FBudget.Charge(read);
    return at->second;
  }

  const TsSkinImageSource& FSource;
  TsSkinArrays& FSkin;
  TsLoadBudget& FBudget;
  TsLoadMap<TEntry<gui::TBitmap*>> FBitmaps;
  TsLoadMap<TEntry<std::shared_ptr<gui::TJPEGImage>>> FJpegs;
  TsLoadMap<gui::TBitmap*> FTextures;
};

// A record of the skin and its names, with room for its list to grow.
template <class TRecord>
void ChargeRecord(TsLoadBudget& Budget, std::string_view Section, std::string_view Key) {
  Budget.Charge(int64_t(2 * sizeof(TRecord) + Section.size() + Key.size()));
}

// The mask named by the section and key (in capitals unless AsWritten), charged before its
// names are made.
void AddMask(TsSkinArrays& Skin, TsLoadBudget& Budget, graphics::TsMaskData&& Mask, gui::TBitmap* Bitmap,
             std::string_view Section, std::string_view Key, bool AsWritten = false) {
  if (Skin.Masks.size() >= MaxSkinParts) throw gui::Exception(sSkinTooManyParts);
  ChargeRecord<graphics::TsMaskData>(Budget, Section, Key);
  Mask.SectionName = AsWritten ? std::string(Section) : gui::UpperCase(Section);
  Mask.PropertyName = AsWritten ? std::string(Key) : gui::UpperCase(Key);
  Skin.Masks.push_back(std::move(Mask));
  Skin.Masks.back().Bitmap = Bitmap;
}

void LoadOptionMasks(const TsImageLoad& Load, const TsOptionsText& Ini, TsDecodedImages* Images,
                     TsSkinArrays& Skin) {
  if (const std::string_view master = Ini.ReadString("GLOBALINFO", "MASTERBITMAP", ""); !master.empty() && Images) {
    TsLoadBuffer scratch{TsLoadAllocator<char>(Load.Budget)};
    if (const std::optional<std::string_view> bytes = Load.Images->ReadImage(master, false, scratch)) {
      Skin.MasterBitmap = Images->Decode(*bytes);
      Skin.MasterBitmap->SetTransparentColor(0xFF00FF);
    }
  }
  ForEachValue(Ini, [&](std::string_view section, std::string_view key, std::string_view value) {
    if (section == "GLOBALINFO" && key == "MASTERBITMAP") return;
    TsMaskValue v = ParseMaskValue(value);
    if (v.Form == TsMaskForm::None) return;
    gui::TBitmap* bitmap = nullptr;
    if (!v.FileName.empty()) {
      if (!Images || !(bitmap = Images->Bitmap(v.FileName, v.Form == TsMaskForm::OldBitmap))) return;
      v.Mask.SourceRect = {0, 0, bitmap->Width(), bitmap->Height()};
      if (v.CompleteAfterLoad) CompleteBorders(v.Mask);
    }
    const bool asWritten = v.Form != TsMaskForm::Hash && v.Form != TsMaskForm::OldBitmap;
    v.Mask.Manager = Load.Manager;
    AddMask(Skin, Load.Budget, std::move(v.Mask), bitmap, section, key, asWritten);
  });
}

// The application's common sections add bitmap files named by their path and rectangles of
// the master bitmap, in every section but GLOBALINFO, with their names in capitals. A value
// with "#" is a rectangle unless there is no master bitmap to cut it from.
void LoadCommonMasks(const TsImageLoad& Load, TsDecodedImages& Files, TsSkinArrays& Skin) {
  const bool haveMaster = Skin.MasterBitmap && Skin.MasterBitmap->Width() > 0;
  ForEachValue(*Load.CommonSections, [&](std::string_view section, std::string_view key, std::string_view value) {
    if (gui::UpperCase(section) == "GLOBALINFO") return;
    const bool hash = value.find('#') != std::string::npos;
    bool read = false;
    gui::TBitmap* bitmap = nullptr;
    if ((!hash || !haveMaster) && gui::UpperCase(value).find(".BMP") != std::string::npos)
      bitmap = Files.Bitmap(value, false, &read);
    if (read) {
      if (!bitmap) return;
      graphics::TsMaskData m;
      m.SourceRect = {0, 0, bitmap->Width(), bitmap->Height()};
      m.Manager = Load.Manager;
      AddMask(Skin, Load.Budget, std::move(m), bitmap, section, key);
    } else if (hash && value != "#") {
      TsMaskValue v = ParseMaskValue(value);
      if (v.Form != TsMaskForm::Hash) return;
      v.Mask.Manager = Load.Manager;
      AddMask(Skin, Load.Budget, std::move(v.Mask), nullptr, section, key);
    }
  });
}

void LoadOptionPatterns(const TsImageLoad& Load, const TsOptionsText& Ini, TsDecodedImages& Images,
                        TsSkinArrays& Skin) {
  ForEachValue(Ini, [&](std::string_view section, std::string_view key, std::string_view value) {
    if (!IsJpegName(value)) return;
    std::shared_ptr<gui::TJPEGImage> jpeg = Images.Jpeg(value);
    if (!jpeg) return;
    if (int64_t(jpeg->Width()) * jpeg->Height() > 899'999) {
      ChargeRecord<TsPattern>(Load.Budget, section, key);
      Skin.Patterns.push_back({std::move(jpeg), gui::UpperCase(section), gui::UpperCase(key)});
      return;
    }
    gui::TBitmap* bitmap = Images.JpegTexture(value, *jpeg);
    graphics::TsMaskData m;
    m.SourceRect = {0, 0, bitmap->Width(), bitmap->Height()};
    m.PaintMode = 1;
    m.StateCount = 1;
    m.Manager = Load.Manager;
    AddMask(Skin, Load.Budget, std::move(m), bitmap, section, key);
  });
}

// Every JPEG file the common sections name by its path is a pattern, whatever its size.
void LoadCommonPatterns(const TsImageLoad& Load, TsDecodedImages& Files, TsSkinArrays& Skin) {
  ForEachValue(*Load.CommonSections, [&](std::string_view section, std::string_view key, std::string_view value) {
    if (!IsJpegName(value)) return;
    if (std::shared_ptr<gui::TJPEGImage> jpeg = Files.Jpeg(value)) {
      ChargeRecord<TsPattern>(Load.Budget, section, key);
      Skin.Patterns.push_back({std::move(jpeg), gui::UpperCase(section), gui::UpperCase(key)});
    }
  });
}

}  // namespace

void LoadImages(const TsImageLoad& Load, TsSkinArrays& Skin) {
  Skin.ClearMasks();
  Skin.Patterns.clear();
  Skin.MasterBitmap = std::make_unique<gui::TBitmap>();
  const TsFolderImages files("");
  std::optional<TsDecodedImages> own, common;
  if (Load.Images) own.emplace(*Load.Images, Skin, Load.Budget);
  if (Load.CommonSections) common.emplace(files, Skin, Load.Budget);
  if (Load.Options) LoadOptionMasks(Load, *Load.Options, own ? &*own : nullptr, Skin);
  if (common) LoadCommonMasks(Load, *common, Skin);
  if (Load.Options && own) LoadOptionPatterns(Load, *Load.Options, *own, Skin);
  if (common) LoadCommonPatterns(Load, *common, Skin);
}

}  // namespace skin
