/*
 * Feed carries each byte through a state machine, and Marker picks the next state from a marker's
 * code. All progress is kept in members, so a marker or a length may be split between two blocks.
 * Once the end-of-image marker is met, further bytes are ignored.
 */
#include "imaging/jpeg/ImagingJpegScans.h"

namespace imaging {

namespace {

constexpr uint8_t StartOfScan = 0xDA, EndOfImage = 0xD9;

// Markers without a length: start of image, the restarts, TEM.
bool StandsAlone(uint8_t code) { return code == 0xD8 || (code >= 0xD0 && code <= 0xD7) || code == 0x01; }

}  // namespace

void TJpegScanCounter::Marker(uint8_t code) {
  if (code == 0xFF) {
    FState = TState::Code;  // fill bytes before the code
  } else if (code == EndOfImage) {
    FState = TState::Ended;
  } else if (StandsAlone(code)) {
    FState = TState::Seek;
  } else {
    FStartOfScan = code == StartOfScan;
    // Counted at the marker itself, so a scan whose header is cut short counts too.
    if (FStartOfScan) ++FScans;
    FState = TState::Length1;
  }
}

void TJpegScanCounter::Feed(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count && FState != TState::Ended; ++i) {
    const uint8_t b = bytes[i];
    switch (FState) {
      case TState::Seek:
        if (b == 0xFF) FState = TState::Code;
        break;
      case TState::Code: Marker(b); break;
      case TState::Length1:
        FLeft = uint32_t(b) << 8;
        FState = TState::Length2;
        break;
      case TState::Length2:
        FLeft |= b;
        // The length counts its own two bytes.
        FLeft = FLeft >= 2 ? FLeft - 2 : 0;
        // Bytes 00 0C give 12, leaving 10 to skip; 00 02 leaves none and must bypass Segment,
        // whose decrement would wrap FLeft from zero.
        FState = FLeft ? TState::Segment : FStartOfScan ? TState::Entropy : TState::Seek;
        break;
      case TState::Segment:
        if (--FLeft == 0) FState = FStartOfScan ? TState::Entropy : TState::Seek;
        break;
      case TState::Entropy:
        if (b == 0xFF) FState = TState::EntropyFF;
        break;
      case TState::EntropyFF:
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) FState = TState::Entropy;
        else Marker(b);
        break;
      case TState::Ended: break;
    }
  }
}

}  // namespace imaging
