#pragma once
// The shape every fuzz target shares: the input bytes as a read-only stream handed to a load
// (and to whatever then reads the loaded data). The class library's exceptions are the clean
// way to refuse bad data; anything else (a sanitizer report, another exception escaping, a
// hang, an allocation past the fuzzer's limit) is a finding.
#include <cstddef>
#include <cstdint>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"

namespace gui::fuzzing {

template <class Body>
int FuzzStream(const uint8_t* data, size_t size, Body&& body) {
  TCustomMemoryStream stream(data, int64_t(size));
  try {
    body(stream);
  } catch (const Exception&) {
  }
  return 0;
}

}  // namespace gui::fuzzing
