/*
 * Keeps per-index values in separate arrays that grow on demand. Reads outside an array give its
 * empty value, while writes pass the Settable check first, so a rejected index leaves the array as
 * it was. In a stream each array is a 32-bit count followed by its entries, with no tags, so
 * reader and writer must visit the arrays in the same order. Column keys sit in the base class,
 * yet only the item helper streams them.
 */
#include "listview/DynamicData.h"

#include "listview/Header.h"
#include "listview/StreamFormat.h"

namespace lv {

// With 5 columns the indexes 0 to 1029 pass; without an owner or a header 1024 is the last. Detail
// lines share this bound.
bool TBriskDynamicDataHelper::Settable(int Index) const {
  const int columns = FOwner && FOwner->Header() ? FOwner->Header()->Columns()->Count() : 0;
  return Index >= 0 && Index <= columns + DynamicIndexSlack;
}

std::u16string TBriskDynamicDataHelper::GetCaptionAt(int Index) const {
  return Index >= 0 && size_t(Index) < Captions.size() ? Captions[size_t(Index)] : std::u16string();
}

void TBriskDynamicDataHelper::SetCaptionAt(int Index, const std::u16string& Value) {
  if (!Settable(Index)) return;
  if (size_t(Index) >= Captions.size()) Captions.resize(size_t(Index) + 1);
  Captions[size_t(Index)] = Value;
}

int TBriskDynamicDataHelper::Get(const std::vector<int>& Array, int Index, int Empty) {
  return Index >= 0 && size_t(Index) < Array.size() ? Array[size_t(Index)] : Empty;
}

void TBriskDynamicDataHelper::Set(std::vector<int>& Array, int Index, int Value, int Empty) const {
  if (!Settable(Index)) return;
  // The gap is filled with Empty, so skipped entries read as unset: setting index 2 of an empty
  // image array to 7 gives -1, -1, 7.
  if (size_t(Index) >= Array.size()) Array.resize(size_t(Index) + 1, Empty);
  Array[size_t(Index)] = Value;
}

void TBriskDynamicDataHelper::ReadInts(gui::TStream& Stream, std::vector<int>& Array) {
  Array.clear();
  Array.resize(size_t(streaming::ReadCount(Stream, 4)));
  for (int& value : Array) value = streaming::ReadInt32(Stream);
}

void TBriskDynamicDataHelper::WriteInts(gui::TStream& Stream, const std::vector<int>& Array) {
  streaming::WriteInt32(Stream, int32_t(Array.size()));
  for (int value : Array) streaming::WriteInt32(Stream, value);
}

void TBriskDynamicDataHelper::ReadFromStream(gui::TStream& Stream, int) {
  Captions.clear();
  // Every caption takes at least its 4-byte length.
  Captions.resize(size_t(streaming::ReadCount(Stream, 4)));
  for (std::u16string& caption : Captions) caption = streaming::ReadWide(Stream);
  ReadInts(Stream, Details);
  ReadInts(Stream, ImageIndexes);
  ReadInts(Stream, OverlayIndexes);
}

void TBriskDynamicDataHelper::WriteToStream(gui::TStream& Stream, int) const {
  streaming::WriteInt32(Stream, int32_t(Captions.size()));
  for (const std::u16string& caption : Captions) streaming::WriteWide(Stream, caption);
  WriteInts(Stream, Details);
  WriteInts(Stream, ImageIndexes);
  WriteInts(Stream, OverlayIndexes);
}

void TBriskItemDynamicDataHelper::ReadFromStream(gui::TStream& Stream, int Version) {
  TBriskDynamicDataHelper::ReadFromStream(Stream, Version);
  ReadInts(Stream, ColumnKeys);
  if (Version > 2) ReadInts(Stream, StateImageIndexes);
}

void TBriskItemDynamicDataHelper::WriteToStream(gui::TStream& Stream, int Version) const {
  TBriskDynamicDataHelper::WriteToStream(Stream, Version);
  WriteInts(Stream, ColumnKeys);
  WriteInts(Stream, StateImageIndexes);
}

}  // namespace lv
