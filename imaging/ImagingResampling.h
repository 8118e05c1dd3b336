#pragma once
// Stretching a rectangle of one image onto a rectangle of another image of the same
// format: nearest neighbour in 16.16 fixed point, and a separable filtered resampler
// driven by one of ten kernels through per-column and per-row contributor lists.
// The rectangles are already clipped (StretchImageRect); nothing here clips.
#include <array>
#include <cstdint>
#include <vector>

#include "imaging/ImagingTypes.h"

namespace imaging {

// A kernel maps a distance to a weight, in single precision.
using TFilterFunction = float (*)(float Value);

float BoxKernel(float Value);
float TriangleKernel(float Value);
float CosineKernel(float Value);
float HermiteKernel(float Value);
float QuadraticKernel(float Value);
float GaussianKernel(float Value);
float BSplineKernel(float Value);
float Lanczos3Kernel(float Value);
float MitchellKernel(float Value);
float CatmullRomKernel(float Value);

inline constexpr int32_t KernelCount = 10;
inline constexpr int32_t TriangleKernelIndex = 1;
inline constexpr int32_t CatmullRomKernelIndex = 9;

// The kernels in the order above and their support radii.
extern const std::array<TFilterFunction, KernelCount> ResampleKernels;
extern const std::array<float, KernelCount> ResampleRadii;

// One source position and its weight.
struct TContributor {
  int32_t Pos;
  float Weight;
};
using TCluster = std::vector<TContributor>;     // the contributors of one target position
using TMappingTable = std::vector<TCluster>;    // one cluster per target position

// One cluster for each target position TargetLow .. TargetHigh - 1, over the source
// positions SourceLow .. SourceHigh - 1; every cluster's weights add up to 1. An empty
// side on either end gives an empty table.
void BuildContributors(int32_t TargetLow, int32_t TargetHigh, int32_t SourceLow,
                       TMappingTable& Table, float Radius, TFilterFunction Kernel,
                       int32_t SourceHigh);
// The smallest and largest source position of the table; both untouched when it is empty.
void ContributorRange(const TMappingTable& Table, int32_t& Min, int32_t& Max);

// Nearest neighbour; both images of one format, not block-compressed.
void ResampleNearest(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                     int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                     int32_t DstWidth, int32_t DstHeight);

// Filtered resampling with ResampleKernels[KernelIndex] (0..9).
void ResampleWithFilter(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                        int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                        int32_t DstWidth, int32_t DstHeight, int32_t KernelIndex);

// Filtered resampling with any kernel; both images of one format, neither indexed nor
// block-compressed. Formats of one byte per channel take an integer path.
void ResampleFiltered(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                      int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                      int32_t DstWidth, int32_t DstHeight, TFilterFunction Kernel, float Radius);

}  // namespace imaging
