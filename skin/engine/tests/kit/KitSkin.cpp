/*
 * Keeps a skin's sections, images and masks in insertion order, looks them up by exact name, packs
 * strips into images and writes the options text. Lookups scan from the front and the first match
 * wins. An image must be in Images before a strip is placed in it, and packing moves forward:
 * space left on an earlier shelf is not used again.
 */
#include "skin/engine/tests/kit/KitSkin.h"

#include <algorithm>
#include <stdexcept>

namespace skin::kit {

TSection& TSection::Set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : Keys) {
    if (k == key) {
      // The key keeps its place in the text; only its value changes.
      v = value;
      return *this;
    }
  }
  Keys.emplace_back(key, value);
  return *this;
}

const std::string* TSection::Find(std::string_view key) const {
  for (const auto& [k, v] : Keys) {
    if (k == key) return &v;
  }
  return nullptr;
}

void TSection::Erase(std::string_view key) {
  std::erase_if(Keys, [&](const auto& kv) { return kv.first == key; });
}

TSection& TSkin::Section(std::string_view name) {
  for (TSection& s : Sections) {
    if (s.Name == name) return s;
  }
  // The reference points into a vector: appending another section may move the elements, so fetch
  // it again after that.
  return Sections.emplace_back(TSection{std::string(name), {}});
}

const TSection* TSkin::FindSection(std::string_view name) const {
  for (const TSection& s : Sections) {
    if (s.Name == name) return &s;
  }
  return nullptr;
}

const std::string* TSkin::Value(std::string_view section, std::string_view key) const {
  const TSection* s = FindSection(section);
  return s ? s->Find(key) : nullptr;
}

const TImage* TSkin::FindImage(std::string_view name) const {
  const auto image = std::find_if(Images.begin(), Images.end(), [&](const TImage& i) { return i.Name == name; });
  return image == Images.end() ? nullptr : &*image;
}

TImage& TSkin::Image(std::string_view name) {
  const auto image = std::find_if(Images.begin(), Images.end(), [&](const TImage& i) { return i.Name == name; });
  if (image == Images.end()) throw std::out_of_range("skin " + Name + " has no image " + std::string(name));
  return *image;
}

const TMaskArt* TSkin::FindMask(std::string_view section, std::string_view key) const {
  for (const TMaskArt& mask : Masks) {
    if (mask.Section == section && mask.Key == key) return &mask;
  }
  return nullptr;
}

TStrip TSkin::Place(std::string_view imageName, TStrip strip) {
  TImage& image = Image(imageName);
  auto shelf = std::find_if(FShelves.begin(), FShelves.end(), [&](const TShelf& s) { return s.Image == imageName; });
  if (shelf == FShelves.end()) shelf = FShelves.insert(FShelves.end(), TShelf{std::string(imageName)});
  if (strip.Width() > image.Width) throw std::invalid_argument("a strip is wider than " + image.Name);
  // In a 256-wide image, strips of 64x32, 64x24 and 96x48 lie at x 0, 64 and 128; a further 64
  // columns would end at 288, so that strip opens a shelf at y 48. A strip ending exactly at the
  // width still fits.
  if (shelf->X + strip.Width() > image.Width) {
    shelf->Y += shelf->Height;
    shelf->X = shelf->Height = 0;
  }
  strip.X = shelf->X;
  strip.Y = shelf->Y;
  shelf->X += strip.Width();
  shelf->Height = std::max(shelf->Height, strip.Height());
  image.Height = std::max(image.Height, strip.Y + strip.Height());
  image.Strips.push_back(strip);
  return strip;
}

std::string OptionsText(const TSkin& skin, TLineEnd lineEnd) {
  const char* end = lineEnd == TLineEnd::CrLf ? "\r\n" : "\n";
  std::string text;
  for (const TSection& section : skin.Sections) {
    text += "[" + section.Name + "]" + end;
    for (const auto& [key, value] : section.Keys) text += key + "=" + value + end;
  }
  return text;
}

}  // namespace skin::kit
