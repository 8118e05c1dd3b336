#pragma once
// Core operations on image data. Operations take records by reference, return false for
// an invalid record and raise EImagingError, naming the operation, for failures inside;
// preconditions are assertions (programming errors).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "imaging/ImagingTypes.h"
#include "platform/gui/rtl/Format.h"

namespace imaging {

// Resampling used by ResizeImageData and StretchImageRect; indexed images always use
// Nearest.
enum class TResizeFilter : int32_t { Nearest = 0, Bilinear = 1, Bicubic = 2 };

// Channel mask handed to the colour reduction when converting to an indexed format
// (imaging option 128).
extern int32_t ReductionMask;

// Heap blocks that image records own: zeroed; raise EOutOfMemory when memory runs out.
uint8_t* AllocMem(int64_t size);
void FreeMem(void* block);

void ClearImageData(TImageData& image);
// Supported format, positive dimensions, Size matching them, pixels (and a palette where
// the format has one) present.
bool IsImageDataValid(const TImageData& image);
bool CreateImageData(int32_t Width, int32_t Height, TDataFormat Format, TImageData& image);
void ReleaseImageData(TImageData& image);
void FreeImageDataArray(TDynImageDataArray& images);
bool AreImageDataValid(const TDynImageDataArray& images);
bool CloneImageData(const TImageData& source, TImageData& target);
bool ChangeImageFormat(TImageData& image, TDataFormat Format);
bool FlipImageData(TImageData& image);    // reverses the row order
bool MirrorImageData(TImageData& image);  // reverses the pixel order of every row
bool ResizeImageData(TImageData& image, int32_t NewWidth, int32_t NewHeight, TResizeFilter Filter);
bool SwapImageChannels(TImageData& image, int Channel1, int Channel2);
bool CopyImageRect(const TImageData& source, int32_t SrcX, int32_t SrcY, int32_t Width,
                   int32_t Height, TImageData& target, int32_t DstX, int32_t DstY);
// The value is one pixel in the image's own format.
bool FillImageRect(TImageData& image, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                   const void* FillColor);
bool ReplaceImageColor(TImageData& image, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                       const void* OldColor, const void* NewColor);
bool StretchImageRect(const TImageData& source, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                      int32_t SrcHeight, TImageData& target, int32_t DstX, int32_t DstY,
                      int32_t DstWidth, int32_t DstHeight, TResizeFilter Filter);

// One pixel through the format's readers and writers. A pixel outside the image, or of a
// format without pixel procedures, reads as zero and is not written.
TPixel32 ReadPixel32(const TImageData& image, int32_t X, int32_t Y);
void WritePixel32(TImageData& image, int32_t X, int32_t Y, TPixel32 color);
TPixelFP ReadPixelFP(const TImageData& image, int32_t X, int32_t Y);
void WritePixelFP(TImageData& image, int32_t X, int32_t Y, TPixelFP color);

// Index of the colour, else of the nearest entry by summed channel differences; -1 when
// none is nearer than 1020.
int32_t FindPaletteColor(const TPixel32* palette, int32_t count, TPixel32 color);
void FillGrayPalette(TPixel32* palette, int32_t count);
void FillBitFieldPalette(TPixel32* palette, int32_t count, int32_t RedBits, int32_t GreenBits,
                         int32_t BlueBits, uint8_t Alpha);
void SwapPaletteChannels(TPixel32* palette, int32_t count, int Channel1, int Channel2);

// Copy of the format's record; false and an empty record for an unsupported format.
bool GetDataFormatInfo(TDataFormat Format, TDataFormatInfo& info);
std::string DataFormatName(TDataFormat Format);
std::string DescribeImageData(const TImageData& image);

// Raises EImagingError with the formatted message; called while another exception is
// being handled, appends " Exception Message: " and that exception's text verbatim.
[[noreturn]] void RaiseImagingError(std::string_view message, std::initializer_list<gui::TVarRec> args = {});

}  // namespace imaging
