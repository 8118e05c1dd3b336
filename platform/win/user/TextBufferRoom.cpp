/*
 * Keeps a per-thread stack of buffer sizes, linked through the scoped objects themselves, which
 * must be destroyed in reverse order of construction.
 */
#include "platform/win/user/TextBufferRoom.h"

#include <cstdint>

namespace win {
namespace {

thread_local const TextBufferRoom* innermost = nullptr;

}  // namespace

TextBufferRoom::TextBufferRoom(const void* buffer, size_t size) : buffer_(buffer), size_(size), outer_(innermost) {
  innermost = this;
}

TextBufferRoom::~TextBufferRoom() { innermost = outer_; }

size_t TextBufferRoom::Of(const void* buffer) {
  // Searches innermost first, so a nested entry for the same buffer wins.
  for (const TextBufferRoom* room = innermost; room; room = room->outer_)
    if (buffer && room->buffer_ == buffer) return room->size_;
  return SIZE_MAX;
}

}  // namespace win
