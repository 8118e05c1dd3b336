#include "imaging/ImagingModule.h"

#include "imaging/Imaging.h"
#include "imaging/raw/ImagingBitmap.h"
#include "imaging/raw/ImagingDds.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/gif/ImagingGif.h"
#include "imaging/ImagingIO.h"
#include "imaging/jpeg/ImagingJpeg.h"
#include "imaging/ImagingJpeg2000.h"
#include "imaging/png/ImagingMng.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/ImagingOptions.h"
#include "imaging/raw/ImagingPcx.h"
#include "imaging/ImagingPortableMaps.h"
#include "imaging/raw/ImagingPsd.h"
#include "imaging/raw/ImagingTarga.h"
#include "imaging/tiff/ImagingTiff.h"
#include "imaging/raw/ImagingXpm.h"

namespace imaging {

namespace {

// The variables behind the core's options; ReductionMask is the core's own.
int32_t LoadFormat = 0;
int32_t SaveFormat = 0;
int32_t FilterIndex = 1;

void InitializeImaging() {
  RestoreFileIO();
  // Every codec, in the order detection tries them (the last of several with one extension
  // wins that extension): XPM, PCX, PSD, TIFF, JPEG 2000, PBM, PGM, PPM, PAM, PFM, Targa,
  // DDS, GIF, JPEG, PNG, MNG, JNG, BMP. Each codec takes its place here when it exists.
  const gui::TClass formatClasses[] = {
      TXPMFileFormat::StaticClass(),
      TPCXFileFormat::StaticClass(),
      TPSDFileFormat::StaticClass(),
      TTiffFileFormat::StaticClass(),
      TJpeg2000FileFormat::StaticClass(),
      TPBMFileFormat::StaticClass(), TPGMFileFormat::StaticClass(), TPPMFileFormat::StaticClass(),
      TPAMFileFormat::StaticClass(), TPFMFileFormat::StaticClass(),
      TTargaFileFormat::StaticClass(),
      TDDSFileFormat::StaticClass(),
      TGIFFileFormat::StaticClass(),
      TJpegFileFormat::StaticClass(),
      TPNGFileFormat::StaticClass(),
      TMNGFileFormat::StaticClass(),
      TJNGFileFormat::StaticClass(),
      TBitmapFileFormat::StaticClass(),
  };
  for (gui::TClass formatClass : formatClasses) AddImageFileFormat(formatClass);
  ReductionMask = 255;
  LoadFormat = 0;
  SaveFormat = 0;
  FilterIndex = 1;
  AddImagingOption(ReductionMaskOption, &ReductionMask);
  AddImagingOption(LoadFormatOption, &LoadFormat);
  AddImagingOption(SaveFormatOption, &SaveFormat);
  AddImagingOption(FilterIndexOption, &FilterIndex);
}

void FinalizeImaging() {
  FreeImagingOptions();
  FreeImageFileFormats();
}

}  // namespace

const gui::TModule ImagingModule{"Imaging", InitializeImaging, FinalizeImaging};

}  // namespace imaging
