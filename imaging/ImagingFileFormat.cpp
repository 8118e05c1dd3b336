/*
 * Codecs sit in one process-wide list; a load or save finds its codec by content or extension,
 * then runs it on a handle opened through the file or stream I/O table. Detection yields a primary
 * extension, and that text is looked up again to get the codec that decodes. The I/O table must be
 * selected before a handle is opened and before the codec is called. A codec's turn is held for a
 * whole load or save, but only for one content test during detection.
 */
#include "imaging/ImagingFileFormat.h"

#include <memory>
#include <utility>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/core/ImagingUtility.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/StrUtils.h"

namespace imaging {

namespace {

// Owns the codecs. The lookups hand out plain pointers into it, which stay valid until
// FreeImageFileFormats.
std::vector<std::unique_ptr<TImageFileFormat>> FileFormats;

// An open handle that is released when it goes out of scope; Close releases it where a
// failure to do so (the last block of a file not written) must be heard.
class THandleGuard {
public:
  // The table is kept by reference, so it must outlive the guard; the callers declare `io` just
  // before the guard for that reason.
  THandleGuard(const TImagingIOTable& io, void* source, bool forWriting)
      : FIO(io), FHandle(forWriting ? io.OpenTarget(source) : io.OpenSource(source)) {}
  ~THandleGuard() {
    if (!FHandle) return;
    try {
      FIO.ReleaseHandle(FHandle);
    } catch (...) {
      // Already failing: the first failure is the one reported.
    }
  }
  THandleGuard(const THandleGuard&) = delete;
  THandleGuard& operator=(const THandleGuard&) = delete;

