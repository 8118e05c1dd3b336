#pragma once
// Skins kept inside the skin manager and stored with the form: each item holds the bytes of a
// packed skin file in its binary property "Data" (always written). Only the name and the
// bytes take part in loading; the other values describe the skin.
#include <string>
#include <string_view>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/streams/Streams.h"

namespace skin {

class TsStoredSkin : public gui::TCollectionItem {
  QUORVEX_CLASS(TsStoredSkin, gui::TCollectionItem)

public:
  explicit TsStoredSkin(gui::TCollection* Collection = nullptr);
  ~TsStoredSkin() override;

  // A stored skin gives its bytes and every published value; other sources go to the base.
  void Assign(const gui::TPersistent* Source) override;

  // The packed skin's bytes.
  std::string_view Data() const;
  void SetData(std::string_view Bytes);

  const std::string& Name() const { return FName; }
  void SetName(std::string_view Value) { FName = Value; }
  gui::TBitmap* MasterBitmap() const { return FMasterBitmap.get(); }
  void SetMasterBitmap(gui::TBitmap* Value) { FMasterBitmap->Assign(Value); }
  gui::TColor Shadow1Color() const { return FShadow1Color; }
  void SetShadow1Color(gui::TColor Value) { FShadow1Color = Value; }
  int Shadow1Offset() const { return FShadow1Offset; }
  void SetShadow1Offset(int Value) { FShadow1Offset = Value; }
  int Shadow1Blur() const { return FShadow1Blur; }
  void SetShadow1Blur(int Value) { FShadow1Blur = Value; }
  int Shadow1Transparency() const { return FShadow1Transparency; }
  void SetShadow1Transparency(int Value) { FShadow1Transparency = Value; }
  gui::TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(gui::TColor Value) { FBorderColor = Value; }
  double Version() const { return FVersion; }
  void SetVersion(double Value) { FVersion = Value; }
  const std::string& Author() const { return FAuthor; }
  void SetAuthor(std::string_view Value) { FAuthor = Value; }
  const std::string& Description() const { return FDescription; }
  void SetDescription(std::string_view Value) { FDescription = Value; }

  QUORVEX_PUBLISHED_DECL

protected:
  void DefineProperties(gui::TFiler* Filer) override;

private:
  void ReadData(gui::TStream& Stream);
  void WriteData(gui::TStream& Stream);

  std::string FName;
  std::unique_ptr<gui::TBitmap> FMasterBitmap;
  gui::TColor FShadow1Color = 0;
  int FShadow1Offset = 0;
  int FShadow1Blur = -1;
  int FShadow1Transparency = 0;
  gui::TColor FBorderColor = 0xFF00FF;
  double FVersion = 0;
  std::string FAuthor, FDescription;
  mutable gui::TMemoryStream FData;  // streams answer their size through non-const calls
};

// The stored skins of one manager, their owner. Assigning another collection does nothing.
class TsStoredSkins : public gui::TOwnedCollection {
  QUORVEX_CLASS(TsStoredSkins, gui::TOwnedCollection)

public:
  explicit TsStoredSkins(gui::TPersistent* Owner) : gui::TOwnedCollection(Owner, TsStoredSkin::StaticClass()) {}

  void Assign(const gui::TPersistent*) override {}
  TsStoredSkin* Items(int Index) const { return static_cast<TsStoredSkin*>(gui::TCollection::Items(Index)); }
  TsStoredSkin* Add() { return static_cast<TsStoredSkin*>(gui::TCollection::Add()); }
  // The first item of exactly that name (letter case counts), -1 when none.
  int IndexOfName(std::string_view Name) const;
};

}  // namespace skin
