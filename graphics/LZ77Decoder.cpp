/*
 * Drives one zlib inflate stream for a caller that owns both buffers. Start must come before
 * Inflate, and Finish or the destructor releases zlib's state.
 */
#include "graphics/LZ77Decoder.h"

#include "graphics/GraphicErrors.h"

namespace graphics {

TLZ77Decoder::TLZ77Decoder(int flushMode, bool autoReset) : FFlushMode(flushMode), FAutoReset(autoReset) {}

TLZ77Decoder::~TLZ77Decoder() {
  if (FStarted) inflateEnd(&FStream);
}

void TLZ77Decoder::Start() {
  if (inflateInit(&FStream) < 0) RaiseCompressionError(gesLZ77Error);
  FStarted = true;
}

void TLZ77Decoder::Finish() {
  if (!FStarted) return;
  // Cleared before the call that may raise, so the destructor does not end the stream twice.
  FStarted = false;
  if (inflateEnd(&FStream) < 0) RaiseCompressionError(gesLZ77Error);
}

int TLZ77Decoder::Inflate(const uint8_t*& source, uint8_t*& target, uint32_t inputCount, uint32_t outputRoom) {
  FStream.next_in = const_cast<Bytef*>(source);
  FStream.avail_in = inputCount;
  // The reset's result replaces the sticky one, so an earlier end or error does not block this
  // call.
  if (FAutoReset) FZLibResult = inflateReset(&FStream);
  if (FZLibResult == Z_OK) {
    FStream.next_out = target;
    FStream.avail_out = outputRoom;
    FZLibResult = inflate(&FStream, FFlushMode);
    source = FStream.next_in;
    target = FStream.next_out;
  }
  return FZLibResult;
}

}  // namespace graphics
