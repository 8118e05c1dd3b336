#pragma once
// The two passes of separable filtering on floating-point pixels, shared by the resampler
// and the canvas's stretched blending. For each target row the contributing source rows
// are summed, in singles, into one line of the source columns in use; then each target
// pixel is the weighted sum of its contributing columns from that line.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/ImagingResampling.h"

namespace imaging {

// Contributor lists flattened for the hot loops: cluster i is Items[Starts[i] .. Starts[i+1]),
// positions made relative to `base`.
template <class Weight>
struct TFlatTable {
  struct Item {
    int32_t Pos;
    Weight W;
  };
  std::vector<Item> Items;
  std::vector<size_t> Starts;

  size_t Begin(int32_t cluster) const { return Starts[size_t(cluster)]; }
  size_t End(int32_t cluster) const { return Starts[size_t(cluster) + 1]; }
};

inline TFlatTable<float> FlattenContributors(const TMappingTable& table, int32_t base) {
  TFlatTable<float> flat;
  flat.Starts.reserve(table.size() + 1);
  for (const TCluster& cluster : table) {
    flat.Starts.push_back(flat.Items.size());
    for (const TContributor& c : cluster) flat.Items.push_back({c.Pos - base, c.Weight});
  }
  flat.Starts.push_back(flat.Items.size());
  return flat;
}

inline void AddWeighted(TPixelFP& sum, float weight, const TPixelFP& p) {
  sum.B += weight * p.B;
  sum.G += weight * p.G;
  sum.R += weight * p.R;
  sum.A += weight * p.A;
}

// read(x, y) gives the source pixel at absolute column x and row y; write(i, j, pixel)
// receives target pixel i of target row j (both counted from the target rectangle).
template <class Read, class Write>
void FilterRowsFP(const TMappingTable& columns, const TMappingTable& rows, int32_t minColumn,
                  int32_t maxColumn, Read read, Write write) {
  const TFlatTable<float> cols = FlattenContributors(columns, minColumn);
  const TFlatTable<float> rws = FlattenContributors(rows, 0);
  std::vector<TPixelFP> line(size_t(maxColumn - minColumn + 1));
  const int32_t width = int32_t(columns.size()), height = int32_t(rows.size());
  for (int32_t j = 0; j < height; ++j) {
    std::fill(line.begin(), line.end(), TPixelFP{});
    for (size_t k = rws.Begin(j); k < rws.End(j); ++k)
      for (size_t c = 0; c < line.size(); ++c)
        AddWeighted(line[c], rws.Items[k].W, read(minColumn + int32_t(c), rws.Items[k].Pos));
    for (int32_t i = 0; i < width; ++i) {
      TPixelFP sum;
      for (size_t k = cols.Begin(i); k < cols.End(i); ++k) AddWeighted(sum, cols.Items[k].W, line[size_t(cols.Items[k].Pos)]);
      write(i, j, sum);
    }
  }
}

}  // namespace imaging
