#pragma once
// Integers and 8-bit strings in streams, little-endian: a long value is 4 bytes, a string
// its signed 32-bit length and then its bytes. Reads raise the class library's EReadError
// "Stream read error" for a short stream, and for a string length below 0 or past the
// stream's end, before anything is allocated.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/Object.h"

namespace gui {
class TStream;
}

namespace shell {

class TCommonMemoryStreamHelper : public gui::TObject {
  QUORVEX_CLASS(TCommonMemoryStreamHelper, gui::TObject)

public:
  void WriteLongValue(gui::TStream& Stream, int32_t Value);
  int32_t ReadLongValue(gui::TStream& Stream);
  void WriteAnsiString(gui::TStream& Stream, const std::string& Text);
  void ReadAnsiString(gui::TStream& Stream, std::string& Text);
};

extern TCommonMemoryStreamHelper* MemoryStreamHelper;

}  // namespace shell
