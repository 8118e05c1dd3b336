/*
 * Builds a palette from counted colours and maps pixels to it, in steps chosen by flags. Masked
 * colours are counted in a hash table of linked nodes; building the map moves these nodes into
 * boxes, splits the widest box until there are enough or none can be split, and averages each. The
 * nodes are then freed, and the boxes' ranges answer the pixel lookups. Everything lives in one
 * state per thread, so steps that belong together must run on the same thread, and counting after
 * a build starts from an empty table.
 */
#include "imaging/core/ImagingMedianCut.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "imaging/core/ImagingFormats.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {

constexpr int32_t BucketCount = 32768;
constexpr int32_t MaxBoxes = 4096;
constexpr int32_t NoNode = -1;

struct ColorNode {
  TPixel32 color;  // masked
  int32_t count;
  // An index rather than a pointer, because the vector moves its nodes as it grows. It links first
  // a bucket's chain and later a box's list, never both at once.
  int32_t next;
};

// Channel order of the cut: alpha first, then red, green, blue.
constexpr int CutChannels[4] = {ChannelAlpha, ChannelRed, ChannelGreen, ChannelBlue};
// Scales the channel ranges before they are compared: a range of 10 counts as 10240 in alpha but
// 2340 in blue, so alpha is cut first.
constexpr int32_t CutWeights[4] = {1024, 612, 1202, 234};

struct Box {
  int32_t min[4], max[4];  // by channel index (B, G, R, A)
  int64_t count;
  TPixel32 color;
  int32_t head;

  // The inverted range, above and below every byte value, lets the first colour added set both
  // ends.
  void Clear() {
    std::fill(std::begin(min), std::end(min), 256);
    std::fill(std::begin(max), std::end(max), -1);
    count = 0;
    head = NoNode;
  }
  bool Contains(TPixel32 c) const {
    for (int ch = 0; ch < 4; ++ch)
      if (c.Channel(ch) < min[ch] || c.Channel(ch) > max[ch]) return false;
    return true;
  }
  int32_t WeightedExtent(int i) const {
    return (max[CutChannels[i]] - min[CutChannels[i]]) * CutWeights[i];
  }
  // Gives 0 for a box of a single colour, which cannot be cut further.
  int32_t Extent() const {
    int32_t best = WeightedExtent(0);
    for (int i = 1; i < 4; ++i) best = std::max(best, WeightedExtent(i));
    return best;
  }
};

struct ReductionState {
  std::array<int32_t, BucketCount> buckets;
  std::vector<ColorNode> nodes;
  std::array<Box, MaxBoxes> boxes;
  int32_t boxCount = 0;

  ReductionState() { Clear(); }

  void Clear() {
    buckets.fill(NoNode);
    std::vector<ColorNode>().swap(nodes);
  }

  void Count(TPixel32 color) {
    // The mask keeps the sum within BucketCount: all channels at 255 give 48450, which becomes
    // bucket 15682.
    int32_t& head = buckets[(color.A + 11 * color.B + 59 * color.R + 119 * color.G) & 0x7FFF];
    for (int32_t n = head; n != NoNode; n = nodes[size_t(n)].next) {
      if (nodes[size_t(n)].color == color) {
        ++nodes[size_t(n)].count;
        return;
      }
    }
    // head refers into buckets, not nodes, so it stays valid when push_back moves the nodes.
    nodes.push_back({color, 1, head});
    head = int32_t(nodes.size() - 1);
  }

  void AddToBox(Box& box, int32_t n) {
    ColorNode& node = nodes[size_t(n)];
    for (int ch = 0; ch < 4; ++ch) {
      box.min[ch] = std::min<int32_t>(box.min[ch], node.color.Channel(ch));
      box.max[ch] = std::max<int32_t>(box.max[ch], node.color.Channel(ch));
    }
    box.count += node.count;
    node.next = box.head;
    box.head = n;
  }

  // Ranges are rebuilt from the colours that land in each half, so both boxes shrink to fit. The
  // list head is saved before Clear, and each next before AddToBox overwrites it.
  void Cut(Box& box, Box& added, int channel, int32_t threshold) {
    int32_t n = box.head;
    box.Clear();
    added.Clear();
    while (n != NoNode) {
      const int32_t next = nodes[size_t(n)].next;
      AddToBox(nodes[size_t(n)].color.Channel(channel) <= threshold ? box : added, n);
      n = next;
    }
  }

