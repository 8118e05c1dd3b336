/*
 * Message templates whose %s and %d placeholders are filled by position: the PNG decoder hands
 * RaiseCodecError a braced list of values in the order the text names them, so a placeholder
 * moved, added or dropped here needs the same change at each call.
 */
#pragma once
// Texts of the failures that the PNG, animated PNG, MNG and JNG codecs detect themselves.
#include <string_view>

namespace imaging {

inline constexpr std::string_view SErrorReadingChunk = "Error when reading %s chunk data. File may be corrupted.";
inline constexpr std::string_view SChunkTooShort = "The %s chunk holds %d bytes where %d are needed.";
inline constexpr std::string_view SChunkTooLong = "The %s chunk holds %d bytes where at most %d are allowed.";
// The decoder passes both sides as uint32_t, so a width of -1 reads 4294967295.
inline constexpr std::string_view SPngDimensions = "Image dimensions %d x %d are not valid.";
// Raised for a pair absent from PngLayouts, such as type 2 with depth 4, since RGB has only depths
// 8 and 16.
inline constexpr std::string_view SPngColorType = "PNG colour type %d with bit depth %d is not valid.";
// One bad value is enough, yet all three are shown; the decoder accepts compression 0, filter 0 or
// 64, and interlace 0 or 1.
inline constexpr std::string_view SPngMethods =
    "PNG compression method %d, filter method %d or interlace method %d is not valid.";
// The number is the byte that leads a single row, unlike the filter method above, which holds for
// the whole image.
inline constexpr std::string_view SPngRowFilter = "PNG row filter %d is not valid.";
// DecodePngFrame raises this before allocating the image: 1000 x 1000 RGBA at 8 bits inflates to
// 4001000 bytes, and 4001000 / 1032 gives 3876, so less data than that is refused.
inline constexpr std::string_view SPngDataTruncated = "PNG image data end before the image is complete.";
inline constexpr std::string_view SPngDataCorrupted = "PNG image data are corrupted (%s).";
inline constexpr std::string_view SPngCompressFailed = "PNG image data could not be compressed (%s).";
inline constexpr std::string_view SPngWriteFailed = "PNG data could not be written.";
inline constexpr std::string_view SApngFrameRect =
    "Animation frame %d of %d x %d at %d, %d is empty or lies outside the %d x %d canvas.";
inline constexpr std::string_view SApngFirstFrame =
    "The first animation frame, %d x %d at %d, %d, does not cover the %d x %d canvas.";
inline constexpr std::string_view SApngTooLargeToCompose =
    "Animation of %d frames of %d x %d pixels is too large to compose.";
inline constexpr std::string_view SMngTooLarge = "The MNG images together would take more than %d bytes.";
inline constexpr std::string_view SApngTooLarge = "The animation's frames together would take more than %d bytes.";
inline constexpr std::string_view SJngHeader =
    "JNG colour type %d, compression %d or alpha sample depth %d with alpha compression %d is not valid.";
inline constexpr std::string_view SJngSampleDepth = "JNG images with %d-bit samples are not supported.";
inline constexpr std::string_view SJngNoImage = "The JPEG stream of the JNG image holds no image.";
inline constexpr std::string_view SJngStreamSize =
    "A JNG image of %d x %d with alpha cannot be sampled from a stream of %d x %d.";
inline constexpr std::string_view SMngFrameSize = "MNG frame size %d x %d is not valid for a file without images.";

}  // namespace imaging
