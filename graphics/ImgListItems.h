#pragma once
// The file bytes (PNG or ICO) of an alpha image list's images, kept in a collection that is
// stored with the form: each item's bytes are its binary property "ImgData".
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/streams/Streams.h"

namespace gui {
// The class library's pixel formats by name, for published properties.
QUORVEX_ENUM_NAMES(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)
}  // namespace gui

namespace graphics {

QUORVEX_ENUM(TsImageFormat, ifPNG, ifICO)

class TsImgListItem : public gui::TCollectionItem {
  QUORVEX_CLASS(TsImgListItem, gui::TCollectionItem)

public:
  using gui::TCollectionItem::TCollectionItem;

  // A TsImgListItem gives its format, pixel format and bytes; other sources go to the base.
  void Assign(const gui::TPersistent* Source) override;

  TsImageFormat ImageFormat() const { return FImageFormat; }
  void SetImageFormat(TsImageFormat Value) { FImageFormat = Value; }
  gui::TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(gui::TPixelFormat Value) { FPixelFormat = Value; }
  // The image file's bytes.
  gui::TMemoryStream& ImgData() const { return FImgData; }

  QUORVEX_PUBLISHED_DECL

protected:
  void AssignTo(gui::TPersistent* Dest) const override;
  void DefineProperties(gui::TFiler* Filer) override;

private:
  void ReadImgData(gui::TStream& Stream);
  void WriteImgData(gui::TStream& Stream);

  TsImageFormat FImageFormat = ifPNG;
  gui::TPixelFormat FPixelFormat = gui::pf32bit;
  mutable gui::TMemoryStream FImgData;  // streams answer their size through non-const calls
};

// The items of one image list, which is their owner.
class TsImgListItems : public gui::TOwnedCollection {
  QUORVEX_CLASS(TsImgListItems, gui::TOwnedCollection)

public:
  explicit TsImgListItems(gui::TPersistent* Owner) : gui::TOwnedCollection(Owner, TsImgListItem::StaticClass()) {}

  TsImgListItem* Items(int Index) const { return static_cast<TsImgListItem*>(gui::TCollection::Items(Index)); }
  TsImgListItem* Add() { return static_cast<TsImgListItem*>(gui::TCollection::Add()); }
};

}  // namespace graphics
