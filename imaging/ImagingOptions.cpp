#include "imaging/ImagingOptions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "imaging/ImagingFormats.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {

constexpr size_t TableGrowth = 256;

// Indexed by option id; nil where no variable is bound. Empty until the first binding.
std::vector<int32_t*> Options;

// Eight saved arrays of option values, each as long as the table was at its push.
class TOptionStack {
public:
  bool Push() {
    if (FTop == int(FSlots.size()) - 1) return false;
    std::vector<int32_t>& slot = FSlots[size_t(++FTop)];
    slot.assign(Options.size(), 0);
    for (size_t id = 0; id < Options.size(); ++id)
      if (Options[id]) slot[id] = *Options[id];
    return true;
  }
  bool Pop() {
    if (FTop < 0) return false;
    const std::vector<int32_t>& slot = FSlots[size_t(FTop--)];
    Options.resize(slot.size());
    for (size_t id = 0; id < Options.size(); ++id)
      if (Options[id]) *Options[id] = slot[id];
    return true;
  }
  void Clear() {
    for (auto& slot : FSlots) slot = {};
    FTop = -1;
  }

private:
  std::array<std::vector<int32_t>, 8> FSlots;
  int FTop = -1;
};

TOptionStack OptionStack;

int32_t* VariableOf(int32_t id) {
  return id >= 0 && size_t(id) < Options.size() ? Options[size_t(id)] : nullptr;
}

}  // namespace

bool AddImagingOption(int32_t id, int32_t* variable) {
  gui::Assert(variable != nullptr);
  if (Options.empty()) Options.resize(TableGrowth);
  if (id < 0) return false;
  if (size_t(id) >= Options.size()) Options.resize(size_t(id) + TableGrowth);
  Options[size_t(id)] = variable;
  return true;
}

bool SetImagingOption(int32_t id, int32_t value) {
  int32_t* variable = VariableOf(id);
  if (!variable) return false;
  *variable = FilterOptionValue(id, value);
  return true;
}

int32_t GetImagingOption(int32_t id) {
  const int32_t* variable = VariableOf(id);
  return variable ? *variable : InvalidOptionValue;
}

int32_t FilterOptionValue(int32_t id, int32_t value) {
  switch (id) {
    case ReductionMaskOption: return std::clamp(value, 0, 255);
    case LoadFormatOption:
    case SaveFormatOption: return IsDataFormatSupported(TDataFormat(value)) ? value : 0;
    case FilterIndexOption: return std::clamp(value, 0, 9);
    default: return value;
  }
}

bool PushImagingOptions() { return OptionStack.Push(); }
bool PopImagingOptions() { return OptionStack.Pop(); }

void FreeImagingOptions() {
  Options = {};
  OptionStack.Clear();
}

}  // namespace imaging
