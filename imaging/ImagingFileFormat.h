#pragma once
// Image file formats: the base class of every codec, the ordered list of codec instances
// with its lookups, detection of a file's or stream's format by name and content, and the
// load and save paths that wrap a codec's decoding and encoding with validation,
// conversion and the library's messages.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/ImagingIO.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/StringList.h"

namespace imaging {

// Formats 0..231.
using TDataFormatSet = gui::TSet<TDataFormat, 232>;

// One image file format. The registry creates one instance of each codec class through its
// virtual constructor. A codec's constructor sets its name, abilities and savable formats,
// gives its option variables their defaults, calls ParseMasks and binds its options with
// BindOption; they are unbound when it is freed.
//
// Codecs read and write only through their copy of the current I/O table: each
// DecodeImages, EncodeImages and MatchesContent starts with GetCurrentIO(FIO).
class TImageFileFormat : public gui::TObject {
  QUORVEX_CLASS(TImageFileFormat, gui::TObject)

public:
  TImageFileFormat();
  ~TImageFileFormat() override;

  // Extensions without the dot, from the masks; entry 0 is the primary one.
  const gui::TStringList& Extensions() const { return FExtensions; }
  // Masks such as "*.bmp", delimited by ';'.
  const gui::TStringList& Masks() const { return FMasks; }
  const std::string& Name() const { return FName; }
  bool CanLoad() const { return FCanLoad; }
  bool CanSave() const { return FCanSave; }
  bool IsMultiImage() const { return FIsMultiImage; }

  virtual TDataFormatSet GetSaveFormats() const { return FSaveFormats; }
  // True when the image's format is one GetSaveFormats holds.
  virtual bool CanSaveFormat(const TImageData& image) const;
  // Whether the data at the handle's position is of this format; the position is the same
  // afterwards.
  virtual bool MatchesContent(TImagingHandle handle);
  // The codec for one call: it keeps that call's state (its copy of the I/O table, the range
  // being saved, what the last load found), so the registered codecs, which every thread
  // shares, serve one load, save or content test at a time. The loads and saves take it
  // themselves; detection takes it around MatchesContent.
  [[nodiscard]] std::unique_lock<std::mutex> TakeTurn() { return std::unique_lock(FInUse); }
  // Brings the option variables into range; runs before every save.
  virtual void ValidateOptions() {}

  // The file name without its folder matches one of the masks (wildcards, letters
  // compared case-insensitively).
  bool MatchesFileName(std::string_view fileName) const;

  // Fill the emptied array with the decoded images (only the first when OnlyFirstImage).
  // False when the codec cannot load or the decoded images are not all valid; failures
  // raise EImagingError "Error while loading images from file/stream ..." with the
  // codec's message appended. A failed stream load leaves the stream where it was.
  bool LoadImagesFromFile(const std::string& fileName, TDynImageDataArray& images, bool OnlyFirstImage);
  bool LoadImagesFromStream(gui::TStream& stream, TDynImageDataArray& images, bool OnlyFirstImage);
  // Writes the first image or, unless OnlyFirstImage, all of them (a single-image codec
  // writes them one after another). False, with nothing written, when the codec cannot
  // save or an image is invalid; failures raise "Error while saving images to stream ...".
  bool SaveImagesToStream(gui::TStream& stream, TDynImageDataArray& images, bool OnlyFirstImage);

  // The format's information record; the format must be supported.
  static const TDataFormatInfo& FormatInfoOf(TDataFormat format);

protected:
  // Raises "Image Format "%s" does not support loading images." unless overridden.
  virtual bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage);
  // Writes image Index, or for a multi-image codec images FirstIndex..LastIndex. Raises
  // "Image Format "%s" does not support saving images." unless overridden.
  virtual bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index);
  // Converts the image in place to a format the codec writes.
  virtual void ConvertForSave(TImageData& image, const TDataFormatInfo& info);

  // "*.jpg,*.jpeg": Masks and Extensions.
  void ParseMasks(std::string_view maskText);
  // AddImagingOption for one of the codec's own variables, undone by the destructor.
  void BindOption(int32_t id, int32_t* variable);
  // The image to write: the image itself, a clone converted to SaveFormatOption, or a clone
  // ConvertForSave made savable. MustBeFreed when the result owns its own pixels, which the
  // codec then releases after writing. The result tells whether the codec can write it.
  bool MakeSavable(const TImageData& image, TImageData& savable, bool& MustBeFreed);

  std::string FName;
  bool FCanLoad = false;
  bool FCanSave = false;
  bool FIsMultiImage = false;
  TDataFormatSet FSaveFormats;
  int32_t FFirstIndex = 0;  // the range being saved by a multi-image codec
  int32_t FLastIndex = 0;
  TImagingIOTable FIO{};

private:
  bool BeginLoad(TImagingHandle handle, TDynImageDataArray& images);
  bool EndLoad(TDynImageDataArray& images);
  // Validates the options and the images to write; settles the index and the range.
  bool BeginSave(TImagingHandle handle, TDynImageDataArray& images, int32_t& Index);
  bool LoadImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage);

  gui::TStringList FExtensions;
  gui::TStringList FMasks;
  std::vector<std::pair<int32_t, const int32_t*>> FBoundOptions;
  std::mutex FInUse;
};

// The format list, in registration order.
void AddImageFileFormat(gui::TClass formatClass);
int32_t FileFormatCount();
// Nil for an index outside the list.
TImageFileFormat* FileFormatAt(int32_t index);
// The last registered format that has the extension (without the dot, any case); nil
// for an empty or unknown extension.
TImageFileFormat* FileFormatForExtension(std::string_view extension);
// The first format that is an instance of the class or of a descendant.
TImageFileFormat* FileFormatForClass(gui::TClass formatClass);
// Shut-down: frees every format in list order, then the list.
void FreeImageFileFormats();

// The primary extension of the format the data are in, or empty text (never raises). A
// file is first tried with the formats whose masks match its name, then with all; a
// stream is tried with all, from its position, and left there.
std::string DetectFileFormat(const std::string& fileName);
std::string DetectStreamFormat(gui::TStream& stream);

// Load the first image of the file or stream into the image, found by content. False, with
// the image untouched, when no format recognises the data; the image is released before
// decoding, so a failed decode leaves it empty. A stream at its end raises
// "Input stream has no data. Check Position property.".
bool ReadImageFile(const std::string& fileName, TImageData& image);
bool ReadImageStream(gui::TStream& stream, TImageData& image);
// Saves the image to the stream in the format of the extension; false without one.
bool WriteImageStream(std::string_view extension, gui::TStream& stream, const TImageData& image);

}  // namespace imaging
