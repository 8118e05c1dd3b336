#pragma once
// The per-column values stored groups, columns and items keep themselves: captions, detail
// lines, image and overlay indexes (and, for items, column keys and state image indexes).
// An index beyond an array reads as that array's empty value; setting one grows the array.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/rtl/Object.h"

namespace gui {
class TStream;
}

namespace lv {

class TCustomBriskListview;

// Past this many entries beyond the header's columns a set changes nothing, so a stray
// index cannot make an array of gigabytes.
inline constexpr int DynamicIndexSlack = 1024;

class TBriskDynamicDataHelper : public gui::TObject {
  QUORVEX_CLASS(TBriskDynamicDataHelper, gui::TObject)

public:
  // AOwner's header columns bound the indexes a setter accepts.
  explicit TBriskDynamicDataHelper(const TCustomBriskListview* AOwner = nullptr) : FOwner(AOwner) {}

  std::u16string GetCaptionAt(int Index) const;
  int GetDetailAt(int Line) const { return Get(Details, Line, 0); }
  int GetColumnKeyAt(int Index) const { return Get(ColumnKeys, Index, 0xFFFF); }
  int GetImageIndexAt(int Index) const { return Get(ImageIndexes, Index, -1); }
  int GetOverlayIndexAt(int Index) const { return Get(OverlayIndexes, Index, -1); }
  void SetCaptionAt(int Index, const std::u16string& Value);
  void SetDetailAt(int Line, int Value) { Set(Details, Line, Value, 0); }
  void SetColumnKeyAt(int Index, int Value) { Set(ColumnKeys, Index, Value, 0xFFFF); }
  void SetImageIndexAt(int Index, int Value) { Set(ImageIndexes, Index, Value, -1); }
  void SetOverlayIndexAt(int Index, int Value) { Set(OverlayIndexes, Index, Value, -1); }

  // Captions, details, image and overlay indexes; Version is not used here.
  virtual void ReadFromStream(gui::TStream& Stream, int Version);
  virtual void WriteToStream(gui::TStream& Stream, int Version) const;

  std::vector<std::u16string> Captions;
  std::vector<int> Details;
  std::vector<int> ColumnKeys;
  std::vector<int> ImageIndexes;
  std::vector<int> OverlayIndexes;

protected:
  static int Get(const std::vector<int>& Array, int Index, int Empty);
  void Set(std::vector<int>& Array, int Index, int Value, int Empty) const;
  bool Settable(int Index) const;
  static void ReadInts(gui::TStream& Stream, std::vector<int>& Array);
  static void WriteInts(gui::TStream& Stream, const std::vector<int>& Array);

private:
  const TCustomBriskListview* FOwner;
};

class TBriskItemDynamicDataHelper : public TBriskDynamicDataHelper {
  QUORVEX_CLASS(TBriskItemDynamicDataHelper, TBriskDynamicDataHelper)

public:
  using TBriskDynamicDataHelper::TBriskDynamicDataHelper;

  int GetStateImageIndexAt(int Index) const { return Get(StateImageIndexes, Index, -1); }
  void SetStateImageIndexAt(int Index, int Value) { Set(StateImageIndexes, Index, Value, -1); }

  // Then the column keys, and the state image indexes from records of version 3 on.
  void ReadFromStream(gui::TStream& Stream, int Version) override;
  // Then the column keys and the state image indexes, whatever the version.
  void WriteToStream(gui::TStream& Stream, int Version) const override;

  std::vector<int> StateImageIndexes;
};

}  // namespace lv
