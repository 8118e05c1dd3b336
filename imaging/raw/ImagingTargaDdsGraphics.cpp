/*
 * Ties two picture classes to the registered Targa and DDS codecs: each save passes the stream on
 * with codec options, taken from the object's field for Targa and fixed for DDS.
 */
#include "imaging/raw/ImagingTargaDdsGraphics.h"

#include <iterator>

#include "imaging/raw/ImagingDds.h"
#include "imaging/ImagingOptions.h"
#include "imaging/raw/ImagingTarga.h"

namespace imaging {

TImageFileFormat* TImagingTarga::FileFormat() { return RegisteredFileFormat<TTargaFileFormat>(); }

TImagingTarga::TImagingTarga() : TImagingGraphicForSave(FileFormat()) {
  // Copied once, so later changes to the codec's setting do not reach this object; with no codec
  // registered it stays false.
  if (const auto* codec = RegisteredFileFormat<TTargaFileFormat>()) FUseRLE = codec->UseRLE();
}

void TImagingTarga::SaveToStream(gui::TStream& Stream) { SaveWithOptions(Stream, {{TargaUseRLEOption, FUseRLE}}); }

TImageFileFormat* TImagingDDS::FileFormat() { return RegisteredFileFormat<TDDSFileFormat>(); }

TImagingDDS::TImagingDDS() : TImagingGraphicForSave(FileFormat()) {}

void TImagingDDS::SaveToStream(gui::TStream& Stream) {
  constexpr TDataFormat compressed[] = {TDataFormat::Unknown, TDataFormat::DXT1, TDataFormat::DXT3, TDataFormat::DXT5};
  // The setting indexes the table, so 2 picks DXT3; a value outside 0 to 3 leaves the save format
  // as it was.
  if (FCompression >= 0 && FCompression < int32_t(std::size(compressed))) SetSaveFormat(compressed[FCompression]);
  SaveWithOptions(Stream, {{DDSSaveCubeMapOption, 0}, {DDSSaveVolumeOption, 0}, {DDSSaveMipMapCountOption, 1},
                           {DDSSaveDepthOption, 1}});
}

}  // namespace imaging
