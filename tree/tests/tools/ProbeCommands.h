#pragma once
// The probe's commands beyond `shot`, each given the arguments after its name. A command
// raises EProbeUsage for bad arguments (exit 1) and display::EInputRefused, naming the file,
// for input it cannot read or parse and for input the control refuses (exit 2).
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/display/ProbeInput.h"
#include "tree/tests/tools/TreeListing.h"

namespace gui {
class TForm;
}

namespace vt {
class TVirtualStringTree;
}

namespace vt::probe {

class EProbeUsage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

using TArguments = std::vector<std::string>;

// The largest file the probe reads.
inline constexpr size_t MaxInputBytes = size_t(128) << 20;

// The whole file; EInputRefused when it cannot be read, is no regular file or is larger than
// MaxInputBytes.
std::string ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);

// A headless display with a form for one string tree of default settings.
class TProbeHost {
public:
  TProbeHost();
  ~TProbeHost();
  // Width x Height in the form; with Window its window is made and shown.
  TVirtualStringTree* MakeTree(int Width, int Height, bool Window);

private:
  display::HeadlessSession FSession;
  gui::TForm* FForm = nullptr;
};

// export FORMAT TREE.txt
int Export(const TArguments& Arguments);
// header-save COLUMNS.txt STREAM / header-load STREAM
int HeaderSave(const TArguments& Arguments);
int HeaderLoad(const TArguments& Arguments);

}  // namespace vt::probe