  TImagingHandle Handle() const { return FHandle; }
  // The handle is emptied before the release is attempted, so if that raises, the destructor does
  // not release it a second time.
  void Close() { FIO.ReleaseHandle(std::exchange(FHandle, nullptr)); }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

// Selecting comes first because GetCurrentIO copies whatever table is current. The selection stays
// in force afterwards, which the codecs rely on when they fetch their own copy.
TImagingIOTable SelectedIO(void (*select)()) {
  select();
  TImagingIOTable io;
  GetCurrentIO(io);
  return io;
}

void* FileNameSource(const std::string& fileName) { return const_cast<char*>(fileName.c_str()); }

// The first format whose content test accepts the handle and that `accept` admits.
template <class Accept>
TImageFileFormat* FindByContent(TImagingHandle handle, Accept accept) {
  for (const auto& format : FileFormats) {
    if (!accept(*format)) continue;
    // Held for this one test and dropped before the pointer is returned. The mutex is not
    // recursive, so a load that follows can take its turn without blocking on itself.
    const auto turn = format->TakeTurn();
    if (format->MatchesContent(handle)) return format.get();
  }
  return nullptr;
}

std::string PrimaryExtension(const TImageFileFormat* format) {
  return format && format->Extensions().Count() > 0 ? format->Extensions().Strings(0) : std::string();
}

// The first image of a successful load becomes `image`; every other image is released.
bool TakeFirstImage(bool loaded, TDynImageDataArray& images, TImageData& image) {
  loaded = loaded && !images.empty();
  if (loaded) {
    image = images[0];
    // The copy above shares its pixels with this entry. Erasing the entry hands them to `image`;
    // otherwise the release below would free them.
    images.erase(images.begin());
  }
  FreeImageDataArray(images);
  return loaded;
}

}  // namespace

// ---- TImageFileFormat ---------------------------------------------------------------------

TImageFileFormat::TImageFileFormat() : FName(SUnknownFormat) {}

TImageFileFormat::~TImageFileFormat() {
  for (const auto& [id, variable] : FBoundOptions) UnbindImagingOption(id, variable);
}

void TImageFileFormat::BindOption(int32_t id, int32_t* variable) {
  // Recorded only when the option was accepted, so the destructor unbinds just what this codec
  // bound.
  if (AddImagingOption(id, variable)) FBoundOptions.emplace_back(id, variable);
}

bool TImageFileFormat::CanSaveFormat(const TImageData& image) const {
  // The range is tested before the set is asked, since the set has room for 232 formats, 0 to 231.
  return int32_t(image.Format) >= 0 && int32_t(image.Format) <= 231 && GetSaveFormats().Contains(image.Format);
}

// Without an override a codec is never picked by detection, and its loads raise the "not valid"
// error before decoding starts.
bool TImageFileFormat::MatchesContent(TImagingHandle) { return false; }

bool TImageFileFormat::DecodeImages(TImagingHandle, TDynImageDataArray&, bool) {
  RaiseImagingError(SFileFormatCanNotLoad, {FName});
}

bool TImageFileFormat::EncodeImages(TImagingHandle, TDynImageDataArray&, int32_t) {
  RaiseImagingError(SFileFormatCanNotSave, {FName});
}

// By default the image stays as it is, so MakeSavable then reports false for a format the codec
// cannot write.
void TImageFileFormat::ConvertForSave(TImageData&, const TDataFormatInfo&) {}

const TDataFormatInfo& TImageFileFormat::FormatInfoOf(TDataFormat format) {
  const TDataFormatInfo* info = FindFormatInfo(format);
  gui::Assert(info != nullptr);
  return *info;
}

bool TImageFileFormat::MatchesFileName(std::string_view fileName) const {
  const std::string name = gui::ExtractFileName(fileName);
  for (int i = 0; i < FMasks.Count(); ++i)
    if (WildcardMatch(name, FMasks.Strings(i), false)) return true;
  return false;
}

// "*.jpg, *.jpeg" gives two masks and the extensions jpg and jpeg, jpg being primary. A mask
// without a dot, or one such as "*.*", still matches file names but adds no extension.
void TImageFileFormat::ParseMasks(std::string_view maskText) {
  FExtensions.Clear();
  FMasks.SetCommaText(maskText);
  FMasks.SetDelimiter(';');
  for (int i = 0; i < FMasks.Count(); ++i) {
    const std::string mask = gui::Trim(FMasks.Strings(i));
    FMasks.SetStrings(i, mask);
    const size_t dot = mask.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : mask.substr(dot + 1);
    if (!extension.empty() && extension != "*") FExtensions.Add(extension);
  }
}

bool TImageFileFormat::BeginLoad(TImagingHandle handle, TDynImageDataArray& images) {
  FreeImageDataArray(images);
  return handle != nullptr;
}

bool TImageFileFormat::EndLoad(TDynImageDataArray& images) {
  if (!AreImageDataValid(images)) return false;
  // The load format option applies to every codec: each decoded image is converted to it unless it
  // is Unknown or unsupported.
  const auto format = TDataFormat(GetImagingOption(LoadFormatOption));
  if (format != TDataFormat::Unknown && IsDataFormatSupported(format))
    for (TImageData& image : images) ChangeImageFormat(image, format);
  return true;
}

bool TImageFileFormat::LoadImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  // The order matters: the array is emptied before decoding, and conversion sees only images found
  // valid. On false, images already decoded may remain in the array for the caller to release.
  return BeginLoad(handle, images) && DecodeImages(handle, images, OnlyFirstImage) && EndLoad(images);
}

bool TImageFileFormat::LoadImagesFromFile(const std::string& fileName, TDynImageDataArray& images, bool OnlyFirstImage) {
  if (!FCanLoad) return false;
  const auto turn = TakeTurn();
  try {
    const TImagingIOTable io = SelectedIO(SelectFileIO);
    THandleGuard handle(io, FileNameSource(fileName), false);
    // The content test leaves the position unchanged, so decoding starts where the test did.
    if (!MatchesContent(handle.Handle())) RaiseImagingError(SFileNotValid, {fileName, FName});
    const bool result = LoadImages(handle.Handle(), images, OnlyFirstImage);
    // Closed explicitly so that a failing release reaches the handler below instead of being
    // swallowed by the guard's destructor.
    handle.Close();
    return result;
  } catch (...) {
    FreeImageDataArray(images);
    RaiseImagingError(SErrorLoadingFile, {fileName, PrimaryExtension(this)});
  }
}

bool TImageFileFormat::LoadImagesFromStream(gui::TStream& stream, TDynImageDataArray& images, bool OnlyFirstImage) {
  if (!FCanLoad) return false;
  const auto turn = TakeTurn();
  // Read before the handle is opened, so the handler can return to it wherever the failure occurs.
  const int64_t position = stream.Position();
  try {
    const TImagingIOTable io = SelectedIO(SelectStreamIO);
    THandleGuard handle(io, &stream, false);
    if (!MatchesContent(handle.Handle()))
      RaiseImagingError(SStreamNotValid, {static_cast<const void*>(&stream), FName});
    const bool result = LoadImages(handle.Handle(), images, OnlyFirstImage);
    handle.Close();
    return result;
  } catch (...) {
    FreeImageDataArray(images);
    stream.SetPosition(position);
    RaiseImagingError(SErrorLoadingStream, {static_cast<const void*>(&stream), PrimaryExtension(this)});
  }
}

// For a multi-image codec with three images, -1 selects the range 0..2, 1 selects 1..1, and 5
// falls back to 0..0. A single-image codec turns any index outside the list into 0 and checks only
// that image.
bool TImageFileFormat::BeginSave(TImagingHandle, TDynImageDataArray& images, int32_t& Index) {
  ValidateOptions();
  if (!FCanSave || images.empty()) return false;
  const int32_t count = int32_t(images.size());
  if (!FIsMultiImage) {
    if (Index < 0 || Index >= count) Index = 0;
    return IsImageDataValid(images[size_t(Index)]);
  }
  if (Index >= count) Index = 0;
  if (Index < 0) {
    Index = 0;
    FFirstIndex = 0;
    FLastIndex = count - 1;
  } else {
    FFirstIndex = FLastIndex = Index;
  }
  for (int32_t i = FFirstIndex; i <= FLastIndex; ++i)
    if (!IsImageDataValid(images[size_t(i)])) return false;
  return true;
}

bool TImageFileFormat::SaveImagesToStream(gui::TStream& stream, TDynImageDataArray& images, bool OnlyFirstImage) {
  const int64_t position = stream.Position();
  if (!FCanSave || !AreImageDataValid(images)) return false;
  const auto turn = TakeTurn();
  try {
    const TImagingIOTable io = SelectedIO(SelectStreamIO);
    THandleGuard handle(io, &stream, true);
    bool result = true;
    if (OnlyFirstImage || FIsMultiImage) {
      // -1 makes BeginSave choose the whole range, so a multi-image codec writes all images in one
      // EncodeImages call.
      int32_t index = OnlyFirstImage ? 0 : -1;
      result = BeginSave(handle.Handle(), images, index) && EncodeImages(handle.Handle(), images, index);
    } else {
      for (int32_t i = 0; result && i < int32_t(images.size()); ++i) {
        // A copy, because BeginSave may change the index it is given.
        int32_t index = i;
        result = BeginSave(handle.Handle(), images, index) && EncodeImages(handle.Handle(), images, index);
      }
    }
    handle.Close();
    return result;
  } catch (...) {
    stream.SetPosition(position);
    RaiseImagingError(SErrorSavingStream, {static_cast<const void*>(&stream), PrimaryExtension(this)});
  }
}

bool TImageFileFormat::MakeSavable(const TImageData& image, TImageData& savable, bool& MustBeFreed) {
  ClearImageData(savable);
  const auto saveFormat = TDataFormat(GetImagingOption(SaveFormatOption));
  bool result;
  if (saveFormat != TDataFormat::Unknown && IsDataFormatSupported(saveFormat)) {
    CloneImageData(image, savable);
    ChangeImageFormat(savable, saveFormat);
    // The requested format comes first even if the image was savable as it stood. When the codec
    // cannot write it, ConvertForSave works on from the converted clone.
    if (!CanSaveFormat(savable)) ConvertForSave(savable, FormatInfoOf(savable.Format));
    result = CanSaveFormat(savable);
  } else if (CanSaveFormat(image)) {
    savable = image;
    result = true;
  } else {
    CloneImageData(image, savable);
    ConvertForSave(savable, FormatInfoOf(savable.Format));
    result = CanSaveFormat(savable);
  }
  // Shared pixels mean `savable` is only a second record of the caller's image and must not be
  // released. A clone has its own pixels and is reported even when the result is false.
  MustBeFreed = savable.Bits != image.Bits;
  return result;
}

// ---- The format list -------------------------------------------------------------------

void AddImageFileFormat(gui::TClass formatClass) {
  gui::Assert(formatClass != nullptr);
  // Order has meaning: content and class lookups take the first match, the extension lookup the
  // last. A codec added later therefore takes over an extension that an earlier one also has.
  FileFormats.push_back(formatClass->Create<TImageFileFormat>());
}

int32_t FileFormatCount() { return int32_t(FileFormats.size()); }

TImageFileFormat* FileFormatAt(int32_t index) {
  return index >= 0 && index < FileFormatCount() ? FileFormats[size_t(index)].get() : nullptr;
}

TImageFileFormat* FileFormatForExtension(std::string_view extension) {
  if (extension.empty()) return nullptr;
  for (auto it = FileFormats.rbegin(); it != FileFormats.rend(); ++it)
    if ((*it)->Extensions().IndexOf(extension) >= 0) return it->get();
  return nullptr;
}

TImageFileFormat* FileFormatForClass(gui::TClass formatClass) {
  for (const auto& format : FileFormats)
    if (format->InheritsFrom(formatClass)) return format.get();
  return nullptr;
}

void FreeImageFileFormats() {
  // Reset one by one because clear() promises no order of destruction. Entries are null during the
  // loop, so a codec's destructor must not search the list.
  for (auto& format : FileFormats) format.reset();
  FileFormats.clear();
}

// ---- Detection, loading and saving -------------------------------------------------------

std::string DetectFileFormat(const std::string& fileName) {
  gui::Assert(!fileName.empty());
  try {
    const TImagingIOTable io = SelectedIO(SelectFileIO);
    THandleGuard handle(io, FileNameSource(fileName), false);
    // A file named x.bmp is tried first with codecs whose masks fit that name; if its content is
    // something else, the second pass asks every codec.
    const TImageFileFormat* format = FindByContent(
        handle.Handle(), [&](const TImageFileFormat& f) { return f.MatchesFileName(fileName); });
    if (!format) format = FindByContent(handle.Handle(), [](const TImageFileFormat&) { return true; });
    return PrimaryExtension(format);
  } catch (...) {
    return {};
  }
}

std::string DetectStreamFormat(gui::TStream& stream) {
  try {
    const TImagingIOTable io = SelectedIO(SelectStreamIO);
    THandleGuard handle(io, &stream, false);
    return PrimaryExtension(FindByContent(handle.Handle(), [](const TImageFileFormat&) { return true; }));
  } catch (...) {
    return {};
  }
}

bool ReadImageFile(const std::string& fileName, TImageData& image) {
  gui::Assert(!fileName.empty());
  // A codec without extensions yields empty text here, which finds no format, so the result is
  // false.
  TImageFileFormat* format = FileFormatForExtension(DetectFileFormat(fileName));
  if (!format) return false;
  // Released only once a format is known, which keeps the old image when nothing recognises the
  // file.
  ReleaseImageData(image);
  TDynImageDataArray images;
  return TakeFirstImage(format->LoadImagesFromFile(fileName, images, true), images, image);
}

bool ReadImageStream(gui::TStream& stream, TImageData& image) {
  if (stream.Position() == stream.Size()) throw EImagingError(std::string(SErrorEmptyStream));
  TImageFileFormat* format = FileFormatForExtension(DetectStreamFormat(stream));
  if (!format) return false;
  ReleaseImageData(image);
  TDynImageDataArray images;
  return TakeFirstImage(format->LoadImagesFromStream(stream, images, true), images, image);
}

bool WriteImageStream(std::string_view extension, gui::TStream& stream, const TImageData& image) {
  gui::Assert(!extension.empty());
  TImageFileFormat* format = FileFormatForExtension(extension);
  if (!format) return false;
  // This array must not go through FreeImageDataArray, which would free the caller's pixels.
  TDynImageDataArray images{image};  // shallow: the caller keeps the pixels
  return format->SaveImagesToStream(stream, images, true);
}

}  // namespace imaging
