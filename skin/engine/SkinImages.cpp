/*
 * Turns the values of a skin's options text into pictures. LoadMasks and LoadPatterns walk the
 * sections and keys with ForEachValue, fetch the named files through the image source in Load,
 * decode them and append the results to the skin's arrays. LoadMasks has to run first, because it
 * clears the masks to which LoadPatterns adds the smaller JPEG pictures. The bytes read may lie in
 * a shared scratch string, so each picture is decoded before the next one is read.
 */
#include "skin/engine/SkinImages.h"

#include <fstream>
#include <sstream>

#include "graphics/PNGDraw.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/StrUtils.h"
#include "platform/gui/StringList.h"
#include "platform/gui/Streams.h"
#include "skin/engine/MaskValues.h"

namespace skin {

namespace {

// Looks for the extension anywhere in the value and in either case, so more text may follow it;
// ".JPEG" does not contain ".JPG", hence the two searches.
bool IsJpegName(std::string_view Value) {
  std::string u = gui::UpperCase(Value);
  return u.find(".JPG") != std::string::npos || u.find(".JPEG") != std::string::npos;
}

// Opaque everywhere but on the key colour, which becomes fully transparent.
void MakeOpaque32(gui::TBitmap& Bmp) {
  // A 32-bit picture already carries its own alpha and is left alone, key colour included.
  if (Bmp.PixelFormat() == gui::pf32bit) return;
  Bmp.SetPixelFormat(gui::pf32bit);
  for (int y = 0; y < Bmp.Height(); ++y) {
    auto* p = static_cast<uint8_t*>(Bmp.ScanLine(y));
    for (int x = 0; x < Bmp.Width(); ++x, p += 4) p[3] = (p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF) ? 0 : 0xFF;
  }
}


template <class TVisit>
void ForEachValue(const gui::TMemIniFile& Ini, TVisit Visit) {
  gui::TStringList sections, keys;
  Ini.ReadSections(&sections);
  for (int s = 0; s < sections.Count(); ++s) {
    std::string section = sections.Strings(s);
    Ini.ReadSection(section, &keys);
    for (int k = 0; k < keys.Count(); ++k) {
      std::string key = keys.Strings(k);
      Visit(section, key, Ini.ReadString(section, key, ""));
    }
  }
}

}  // namespace

bool ReadWholeFile(const std::string& Path, std::string& Bytes) {
  // Opened at its end so that tellg gives the size; an empty file succeeds with empty Bytes.
  std::ifstream in(Path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  Bytes.resize(size_t(size));
  in.seekg(0);
  return bool(in.read(Bytes.data(), size));
}

std::optional<std::string_view> TsFolderImages::ReadImage(std::string_view Name, bool, std::string& Scratch) const {
  std::string path(Name);
  // FFolder is put in front without a separator, so it must end in one: "skins/a/" and "b.bmp"
  // give "skins/a/b.bmp". A name with a colon or a leading slash is used as it is.
  if (path.find(':') == std::string::npos && (path.empty() || path[0] != '/')) path = FFolder + path;
  if (!ReadWholeFile(path, Scratch)) return std::nullopt;
  return Scratch;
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
    bmp->SetPixelFormat(gui::pf32bit);
    graphics::ZeroTransparentWhite(bmp.get());
  } else {
    bmp->LoadFromStream(stream);
    MakeOpaque32(*bmp);
  }
  return bmp;
}

void LoadMasks(const TsImageLoad& Load, TsSkinArrays& Skin) {
  Skin.ClearMasks();
  Skin.MasterBitmap = std::make_unique<gui::TBitmap>();
  const gui::TMemIniFile* ini = Load.Options;
  if (!ini) return;
  std::string scratch, master = ini->ReadString("GLOBALINFO", "MASTERBITMAP", "");
  std::optional<std::string_view> bytes;
  if (!master.empty() && Load.Images && (bytes = Load.Images->ReadImage(master, false, scratch))) {
    Skin.MasterBitmap = DecodeSkinBitmap(*bytes);
    Skin.MasterBitmap->SetTransparentColor(0xFF00FF);
  }
  ForEachValue(*ini, [&](const std::string& section, const std::string& key, const std::string& value) {
    if (section == "GLOBALINFO" && key == "MASTERBITMAP") return;
    TsMaskValue v = ParseMaskValue(value);
    if (v.Form == TsMaskForm::None) return;
    std::unique_ptr<gui::TBitmap> own;
    if (!v.FileName.empty()) {
      bool upper = v.Form == TsMaskForm::OldBitmap;
      if (!Load.Images || !(bytes = Load.Images->ReadImage(v.FileName, upper, scratch))) return;
      own = DecodeSkinBitmap(*bytes);
      if (own->Width() == 0) return;
      v.Mask.SourceRect = {0, 0, own->Width(), own->Height()};
      // Runs after SourceRect is set from the decoded picture, whose size was not known when the
      // value was parsed.
      if (v.CompleteAfterLoad) CompleteBorders(v.Mask);
    }
    // The lookups compare names exactly, so this decides which spelling finds the mask: a Hash or
    // OldBitmap value under "Button" is stored as "BUTTON", the other forms keep "Button".
    bool asWritten = v.Form != TsMaskForm::Hash && v.Form != TsMaskForm::OldBitmap;
    v.Mask.SectionName = asWritten ? section : gui::UpperCase(section);
    v.Mask.PropertyName = asWritten ? key : gui::UpperCase(key);
    v.Mask.Manager = Load.Manager;
    Skin.Masks.push_back(std::move(v.Mask));
    // Released only after push_back has succeeded, so a failure there still frees the picture.
    // Bitmap is null when the value named no file.
    Skin.Masks.back().Bitmap = own.release();
  });
}

void LoadPatterns(const TsImageLoad& Load, TsSkinArrays& Skin) {
  Skin.Patterns.clear();
  const gui::TMemIniFile* ini = Load.Options;
  if (!ini || !Load.Images) return;
  std::string scratch;
  ForEachValue(*ini, [&](const std::string& section, const std::string& key, const std::string& value) {
    std::optional<std::string_view> bytes;
    if (!IsJpegName(value) || !(bytes = Load.Images->ReadImage(value, true, scratch))) return;
    auto jpeg = std::make_unique<gui::TJPEGImage>();
    gui::TCustomMemoryStream stream(bytes->data(), int64_t(bytes->size()));
    jpeg->LoadFromStream(stream);
    int64_t w = jpeg->Width(), h = jpeg->Height();
    if (w == 0 || h == 0) return;
    // The product is taken in 64 bits. 1000 by 899 pixels is 899,000 and becomes a mask below;
    // 1000 by 900 is 900,000 and stays a JPEG in Patterns.
    if (w * h > 899'999) {
      Skin.Patterns.push_back({std::move(jpeg), gui::UpperCase(section), gui::UpperCase(key)});
      return;
    }
    auto bmp = std::make_unique<gui::TBitmap>();
    bmp->Assign(jpeg.get());
    MakeOpaque32(*bmp);
    graphics::TsMaskData m;
    m.SectionName = gui::UpperCase(section);
    m.PropertyName = gui::UpperCase(key);
    m.SourceRect = {0, 0, bmp->Width(), bmp->Height()};
    // TextureIndexOf accepts only masks with this mode, so it can find these pictures.
    m.PaintMode = 1;
    m.StateCount = 1;
    m.Manager = Load.Manager;
    m.Bitmap = bmp.release();
    Skin.Masks.push_back(std::move(m));
  });
}

}  // namespace skin
