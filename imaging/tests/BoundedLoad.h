#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging::testing {

// How a load by `codec` of `stream` (sampled for the search, or whole) ended in a child whose
// address space may grow by `headroom` bytes alone: what a decode holds, measured where the
// sanitizers are not (they reserve more address space than any such limit allows). A
// `budget` lower than the codec's own is opened around the load where given.
enum class TBoundedLoad { RefusedForMemory = 0, Loaded = 1, OtherMessage = 2, Failed = 3 };

inline TBoundedLoad LoadWithinAddressSpace(TImageFileFormat& codec, const std::string& stream, bool sampled,
                                           int64_t headroom, int64_t budget = 0) {
  const pid_t child = fork();
  if (child < 0) return TBoundedLoad::Failed;
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t size = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) size = std::stoll(line.substr(7)) * 1024;
    limit.rlim_cur = rlim_t(size + headroom);
    setrlimit(RLIMIT_AS, &limit);
    TBoundedLoad result = TBoundedLoad::Failed;
    try {
      gui::TMemoryStream source;
      Fill(source, stream);
      Images images;
      gui::TStretchSampling sampling(200, 200, int64_t(1) << 27);
      std::optional<TSampledLoad> load;
      if (sampled) load.emplace(sampling);
      std::optional<TAllocationBudget> lower;
      if (budget) lower.emplace(budget);
      codec.LoadImagesFromStream(source, images.list, true);
      result = TBoundedLoad::Loaded;
    } catch (const EImagingError& e) {
      result = std::string(e.Message()).find("more memory than a decode may hold") != std::string::npos
                   ? TBoundedLoad::RefusedForMemory
                   : TBoundedLoad::OtherMessage;
    } catch (...) {
    }
    _exit(int(result));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return TBoundedLoad::Failed;
  return TBoundedLoad(WEXITSTATUS(status));
}

}  // namespace imaging::testing
