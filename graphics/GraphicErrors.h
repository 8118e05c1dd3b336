/*
 * Message texts and the functions that throw them. Texts with a %s go through RaiseGraphicErrorFmt
 * with one argument for each %s, in order; the plain ones can be thrown as they stand.
 */
#pragma once
// Failures of the PNG picture class: the platform's invalid-graphic exception with formatted
// messages (the format argument names the file type), and the inflate wrapper's own error.
#include <initializer_list>
#include <string_view>

#include "platform/gui/rtl/Exceptions.h"

namespace graphics {

using gui::Exception;
// Derives straight from Exception, so a handler for EInvalidGraphic does not catch it.
QUORVEX_EXCEPTION(EGraphicCompression, Exception);

inline constexpr const char* gesInvalidImage = "Cannot load image. Invalid or unexpected %s image format.";
// Takes two arguments, the feature first and the file type second.
inline constexpr const char* gesUnsupportedFeature = "Cannot load image. %s not supported for %s files.";
// This text and the next are sentence openings that fit the first %s above: "The compression
// scheme is" gives "Cannot load image. The compression scheme is not supported for PNG files."
inline constexpr const char* gesCompressionScheme = "The compression scheme is";
inline constexpr const char* gesPictureSize = "A picture above 128 megapixels is";
inline constexpr const char* gesInvalidPalette = "Cannot load image. Palette in %s file is invalid.";
inline constexpr const char* gesInvalidCRC = "Cannot load image. CRC error found in %s file.";
inline constexpr const char* gesUnknownCriticalChunk = "Cannot load PNG image. Unexpected but critical chunk detected.";
inline constexpr const char* gesInvalidColorFormat = "Invalid color format in %s file.";
inline constexpr const char* gesCompression = "Cannot load image. Compression error found in %s file.";
inline constexpr const char* gesExtraCompressedData = "Cannot load image. Extra compressed data found in %s file.";
inline constexpr const char* gesLZ77Error = "LZ77 decompression error.";
inline constexpr const char* gesPreparing = "Preparing...";
inline constexpr const char* gesTransfering = "Transfering...";

[[noreturn]] void RaiseGraphicError(std::string_view message);
[[noreturn]] void RaiseGraphicErrorFmt(std::string_view format, std::initializer_list<gui::TVarRec> args);
[[noreturn]] void RaiseCompressionError(std::string_view message);

}  // namespace graphics
