#pragma once
// Codec settings read and changed by number: one table binds option ids to 32-bit
// variables (the codecs' and the core's), and an eight-level stack saves and restores all
// their values at once. Codecs are made on any thread: the table is locked.
#include <cstdint>

namespace imaging {

// Ids bound by the codecs. 56 is GIF's LoadAnimated; JPEG 2000's CodeStreamOnly needs an id
// of its own.
inline constexpr int32_t JpegQualityOption = 10;
inline constexpr int32_t JpegProgressiveOption = 11;
inline constexpr int32_t BitmapUseRLEOption = 12;
inline constexpr int32_t TargaUseRLEOption = 13;
inline constexpr int32_t DDSLoadedCubeMapOption = 14;
inline constexpr int32_t DDSLoadedVolumeOption = 15;
inline constexpr int32_t DDSLoadedMipMapCountOption = 16;
inline constexpr int32_t DDSLoadedDepthOption = 17;
inline constexpr int32_t DDSSaveCubeMapOption = 18;
inline constexpr int32_t DDSSaveVolumeOption = 19;
inline constexpr int32_t DDSSaveMipMapCountOption = 20;
inline constexpr int32_t DDSSaveDepthOption = 21;
inline constexpr int32_t PNGPreFilterOption = 25;
inline constexpr int32_t PNGCompressLevelOption = 26;
inline constexpr int32_t PNGLoadAnimatedOption = 27;
inline constexpr int32_t MNGLossyCompressionOption = 28;
inline constexpr int32_t MNGLossyAlphaOption = 29;
inline constexpr int32_t MNGPreFilterOption = 30;
inline constexpr int32_t MNGCompressLevelOption = 31;
inline constexpr int32_t MNGQualityOption = 32;
inline constexpr int32_t MNGProgressiveOption = 33;
inline constexpr int32_t JNGLossyAlphaOption = 40;
inline constexpr int32_t JNGPreFilterOption = 41;
inline constexpr int32_t JNGCompressLevelOption = 42;
inline constexpr int32_t JNGQualityOption = 43;
inline constexpr int32_t JNGProgressiveOption = 44;
inline constexpr int32_t PGMSaveBinaryOption = 50;
inline constexpr int32_t PPMSaveBinaryOption = 51;
inline constexpr int32_t Jpeg2000QualityOption = 55;
inline constexpr int32_t GIFLoadAnimatedOption = 56;
inline constexpr int32_t Jpeg2000LosslessCompressionOption = 57;
inline constexpr int32_t Jpeg2000CodeStreamOnlyOption = 58;
inline constexpr int32_t TiffCompressionOption = 65;
inline constexpr int32_t PSDSaveAsLayerOption = 70;

// Ids bound by the core.
inline constexpr int32_t ReductionMaskOption = 128;  // channel mask of the colour reduction, 0..255
inline constexpr int32_t LoadFormatOption = 129;     // every loaded image is converted to it; 0 keeps
inline constexpr int32_t SaveFormatOption = 130;     // every image is converted to it before encoding; 0 lets the codec choose
inline constexpr int32_t FilterIndexOption = 131;    // resampling kernel index, 0..9

// What GetImagingOption answers for an id without a variable.
inline constexpr int32_t InvalidOptionValue = int32_t(0x80000001);

// Binds id to the variable (a later binding of the same id replaces the earlier one).
// False for a negative id. The variable must be given and must outlive the binding.
bool AddImagingOption(int32_t id, int32_t* variable);
// Ends that binding (a codec's, when it is freed): the id goes back to the variable bound
// before it, if any.
void UnbindImagingOption(int32_t id, const int32_t* variable);
// False for an id without a variable; otherwise stores FilterOptionValue(id, value).
bool SetImagingOption(int32_t id, int32_t value);
int32_t GetImagingOption(int32_t id);
// The core's ranges: 128 clamped to 0..255, 129 and 130 a supported format or 0, 131
// clamped to 0..9. Codecs clamp their own ids when they validate their options.
int32_t FilterOptionValue(int32_t id, int32_t value);

// Save every bound value (false when eight levels are saved already) / restore the last
// saved values (false when nothing is saved). Ids bound after the push beyond the table's
// length at that time are unbound by the pop.
bool PushImagingOptions();
bool PopImagingOptions();

// Shut-down: unbinds every id and empties the stack.
void FreeImagingOptions();

}  // namespace imaging
