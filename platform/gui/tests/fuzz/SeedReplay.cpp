// A fuzz target's entry point run once over each of its seed files, without libFuzzer. The
// sanitizer build links every target with this and its suite replays the seeds, so a target
// that no longer builds, or that fails on the inputs it is seeded with, fails the suite.
//   <target> <seed glob>...
#include <glob.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  // libFuzzer starts every run with the empty input.
  static const uint8_t none = 0;
  LLVMFuzzerTestOneInput(&none, 0);
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    glob_t found{};
    if (glob(argv[i], 0, nullptr, &found) == 0) {
      for (size_t k = 0; k < found.gl_pathc; ++k) {
        struct stat info {};
        if (stat(found.gl_pathv[k], &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::ifstream in(found.gl_pathv[k], std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        ++replayed;
      }
    }
    globfree(&found);
  }
  std::printf("%zu seeds replayed\n", replayed);
  // Seeds were named but none is there: the globs went stale.
  return argc > 1 && replayed == 0 ? 1 : 0;
}
