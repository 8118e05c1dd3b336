#pragma once
// Format lists that own their target devices, and TEnumFormatEtc, the enumerator a tree's data
// object hands out over a copy of its offered formats. As with every enumerator of the
// platform, each format handed out carries a fresh copy of its target device for the caller.
#include <cstddef>

#include "platform/gui/rtl/InterfacedObject.h"
#include "tree/dragdrop/TreeClipboardFormats.h"

namespace vt {

// Formats whose target devices are the list's own task-memory copies.
class TOwnedFormatEtcArray {
public:
  TOwnedFormatEtcArray() = default;
  explicit TOwnedFormatEtcArray(const TFormatEtcArray& Formats);
  TOwnedFormatEtcArray(const TOwnedFormatEtcArray& Other) : TOwnedFormatEtcArray(Other.FItems) {}
  TOwnedFormatEtcArray& operator=(const TOwnedFormatEtcArray&) = delete;
  ~TOwnedFormatEtcArray();

  void Append(const win::FORMATETC& Format);
  void RemoveLast();
  const TFormatEtcArray& Items() const { return FItems; }
  size_t Count() const { return FItems.size(); }
  const win::FORMATETC& operator[](size_t Index) const { return FItems[Index]; }

private:
  TFormatEtcArray FItems;
};

class TEnumFormatEtc : public gui::Implements<gui::TInterfacedObject, win::IEnumFORMATETC> {
  QUORVEX_CLASS(TEnumFormatEtc, gui::TInterfacedObject)

public:
  // The tree is not kept: the enumerator lives on its own copy of the list.
  TEnumFormatEtc(TBaseVirtualTree* Tree, const TFormatEtcArray& AFormatEtcArray);

  // S_OK when Count entries came, S_FALSE when fewer were left; Fetched (optional) tells how many.
  win::HRESULT Next(win::ULONG Count, win::FORMATETC* Elements, win::ULONG* Fetched) override;
  // S_FALSE and no move when fewer than Count are left.
  win::HRESULT Skip(win::ULONG Count) override;
  win::HRESULT Reset() override;
  win::HRESULT Clone(win::IEnumFORMATETC** Enum) override;

private:
  TOwnedFormatEtcArray FFormatEtcArray;
  size_t FCurrentIndex = 0;
};

}  // namespace vt
