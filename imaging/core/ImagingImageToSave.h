#pragma once
// The image a codec writes, from TImageFileFormat::MakeSavable: the caller's image itself or a
// converted copy that is released at the end of the scope.
#include "imaging/Imaging.h"

namespace imaging {

struct TImageToSave {
  TImageData Image;
  bool MustBeFreed = false;

  TImageToSave() = default;
  TImageToSave(const TImageToSave&) = delete;
  TImageToSave& operator=(const TImageToSave&) = delete;
  ~TImageToSave() {
    if (MustBeFreed) ReleaseImageData(Image);
  }
};

}  // namespace imaging
