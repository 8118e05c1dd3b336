#include "imaging/ImagingOptions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <vector>

#include "imaging/ImagingFormats.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {

constexpr size_t TableGrowth = 256;

// Indexed by option id: the variables bound to it, the one in force last, so that a codec
// freed hands its ids back to the one bound before it. Empty until the first binding.
std::vector<std::vector<int32_t*>> Options;
// Codecs are made and freed on any thread (the search loads on several): every use of the
// table and its stack holds it.
std::mutex OptionsLock;

int32_t* VariableOf(int32_t id) {
  return id >= 0 && size_t(id) < Options.size() && !Options[size_t(id)].empty() ? Options[size_t(id)].back() : nullptr;
}

// Eight saved arrays of option values, each as long as the table was at its push.
class TOptionStack {
public:
  bool Push() {
    if (FTop == int(FSlots.size()) - 1) return false;
    std::vector<int32_t>& slot = FSlots[size_t(++FTop)];
    slot.assign(Options.size(), 0);
    for (size_t id = 0; id < Options.size(); ++id)
      if (const int32_t* variable = VariableOf(int32_t(id))) slot[id] = *variable;
    return true;
  }
  bool Pop() {
    if (FTop < 0) return false;
    const std::vector<int32_t>& slot = FSlots[size_t(FTop--)];
    Options.resize(slot.size());
    for (size_t id = 0; id < Options.size(); ++id)
      if (int32_t* variable = VariableOf(int32_t(id))) *variable = slot[id];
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

}  // namespace

bool AddImagingOption(int32_t id, int32_t* variable) {
  gui::Assert(variable != nullptr);
  const std::lock_guard lock(OptionsLock);
  if (Options.empty()) Options.resize(TableGrowth);
  if (id < 0) return false;
  if (size_t(id) >= Options.size()) Options.resize(size_t(id) + TableGrowth);
  Options[size_t(id)].push_back(variable);
  return true;
}

void UnbindImagingOption(int32_t id, const int32_t* variable) {
  const std::lock_guard lock(OptionsLock);
  if (id < 0 || size_t(id) >= Options.size()) return;
  std::vector<int32_t*>& bound = Options[size_t(id)];
  if (const auto last = std::find(bound.rbegin(), bound.rend(), variable); last != bound.rend())
    bound.erase(std::next(last).base());
}

bool SetImagingOption(int32_t id, int32_t value) {
  const std::lock_guard lock(OptionsLock);
  int32_t* variable = VariableOf(id);
  if (!variable) return false;
  *variable = FilterOptionValue(id, value);
  return true;
}

int32_t GetImagingOption(int32_t id) {
  const std::lock_guard lock(OptionsLock);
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

bool PushImagingOptions() {
  const std::lock_guard lock(OptionsLock);
  return OptionStack.Push();
}
bool PopImagingOptions() {
  const std::lock_guard lock(OptionsLock);
  return OptionStack.Pop();
}

void FreeImagingOptions() {
  const std::lock_guard lock(OptionsLock);
  Options = {};
  OptionStack.Clear();
}

}  // namespace imaging
