#include "imaging/ImagingOptions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "imaging/core/ImagingFormats.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/ThreadSafety.h"

namespace imaging {

namespace {

constexpr size_t TableGrowth = 256;

// The bound variables and the saved values. Codecs are made and freed on any thread (the
// search loads on several): every use holds Lock.
struct TOptionTable {
  win::Mutex Lock;
  // Indexed by option id: the variables bound to it, the one in force last, so that a codec
  // freed hands its ids back to the one bound before it. Empty until the first binding.
  std::vector<std::vector<int32_t*>> Bound QV_GUARDED_BY(Lock);
  // Eight saved arrays of option values, each as long as the table was at its push.
  std::array<std::vector<int32_t>, 8> Saved QV_GUARDED_BY(Lock);
  int Top QV_GUARDED_BY(Lock) = -1;

  int32_t* VariableOf(int32_t id) const QV_REQUIRES(Lock) {
    return id >= 0 && size_t(id) < Bound.size() && !Bound[size_t(id)].empty() ? Bound[size_t(id)].back() : nullptr;
  }
};

// Never destroyed: a codec held by a static is freed at exit, and unbinds its options, in
// whatever order the statics go.
TOptionTable& Table() {
  static TOptionTable* const table = new TOptionTable;
  return *table;
}

}  // namespace

bool AddImagingOption(int32_t id, int32_t* variable) {
  gui::Assert(variable != nullptr);
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  if (table.Bound.empty()) table.Bound.resize(TableGrowth);
  if (id < 0) return false;
  if (size_t(id) >= table.Bound.size()) table.Bound.resize(size_t(id) + TableGrowth);
  table.Bound[size_t(id)].push_back(variable);
  return true;
}

void UnbindImagingOption(int32_t id, const int32_t* variable) {
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  if (id < 0 || size_t(id) >= table.Bound.size()) return;
  std::vector<int32_t*>& bound = table.Bound[size_t(id)];
  if (const auto last = std::find(bound.rbegin(), bound.rend(), variable); last != bound.rend())
    bound.erase(std::next(last).base());
}

bool SetImagingOption(int32_t id, int32_t value) {
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  int32_t* variable = table.VariableOf(id);
  if (!variable) return false;
  *variable = FilterOptionValue(id, value);
  return true;
}

int32_t GetImagingOption(int32_t id) {
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  const int32_t* variable = table.VariableOf(id);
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
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  if (table.Top == int(table.Saved.size()) - 1) return false;
  std::vector<int32_t>& slot = table.Saved[size_t(++table.Top)];
  slot.assign(table.Bound.size(), 0);
  for (size_t id = 0; id < slot.size(); ++id)
    if (const int32_t* variable = table.VariableOf(int32_t(id))) slot[id] = *variable;
  return true;
}

bool PopImagingOptions() {
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  if (table.Top < 0) return false;
  const std::vector<int32_t>& slot = table.Saved[size_t(table.Top--)];
  table.Bound.resize(slot.size());
  for (size_t id = 0; id < slot.size(); ++id)
    if (int32_t* variable = table.VariableOf(int32_t(id))) *variable = slot[id];
  return true;
}

void FreeImagingOptions() {
  TOptionTable& table = Table();
  const win::MutexLock lock(table.Lock);
  table.Bound = {};
  for (auto& slot : table.Saved) slot = {};
  table.Top = -1;
}

}  // namespace imaging
