#pragma once
// The input files of the command-line probes. A probe reads only a regular file, whole, up to
// the size it states: a folder, a FIFO, a device or a file above the size is refused before
// a byte is read, so no probe blocks on a pipe or reads a device without end. Refusals carry
// one line that names the file; the probes end with status 2 on them.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace display {

class EInputRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Status a probe ends with: done, wrong usage, input refused.
inline constexpr int ProbeDone = 0, ProbeUsage = 1, ProbeRefused = 2;

// The whole of the regular file at Path, at most MaxBytes long; EInputRefused "PATH: why"
// otherwise.
std::string ReadProbeInput(const std::string& Path, size_t MaxBytes);

// The one line a probe prints for a refusal: the message with line breaks made spaces.
std::string OneLine(std::string Message);

}  // namespace display
