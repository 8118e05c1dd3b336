/*
 * Keeps the library's texts in one place as compile-time constants, inline so that every file
 * including them shares a single definition. Placeholders are filled in the order they stand, so a
 * changed text must keep the number, order and kind of its arguments, or each place that formats
 * it has to change too.
 */
#pragma once
// The imaging library's message texts (format strings for gui::Format).
#include <string_view>

#include "platform/gui/rtl/AllocationBudget.h"

namespace imaging {

// The palette texts take the palette's address first and its number of entries second.
inline constexpr std::string_view SErrorCustomPalette = "Error while filling custom palette @%p with %d entries.";
inline constexpr std::string_view SErrorSwapPalette = "Error while swapping channels of palette @%p with %d entries.";
// The source image comes first and the target second, as in the stretching text below.
inline constexpr std::string_view SErrorCopyRect = "Error while copying rect from image %s to image %s.";
// Four numbers come before the image's description, in the order X, Y, width, height; the text for
// replacing colours takes the same five.
inline constexpr std::string_view SErrorFillRect = "Error while filling rectangle X:%d Y:%d W:%d H:%d in image %s";
inline constexpr std::string_view SErrorReplaceColor = "Error while replacing colors in rectangle X:%d Y:%d W:%d H:%d of image %s";
inline constexpr std::string_view SErrorStretchRect = "Error while stretching rect from image %s to image %s.";
// Has no placeholder and can be used as it stands.
inline constexpr std::string_view SErrorEmptyStream = "Input stream has no data. Check Position property.";
inline constexpr std::string_view SBadFormatDataToBitmap = "Cannot find compatible bitmap format for image %s";
inline constexpr std::string_view SBadFormatBitmapToData = "Cannot find compatible data format for bitmap %p";
inline constexpr std::string_view SAllFilter = "Imaging Graphic AllInOne";
// The closing %s here and in similar texts has room for a description or an inner message.
inline constexpr std::string_view SErrorFlipImage = "Error while flipping image. %s";
inline constexpr std::string_view SErrorResizeImage = "Error while resizing image.  %s";
inline constexpr std::string_view SErrorSwapImage = "Error while swapping channels of image. %s";
inline constexpr std::string_view SFileFormatCanNotLoad = "Image Format \"%s\" does not support loading images.";
inline constexpr std::string_view SFileFormatCanNotSave = "Image Format \"%s\" does not support saving images.";
inline constexpr std::string_view SErrorNewImage = "Error while creating image data with params: Width=%d Height=%d Format=%s.";
// The first %s is the target format, the second the details.
inline constexpr std::string_view SErrorConvertImage = "Error while converting image to format \"%s\". %s";
// Takes eight arguments. The size is a number followed by its unit: %.0n is the Delphi-style form
// with thousands separators and no decimals. To printf, %n means something quite different, so
// this text must go through gui::Format.
inline constexpr std::string_view SImageInfo = "Image @%p info: Width = %dpx, Height = %dpx, Format = %s, Size = %.0n %s, Bits @%p, Palette @%p.";
// Names only the address, since the record behind it could not be read.
inline constexpr std::string_view SImageInfoInvalid = "Access violation encountered when getting info on image at address %p.";
inline constexpr std::string_view SFileNotValid = "File \"%s\" is not valid image in \"%s\" format.";
// A stream is identified by its address, where the text for files has a name; the format comes
// second in both.
inline constexpr std::string_view SStreamNotValid = "Stream %p does not contain valid image in \"%s\" format.";
inline constexpr std::string_view SErrorLoadingFile = "Error while loading images from file \"%s\" (file format: %s).";
inline constexpr std::string_view SErrorLoadingStream = "Error while loading images from stream %p (file format: %s).";
inline constexpr std::string_view SErrorSavingStream = "Error while saving images to stream %p (file format: %s).";
inline constexpr std::string_view SErrorFindColor = "Error while finding color in palette @%p with %d entries.";
inline constexpr std::string_view SErrorGrayscalePalette = "Error while filling grayscale palette @%p with %d entries.";
inline constexpr std::string_view SExceptionMsg = "Exception Message";
inline constexpr std::string_view SUnknownFormat = "Unknown and unsupported format";
inline constexpr std::string_view SErrorFreeImage = "Error while freeing image. %s";
inline constexpr std::string_view SErrorCloneImage = "Error while cloning image. %s";

// Texts of failures the core detects itself; they become the inner message of the
// operation's error above.
inline constexpr std::string_view SErrorMirrorImage = "Error while mirroring image. %s";
// The size found comes before the limit, as in the other limit texts.
inline constexpr std::string_view SImageTooLarge = "Image data of %d bytes exceeds the limit of %d bytes.";
inline constexpr std::string_view SImageTooManyPixels = "Image of %d x %d pixels exceeds the limit of %d pixels.";
// The bytes present come first, then the width and height they cannot fill.
inline constexpr std::string_view SImageDataTooShort = "Image data of %d bytes cannot hold an image of %d x %d pixels.";
// The last two numbers are in megabytes, not bytes: what the image needs, then what is allowed.
inline constexpr std::string_view SImageNeedsTooMuchMemory =
    "Image of %d x %d pixels needs %d MB to decode, more memory than a decode may hold (%d MB).";
// The same found while decoding: what was held, with the allocation refused, is a lower bound.
inline constexpr std::string_view SImageNeedsMoreThanTheBound = gui::SImageNeedsMoreThanTheBound;
// The same for what a file's pages share, before a page's size is known.
inline constexpr std::string_view SFileNeedsMoreThanTheBound =
    "File needs more than %d MB to decode, more memory than a decode may hold (%d MB).";
// A JPEG stream that another library decodes, past the scan limit of our decoders.
inline constexpr std::string_view STiffPagesTooLarge = "The TIFF pages together would take more than %d bytes.";
// The number is the limit itself, not how many scans were found.
inline constexpr std::string_view SJpegHasTooManyScans = "JPEG has more than %d scans";

}  // namespace imaging
