#pragma once
// A skin described in code: ordered sections of ordered keys and values (the options text),
// the named images the text refers to, and where each mask's picture lies, so tests can ask
// which colour a state frame has.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/engine/tests/kit/KitImage.h"

namespace skin::kit {

enum class TLineEnd : uint8_t { CrLf, Lf };

struct TSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Keys;  // in text order

  // Replaces the value of an existing key, or appends the key.
  TSection& Set(std::string_view key, std::string_view value);
  TSection& Set(std::string_view key, long long value) { return Set(key, std::to_string(value)); }
  // Nullptr when the section has no such key (exact, case-sensitive, as the loader reads).
  const std::string* Find(std::string_view key) const;
  void Erase(std::string_view key);
};

// Where a mask's picture is: the image file and the strip in it.
struct TMaskArt {
  std::string Section, Key, Image;
  TStrip Strip;
};

class TSkin {
public:
  std::string Name;
  std::vector<TSection> Sections;
  std::vector<TImage> Images;  // in the order they are written and packed
  std::vector<TMaskArt> Masks;

  // The section of that name, appended when missing.
  TSection& Section(std::string_view name);
  const TSection* FindSection(std::string_view name) const;
  const std::string* Value(std::string_view section, std::string_view key) const;
  TImage& Image(std::string_view name);  // raises std::out_of_range when missing
  const TImage* FindImage(std::string_view name) const;
  const TMaskArt* FindMask(std::string_view section, std::string_view key) const;
  // The next unused state-frame colour of this skin.
  TRgba NextColor() { return FrameColor(FColorsUsed++); }
  // Places a strip of FrameWidth x FrameHeight frames in the named image: left to right on
  // shelves, growing the image downwards (its width stays as set). Gives the placed strip.
  TStrip Place(std::string_view image, TStrip strip);

private:
  struct TShelf {
    std::string Image;
    int X = 0, Y = 0, Height = 0;
  };
  int FColorsUsed = 0;
  std::vector<TShelf> FShelves;
};

// "[SECTION]" and "KEY=value" lines, each ended as asked.
std::string OptionsText(const TSkin& skin, TLineEnd lineEnd = TLineEnd::CrLf);

}  // namespace skin::kit
