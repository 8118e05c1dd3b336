#pragma once
// Picking the same columns out of row after row, 64 source bytes at a time, with the
// processor's byte permutation (AVX-512 VBMI) where it has one. The columns are split once
// into blocks: each holds the whole picked pixels that lie within 64 bytes of its first one
// and a table that moves their bytes to the front; a row then costs a load, a permutation
// and a store a block, where pixel by pixel it costs a load and a store each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gui {

class TPixelBlockGather {
public:
  // Whether this processor can gather so.
  static bool Available();

  // Splits the columns of rows of SourceWidth pixels of Bytes (1 to 4) bytes into blocks.
  // Answers false, planning nothing, where a row is shorter than a block.
  bool Plan(const std::vector<int>& Columns, int SourceWidth, int Bytes);
  // The pixel size planned for; 0 when nothing is.
  int Bytes() const { return FBytes; }
  void Clear();

  // Copies the planned columns of the source row to Dest, which takes exactly their bytes.
  // Only when Available().
  void Gather(const uint8_t* Source, uint8_t* Dest) const;

private:
  static constexpr size_t BlockBytes = 64;
  struct alignas(BlockBytes) TBlock {
    uint8_t Index[BlockBytes];  // the source byte of each target byte, counted from Start
    uint64_t Stored;            // a bit for each target byte it gives
    uint32_t Start;             // of the block in the source row, so that it ends within it
    uint32_t Count;             // target bytes it gives
  };
  std::vector<TBlock> FBlocks;
  int FBytes = 0;
};

}  // namespace gui
