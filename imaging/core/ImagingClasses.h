#pragma once
// Image objects: image data wrapped in persistent objects with change notifications, so
// that assignment moves images between them and the platform's graphic classes.
#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/ImagingTypes.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/streams/Streams.h"

namespace imaging {

class TBaseImage : public gui::TPersistent {
  QUORVEX_CLASS(TBaseImage, gui::TPersistent)

public:
  // The image the object works on.
  TImageData* ImageDataRef() const { return FImageDataRef; }
  bool IsValid() const;
  // Converts the image; OnDataChanged fires when it was converted.
  void SetFormat(TDataFormat format);
  // A new zeroed image; OnDataChanged fires when it was created.
  void RecreateImageData(int32_t width, int32_t height, TDataFormat format);
  // Loads the first image by content; on success OnDataChanged fires. False, with the image
  // unchanged, when no format recognises the data; a failed decode leaves it released.
  bool LoadFromFile(const std::string& fileName);
  bool LoadFromStream(gui::TStream& stream);
  // Saves in the format of the extension; false for an invalid image or an unknown
  // extension.
  bool SaveToStream(std::string_view extension, gui::TStream& stream) const;

  gui::TNotifyEvent OnDataChanged;    // size, format or content were replaced
  gui::TNotifyEvent OnPixelsChanged;  // pixels changed

protected:
  TBaseImage() = default;
  // Points ImageDataRef at the object's image record.
  virtual void BindImageData() = 0;
  // Fires OnDataChanged, then NotifyPixelsChanged.
  virtual void NotifyDataChanged();
  virtual void NotifyPixelsChanged();

  TImageData* FImageDataRef = nullptr;
};

// Owns one image: a zeroed 16 x 16 image in the default format until something else is
// loaded or assigned.
class TSingleImage : public TBaseImage {
  QUORVEX_CLASS(TSingleImage, TBaseImage)

public:
  TSingleImage();
  // A deep copy of a valid record; an invalid one gives the 16 x 16 image.
  explicit TSingleImage(const TImageData& data);
  ~TSingleImage() override;

  // Nothing resets to the 16 x 16 image; a TSingleImage is copied deeply; any other source
  // is asked to assign itself. OnDataChanged fires when the image was replaced.
  void Assign(const gui::TPersistent* Source) override;

protected:
  void BindImageData() override { FImageDataRef = &FImageData; }

private:
  void Reset();
  void CopyFrom(const TImageData& data);

  TImageData FImageData;
};

}  // namespace imaging
