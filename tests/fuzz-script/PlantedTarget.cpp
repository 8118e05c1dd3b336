// A fuzz target planted for scripts/fuzz's own test: an input "sleep N" waits N seconds
// without using the processor (through libFuzzer's timer signals); any other input returns
// at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.rfind("sleep ", 0) == 0) std::this_thread::sleep_for(std::chrono::seconds(std::atoi(input.c_str() + 6)));
  return 0;
}
