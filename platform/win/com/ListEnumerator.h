#pragma once
// The stock enumerators (IEnumFORMATETC, IEnumSTATDATA, …) over a list they own: Next hands
// out `Hand(item)` for each item (the caller owns what that holds), Skip past the end fails
// and stays, Clone copies the list and the position.
#include <vector>

#include "platform/win/com/ComObject.h"

namespace win::detail {

template <class Interface, class Item, class Stored, Item (*Hand)(const Stored&)>
class ListEnumerator final : public ComObject<Interface> {
public:
  ListEnumerator(std::vector<Stored> items, size_t index) : items_(std::move(items)), index_(index) {}

  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_INVALIDARG;
    ULONG n = 0;
    for (; n < count && index_ < items_.size(); ++n) out[n] = Hand(items_[index_++]);
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    if (count > items_.size() - index_) return S_FALSE;
    index_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    index_ = 0;
    return S_OK;
  }
  HRESULT Clone(Interface** clone) override {
    if (!clone) return E_INVALIDARG;
    *clone = new ListEnumerator(items_, index_);
    (*clone)->AddRef();
    return S_OK;
  }

private:
  std::vector<Stored> items_;
  size_t index_;
};

// A new enumerator over `items`, handed out with a reference.
template <class Enumerator, class Interface, class Stored>
HRESULT NewListEnumerator(std::vector<Stored> items, Interface** out) {
  if (!out) return E_INVALIDARG;
  *out = new Enumerator(std::move(items), 0);
  (*out)->AddRef();
  return S_OK;
}

}  // namespace win::detail
