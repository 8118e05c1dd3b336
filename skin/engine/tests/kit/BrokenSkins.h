#pragma once
// Broken and hostile skins, each made by a named generator from a good one and differing
// from it only where its name says:
//  - packed files: bytes of a good pack with one field or stream changed, entries added or
//    removed, or the file cut short;
//  - skins: a good skin with the values of named keys changed (written in any form).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skin/engine/tests/kit/Writers.h"

namespace skin::kit {

// The fields of the first entry are the ones changed, unless a generator says otherwise.
std::string WrongMagic(const TPack& good);
std::string CountPastEnd(const TPack& good);        // one entry more than the file holds
std::string NameLengthPastEnd(const TPack& good);   // one byte more than the file holds
std::string NameLengthNegative(const TPack& good);  // -1
std::string NameLengthHuge(const TPack& good);      // 0x7FFFFFFF
std::string SizeNegative(const TPack& good);        // -1
std::string SizeHuge(const TPack& good);            // 0x7FFFFFFF
std::string SizeAboveInflated(const TPack& good);   // one byte more than the stream gives
std::string StreamCutShort(const TPack& good);      // the file ends halfway into the last stream
std::string CorruptZlibHeader(const TPack& good);   // the header's check bits fail
// A zlib bomb appended as one more entry: 1 GiB of zeros in about a megabyte, declared with
// its full size, or declared as 16 bytes.
inline constexpr int64_t BombSize = int64_t(1) << 30;
inline constexpr int32_t BombSmallSize = 16;
std::string BombDeclaredHuge(const TPack& good);
std::string BombBeyondDeclared(const TPack& good);
std::string NoOptions(const TPack& good);   // the "Options.dat" entry left out
std::string TwoOptions(const TPack& good);  // a second "Options.dat" entry appended
// The zlib stream of BombSize zeros (made once; block-repeated, so it costs no deflating).
const std::string& BombStream();

struct TPackVariant {
  std::string Name;
  std::string Bytes;
};
// The file cut at every field boundary: empty, after the magic, after the count, and after
// each entry's name length, name, size and stream (the last stream's end is the whole file).
std::vector<TPackVariant> CutAtFieldBoundaries(const TPack& good);
// Every generator above, named after it.
std::vector<TPackVariant> PackVariants(const TPack& good);

struct TSkinVariant {
  std::string Name;
  TSkin Skin;
  std::vector<std::pair<std::string, std::string>> Changed;  // (section, key) set or changed
};

TSkinVariant LettersInNumberField();    // Flat: letters in the top field of the "^" border
TSkinVariant Shadow1OffsetNotNumber();  // Flat: SHADOW1OFFSET "two"
TSkinVariant StatesZero();              // Flat: STATES 0 on the button
TSkinVariant CaretNoStatesNoBorders();  // Flat: the "^" border with state count 0, no borders
TSkinVariant ParentCycle();             // Flat: EDIT and BUTTON each other's PARENTCLASS
TSkinVariant LowercasePngName();        // Full: the "!" glow image named ".png" in small letters
// Full: the edit's border a "!" image (the button's glow picture, corners cut out, borders 6)
// with the given state count; BangNegativeStates gives it -3.
TSkinVariant BangStates(int states);
TSkinVariant BangNegativeStates();
// Values at the limits of 32 bits. Flat: the button's border a "#" image over the whole int
// range with 65535 states; the button's STATES the smallest int; a "#" EXBORDER image of
// Size x Size pixels.
TSkinVariant HashRectOfTheIntRange();
TSkinVariant StatesSmallestInt();
TSkinVariant ExtBorderFrame(int Size);
// Flat: every number key of BUTTON and EDIT at the limits of 32 bits (transparencies,
// percents, glow sizes and margins, text glow sizes, fading steps).
TSkinVariant NumbersAtTheirLimits();
std::vector<TSkinVariant> SkinVariants();

// Skins that cost without end unless the loader bounds them, kept out of SkinVariants (each
// load of them is large or long by design):
// Flat with a PNG file of AmplifiedSide x AmplifiedSide pixels (a few kilobytes, one
// colour) named by Keys "!" values of the section AMPLIFIED (KEY0, KEY1, ...).
inline constexpr int AmplifiedSide = 2048;
inline constexpr const char* AmplifiedImage = "AMPLIFIED.PNG";
TSkinVariant AmplifiedImageKeys(int Keys);
// Flat with Sections more sections CHAIN1 ... CHAIN<Sections>, each naming the one before as
// its PARENTCLASS (CHAIN1 names BUTTON, or with Cycle the last one, closing a cycle);
// CHAIN<k> sets FONTCOLOR k when k is a multiple of 1000.
TSkinVariant ParentChain(int Sections, bool Cycle = false);

// Small skins that cost minutes or gigabytes to load or to show unless the library bounds
// them, each Flat (unless it says otherwise) with what its name says:
// FORM, EDIT and BUTTON naming CHAIN1 as their PARENTCLASS, CHAIN<k> naming CHAIN<k+1> up to
// CHAIN<Sections>: each lookup for those controls that their own section does not answer
// walks the whole chain.
TSkinVariant ParentChainAbove(int Sections);
// Count more one-pixel pictures PICTURE<k>.BMP, each named by a "!" value KEY<k> of the section
// PICTURES (packed, Count entries and Count names).
TSkinVariant ManyPictures(int Count);
// Empty sections of the given names before its own.
TSkinVariant LeadingSections(std::string Name, const std::vector<std::string>& Names);
// The button's border a "!" value naming LARGE.PNG, a one-colour 1-bit grey PNG of Side x
// Side pixels (its data deflated to a few kilobytes).
TSkinVariant LargePicture(int Side);
// The button's border a "!" value naming LARGE.PNG, a white PNG of Width x Height pixels of
// the colour type (0 grey, 2 RGB, 4 grey and alpha, 6 RGBA) and depth given.
TSkinVariant LargePng(int Width, int Height, int ColorType, int Depth);
// A "#" EXBORDER image of Width x Height pixels.
TSkinVariant ExtBorderRect(int Width, int Height);
// Every section a GRADIENTDATA of Steps steps, at GRADIENTPERCENT 100.
TSkinVariant GradientSteps(int Steps);
// Full with every section glowing its text at GSIZE and HGSIZE Size.
TSkinVariant TextGlow(int Size);
// A section GRADSOURCE with a GRADIENTDATA of Steps steps at GRADIENTPERCENT 100, and
// Sections sections INHERIT<k> naming it as their PARENTCLASS.
TSkinVariant InheritedGradient(int Steps, int Sections);
// A "#" EXBORDER image of Width x Height pixels beside the picture of LargePicture(Side):
// each alone within the bound of a skin's pixels, both together past it.
TSkinVariant ExtBorderBesidePicture(int Side, int Width, int Height);
// The same beside the pictures of Picture.
TSkinVariant ExtBorderBesidePicture(TSkinVariant Picture, int Width, int Height);
// The button's border a "!" value naming LARGE.PNG and FORM's PATTERN naming LARGE.JPG: a
// JPEG of Side x Side pixels, arithmetic-coded, with one stray byte before its frame header
// (which the decoder passes over with a warning) and a few bytes of coded data.
TSkinVariant StrayByteJpeg(int Side);
// FORM's PATTERN naming LARGE.JPG: a grey progressive JPEG of Side x Side pixels in Scans
// scans, the last of a few bytes repeated (gui::testing::JpegOfScans).
TSkinVariant RepeatedJpegScans(int Scans, int Side);
// An arithmetic-coded JPEG of Side x Side pixels and Components components (3: YCbCr, 4:
// CMYK), each sampled 1 x 1, with a few bytes of coded data: Progressive, a progressive frame
// whose first scan is the DC scan of all components; otherwise a sequential frame whose first
// scan holds the first component alone. Either way the decoder holds the whole picture's
// coefficients, 2 bytes a sample.
std::string MultiScanJpeg(int Side, int Components, bool Progressive);
// FORM's PATTERN naming LARGE.JPG, the JPEG given.
TSkinVariant JpegPattern(std::string Name, std::string Jpeg, int Side);
// Flat packed with Count more JPEG entries PADDED<k>.JPG, each a picture of 64 x 64 pixels
// followed by zeros up to Size bytes, each the PATTERN of a section PADDED<k>: a picture's
// own copy of its file is as large as the file.
std::string PaddedJpegsPack(int Count, int32_t Size);
// Flat packed with values of Bytes bytes each in the roads that read a value whole: GLOBALINFO's
// AUTHOR, DESCRIPTION and MASTERBITMAP (naming no file), and in a section LONG an older
// bitmap value, a "!" value and a JPEG name, each naming no file.
std::string LongValuesPack(int64_t Bytes);
// Flat whose master bitmap is a one-colour PNG of Side x Side pixels, with BIKEEPHUE 1 and
// every title button that keeps its colours a "#" rectangle of nearly all of it (each a row
// shorter than the one before, so no two are alike).
TSkinVariant KeptHueButtons(int Side);
// Flat with a white uncompressed BMP of Side x Side pixels and Bits (8, 16 or 24) bits a pixel,
// the BORDERSMASK of BUTTON: its decoder's picture is held beside the 32-bit copy made of it.
// Masks, when given, are its bit fields (red, green, blue).
TSkinVariant LargeBmp(int Side, int Bits, std::array<uint32_t, 3> Masks = {});

// Names of the pictures in the packed pack that all hash alike under the standard library's
// string hash: Count "!" values of the section MISSING naming files that are not there, each
// name 16 bytes and ".BMP".
TSkinVariant HashCollidingPictures(size_t Count);
// The hash the names of HashCollidingPictures share (the standard library's hash of strings).
size_t CollidingPictureHash();

// Flat packed with more lines appended to its options text (made as text: a skin of millions
// of sections or keys would be large to describe in code):
// Bytes bytes of "=" lines in a section REPEATED: one key, given again and again.
std::string RepeatedKeyPack(int64_t Bytes);
// The skin packed with Count more entries ZEROS<k>.BMP of Size zero bytes each, named by no
// value.
std::string ZeroEntriesPack(const TSkin& Skin, int Count, int32_t Size);
// Count empty sections FILLER<k>.
std::string ManySectionsPack(int Count);

}  // namespace skin::kit