  void BuildColorMap(TPixel32* palette, uint8_t mask, int32_t maxColors) {
    // With no colours counted, the palette is left as it was, and the single box makes every
    // lookup give index 0.
    boxCount = 1;
    if (nodes.empty()) return;
    boxes[0].Clear();
    for (int32_t& head : buckets) {
      for (int32_t n = head; n != NoNode;) {
        const int32_t next = nodes[size_t(n)].next;
        AddToBox(boxes[0], n);
        n = next;
      }
      head = NoNode;
    }
    while (boxCount < maxColors) {
      // Starting at 0 passes over boxes of one colour. If none is chosen, there are fewer distinct
      // colours than maxColors and each has its own box.
      int32_t chosen = -1, best = 0;
      for (int32_t i = 0; i < boxCount; ++i) {
        const int32_t extent = boxes[size_t(i)].Extent();
        if (extent > best) best = extent, chosen = i;
      }
      if (chosen < 0) break;
      Box& box = boxes[size_t(chosen)];
      int cut = 0;
      while (box.WeightedExtent(cut) != best) ++cut;
      const int channel = CutChannels[cut];
      // The rounded-down midpoint lies below max, so neither half is empty and the later division
      // by count is defined: a range of 10 to 13 is cut at 11.
      Cut(box, boxes[size_t(boxCount)], channel, (box.min[channel] + box.max[channel]) / 2);
      ++boxCount;
    }
    for (int32_t i = 0; i < boxCount; ++i) {
      Box& box = boxes[size_t(i)];
      int64_t sums[4] = {};
      for (int32_t n = box.head; n != NoNode; n = nodes[size_t(n)].next)
        for (int ch = 0; ch < 4; ++ch) sums[ch] += int64_t(nodes[size_t(n)].color.Channel(ch)) * nodes[size_t(n)].count;
      for (int ch = 0; ch < 4; ++ch) {
        // The average is weighted by pixels: 10 seen three times and 20 seen once give 50 / 4 =
        // 12.
        box.color.Channel(ch) = uint8_t(sums[ch] / box.count);
        // Counted colours were masked but the pixels looked up later are not, so the range is
        // widened to the bits dropped. With mask 0xF0, 0x20..0x40 becomes 0x20..0x4F.
        box.min[ch] &= mask;
        box.max[ch] = (box.max[ch] & mask) + (~mask & 0xFF);
      }
      box.head = NoNode;
    }
    std::vector<ColorNode>().swap(nodes);
    // Largest box first; among equal counts the earlier box wins each position.
    for (int32_t i = 0; i < boxCount; ++i) {
      int32_t largest = i;
      for (int32_t j = i + 1; j < boxCount; ++j)
        if (boxes[size_t(j)].count > boxes[size_t(largest)].count) largest = j;
      // Boxes are put in order before the palette is written, since a box's position is the index
      // that pixels receive.
      std::swap(boxes[size_t(i)], boxes[size_t(largest)]);
    }
    for (int32_t i = 0; i < maxColors; ++i)
      palette[i] = i < boxCount ? boxes[size_t(i)].color : TPixel32{0, 0, 0, 255};
  }

  // The first match wins. A colour outside every box, possible when it was never counted, gets
  // index 0 and not the nearest entry.
  int32_t BoxIndexOf(TPixel32 color) const {
    for (int32_t i = 0; i < boxCount; ++i)
      if (boxes[size_t(i)].Contains(color)) return i;
    return 0;
  }
};

// Per thread, so conversions on different threads never share a table.
ReductionState& State() {
  thread_local std::unique_ptr<ReductionState> state;
  if (!state) state = std::make_unique<ReductionState>();
  return *state;
}

// Pixels of one colour map to one box: remember the answer instead of scanning the boxes
// again for every pixel.
class IndexCache {
public:
  // Made for one mapping pass: the boxes must not change while it lives, or the remembered indexes
  // go stale.
  explicit IndexCache(const ReductionState& state) : FState(state), FEntries(1 << 16) {}

  int32_t IndexOf(TPixel32 color) {
    const uint32_t key = color.Color();
    // The product wraps at 32 bits and its top 16 select one of 65536 slots. Colours that share a
    // slot replace each other, and used tells an empty slot from colour 0.
    Entry& e = FEntries[(key * 2654435761u) >> 16];
    if (!e.used || e.color != key) e = {key, FState.BoxIndexOf(color), true};
    return e.index;
  }

private:
  struct Entry {
    uint32_t color = 0;
    int32_t index = 0;
    bool used = false;
  };
  const ReductionState& FState;
  std::vector<Entry> FEntries;
};

}  // namespace

void ReduceColorsMedianCut(int64_t PixelCount, const uint8_t* Src, uint8_t* Dst, uint32_t Steps,
                           TPixel32* DstPalette, uint8_t ChannelMask, int32_t MaxColors,
                           const TDataFormatInfo& DstInfo, const TDataFormatInfo& SrcInfo) {
  if (Steps & (ReduceCountColors | ReduceMapPixels))
    gui::Assert(!SrcInfo.IsBlockCompressed && !SrcInfo.IsIndexed);
  // The upper limit is also the size of the boxes array, which BuildColorMap fills up to this
  // count.
  MaxColors = std::clamp(MaxColors, 2, MaxBoxes);
  ReductionState& state = State();
  const int64_t srcBytes = SrcInfo.BytesPerPixel, dstBytes = DstInfo.BytesPerPixel;

  if (Steps & ReduceClearTable) state.Clear();
  if (Steps & ReduceCountColors) {
    for (int64_t i = 0; i < PixelCount; ++i) {
      TPixel32 c = GetPixel32Generic(Src + i * srcBytes, &SrcInfo, nullptr);
      // The product repeats the mask in all four bytes, 0xF0 giving 0xF0F0F0F0, so alpha is masked
      // as well.
      c = TPixel32::FromColor(c.Color() & (0x01010101u * ChannelMask));
      state.Count(c);
    }
  }
  if (Steps & ReduceBuildColorMap) state.BuildColorMap(DstPalette, ChannelMask, MaxColors);
  if (Steps & ReduceMapPixels) {
    IndexCache cache(state);
    for (int64_t i = 0; i < PixelCount; ++i) {
      const TPixel32 c = GetPixel32Generic(Src + i * srcBytes, &SrcInfo, nullptr);
      IndexSetDstPixel(Dst + i * dstBytes, DstInfo, uint32_t(cache.IndexOf(c)));
    }
  }
}

}  // namespace imaging
