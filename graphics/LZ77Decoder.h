#pragma once
// TLZ77Decoder: a small wrapper over zlib's inflate for callers that feed input and take
// output in pieces of their own choosing (the PNG reader inflates row by row across chunks).
#include <zlib.h>

#include <cstdint>

#include "platform/gui/rtl/Object.h"

namespace graphics {

class TLZ77Decoder : public gui::TObject {
  QUORVEX_CLASS(TLZ77Decoder, gui::TObject)

public:
  // flushMode is handed to every inflate call; with autoReset every call starts a new stream.
  TLZ77Decoder(int flushMode, bool autoReset);
  ~TLZ77Decoder() override;

  // Both raise EGraphicCompression "LZ77 decompression error." when zlib refuses.
  void Start();
  void Finish();

  // Inflates from source into target and moves both pointers past what was used. The result
  // is sticky: once inflate has answered anything but Z_OK (Z_STREAM_END included), later
  // calls only take the new input and answer that result again.
  int Inflate(const uint8_t*& source, uint8_t*& target, uint32_t inputCount, uint32_t outputRoom);

  uint32_t AvailableInput() const { return FStream.avail_in; }
  uint32_t AvailableOutput() const { return FStream.avail_out; }
  int LastResult() const { return FZLibResult; }

private:
  z_stream FStream{};
  int FZLibResult = Z_OK;
  int FFlushMode;
  bool FAutoReset;
  bool FStarted = false;
};

}  // namespace graphics
