#pragma once
// The scans of a JPEG stream counted by walking its markers, for streams that another
// library decodes, where the scan limit of our decoders does not reach: a count taken
// before the decode refuses a stream of too many. Segments are skipped by their lengths and
// entropy-coded data byte by byte (a marker there is an FF not followed by 00 or a restart),
// so an FF DA inside a segment or the data is not counted.
#include <cstddef>
#include <cstdint>

namespace imaging {

class TJpegScanCounter {
public:
  // The stream's next bytes, in order, in blocks of any size.
  void Feed(const uint8_t* bytes, size_t count);
  int Scans() const { return FScans; }
  // Whether the stream's end-of-image marker was passed: what follows is not decoded.
  bool Ended() const { return FState == TState::Ended; }

private:
  enum class TState { Seek, Code, Length1, Length2, Segment, Entropy, EntropyFF, Ended };
  void Marker(uint8_t code);

  TState FState = TState::Seek;
  bool FStartOfScan = false;  // the segment being skipped is a scan's header
  uint32_t FLeft = 0;         // bytes of the segment still to skip
  int FScans = 0;
};

}  // namespace imaging
