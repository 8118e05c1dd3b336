#pragma once
// The room of a buffer handed with one of the text messages that carry no size (LB_GETTEXT,
// CB_GETLBTEXT, SB_GETTEXT, TB_GETBUTTONTEXT). A caller that cannot trust the length a window
// answered tells the room while it sends; the system's controls then copy into that buffer no
// more than it holds (whole characters, terminated).
#include <cstddef>

namespace win {

class TextBufferRoom {
public:
  // Size: the characters (of the message's kind) the buffer holds, its terminator included.
  TextBufferRoom(const void* buffer, size_t size);
  ~TextBufferRoom();
  TextBufferRoom(const TextBufferRoom&) = delete;
  TextBufferRoom& operator=(const TextBufferRoom&) = delete;

  // The room told on this thread for the buffer; SIZE_MAX for a buffer no one told of.
  static size_t Of(const void* buffer);

private:
  const void* buffer_;
  size_t size_;
  const TextBufferRoom* outer_;
};

}  // namespace win
