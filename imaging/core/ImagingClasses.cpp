/*
 * Works on an image record through FImageDataRef, which is null until a derived constructor binds
 * it; until then loading and saving answer false and the other base operations do nothing.
 * Operations that replace the record end in NotifyDataChanged, which raises the data event first
 * and the pixel event second. TSingleImage owns its record and falls back to a small blank image
 * when it is given nothing valid.
 */
#include "imaging/core/ImagingClasses.h"

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"

namespace imaging {

bool TBaseImage::IsValid() const { return FImageDataRef && IsImageDataValid(*FImageDataRef); }

void TBaseImage::SetFormat(TDataFormat format) {
  if (IsValid() && ChangeImageFormat(*FImageDataRef, format)) NotifyDataChanged();
}

void TBaseImage::RecreateImageData(int32_t width, int32_t height, TDataFormat format) {
  if (FImageDataRef && CreateImageData(width, height, format, *FImageDataRef)) NotifyDataChanged();
}

bool TBaseImage::LoadFromFile(const std::string& fileName) {
  if (!FImageDataRef || !ReadImageFile(fileName, *FImageDataRef)) return false;
  NotifyDataChanged();
  return true;
}

bool TBaseImage::LoadFromStream(gui::TStream& stream) {
  if (!FImageDataRef || !ReadImageStream(stream, *FImageDataRef)) return false;
  NotifyDataChanged();
  return true;
}

bool TBaseImage::SaveToStream(std::string_view extension, gui::TStream& stream) const {
  return IsValid() && WriteImageStream(extension, stream, *FImageDataRef);
}

void TBaseImage::NotifyDataChanged() {
  if (OnDataChanged) OnDataChanged(this);
  NotifyPixelsChanged();
}

void TBaseImage::NotifyPixelsChanged() {
  if (OnPixelsChanged) OnPixelsChanged(this);
}

TSingleImage::TSingleImage() {
  // Binding comes first, because RecreateImageData, called by Reset, does nothing while
  // FImageDataRef is null.
  BindImageData();
  Reset();
}

// Once the delegated constructor has finished, the destructor runs even if CopyFrom throws, so the
// blank image is still released.
TSingleImage::TSingleImage(const TImageData& data) : TSingleImage() { CopyFrom(data); }

TSingleImage::~TSingleImage() { ReleaseImageData(FImageData); }

void TSingleImage::Reset() { RecreateImageData(16, 16, TDataFormat::Default); }

void TSingleImage::CopyFrom(const TImageData& data) {
  if (!IsImageDataValid(data)) return;
  CloneImageData(data, FImageData);
  NotifyDataChanged();
}

void TSingleImage::Assign(const gui::TPersistent* Source) {
  if (!Source) return Reset();
  const auto* image = dynamic_cast<const TSingleImage*>(Source);
  if (!image) {
    inherited::Assign(Source);  // the source assigns itself, as graphics do
    return NotifyDataChanged();
  }
  // Stops here so that CopyFrom never clones the record onto itself.
  if (image == this) return;
  if (image->IsValid()) CopyFrom(image->FImageData);
  else Reset();
}

}  // namespace imaging
