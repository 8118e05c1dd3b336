#pragma once
// Where the per-column data of items, groups and columns comes from when the object does not
// keep it itself: the virtual variants ask the owning control's events, the interfaced ones
// the optional interfaces of their data interface (DataInterfaces.h). Without an owning
// control or a data interface every getter answers its default and every setter does nothing
// but repaint.
//
// Defaults a getter answers when nobody says otherwise: empty caption, image and overlay
// index -1, the default image list; detail count 0 (an interfaced item 1), detail 0, column
// key 0. An interfaced item does not repaint after an image index or a column key changes;
// interfaced groups and columns do after an image index.
#include "listview/Column.h"
#include "listview/Group.h"
#include "listview/Item.h"

namespace lv {

// Custom image and thumbnail drawing through the control's events, for the stored and
// virtual variants. Groups and columns draw no thumbnails.
template <class Base>
class TBriskEventDrawn : public Base {
public:
  using Base::Base;

  void ImageDraw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                 TBriskAlphaBlender* AlphaBlender) override;
  void ImageDrawGetSize(int Column, int& Width, int& Height) override;
  // False unless the control's event says otherwise.
  void ImageDrawIsCustom(int Column, bool& IsCustom) override;
  void ThumbnailDraw(gui::TCanvas* Canvas, const gui::TRect& Rect, TBriskAlphaBlender* AlphaBlender,
                     bool& DoDefault) override;
};

// The data through the control's events; every setter then repaints the object.
template <class Base>
class TBriskVirtualData : public TBriskEventDrawn<Base> {
public:
  using TBriskEventDrawn<Base>::TBriskEventDrawn;

  std::u16string GetCaptions(int Column) const override;
  void SetCaptions(int Column, const std::u16string& Value) override;
  int GetImageIndexes(int Column) const override;
  void SetImageIndexes(int Column, int Value) override;
  int GetImageOverlayIndexes(int Column) const override;
  void SetImageOverlayIndexes(int Column, int Value) override;
  gui::TCustomImageList* GetImageList(int Column, int ImageSize) const override;
  int GetDetailCount() const override;
  void SetDetailCount(int Value) override;
  int GetDetails(int Line) const override;
  void SetDetails(int Line, int Value) override;
};

// The data through the data interface's optional interfaces.
template <class Base>
class TBriskInterfacedData : public Base {
public:
  using Base::Base;

  std::u16string GetCaptions(int Column) const override;
  void SetCaptions(int Column, const std::u16string& Value) override;
  int GetImageIndexes(int Column) const override;
  void SetImageIndexes(int Column, int Value) override;
  int GetImageOverlayIndexes(int Column) const override;
  void SetImageOverlayIndexes(int Column, int Value) override;
  gui::TCustomImageList* GetImageList(int Column, int ImageSize) const override;
  int GetDetailCount() const override;
  void SetDetailCount(int Value) override;
  int GetDetails(int Line) const override;
  void SetDetails(int Line, int Value) override;
  void ImageDraw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                 TBriskAlphaBlender* AlphaBlender) override;
  void ImageDrawGetSize(int Column, int& Width, int& Height) override;
  void ImageDrawIsCustom(int Column, bool& IsCustom) override;
  void ThumbnailDraw(gui::TCanvas* Canvas, const gui::TRect& Rect, TBriskAlphaBlender* AlphaBlender,
                     bool& DoDefault) override;

protected:
  // Sets an image index of Kind through the data interface; items do not repaint.
  void SetImageIndexOf(int Column, int Kind, int Value);
};

extern template class TBriskEventDrawn<TBriskItem>;
extern template class TBriskEventDrawn<TBriskGroup>;
extern template class TBriskEventDrawn<TBriskColumn>;
extern template class TBriskVirtualData<TBriskItem>;
extern template class TBriskVirtualData<TBriskGroup>;
extern template class TBriskVirtualData<TBriskColumn>;
extern template class TBriskInterfacedData<TBriskItem>;
extern template class TBriskInterfacedData<TBriskGroup>;
extern template class TBriskInterfacedData<TBriskColumn>;

class TBriskItemVirtual : public TBriskVirtualData<TBriskItem> {
  QUORVEX_CLASS(TBriskItemVirtual, TBriskItem)

public:
  using TBriskVirtualData::TBriskVirtualData;

  int GetStateImageIndexes(int Column) const override;
  void SetStateImageIndexes(int Column, int Value) override;
  gui::TCustomImageList* GetStateImageList(int Column) const override;
  int GetColumnKey(int Column) const override;
  void SetColumnKey(int Column, int Value) override;
};

// Checking goes to the data interface alone: no permission, flag or notification.
class TBriskItemInterfaced : public TBriskInterfacedData<TBriskItem> {
  QUORVEX_CLASS(TBriskItemInterfaced, TBriskItem)

public:
  using TBriskInterfacedData::TBriskInterfacedData;

  bool GetChecked() const override;
  void SetChecked(bool Value) override;
  int GetStateImageIndexes(int Column) const override;
  void SetStateImageIndexes(int Column, int Value) override;
  gui::TCustomImageList* GetStateImageList(int Column) const override;
  int GetColumnKey(int Column) const override;
  void SetColumnKey(int Column, int Value) override;
};

class TBriskGroupVirtual : public TBriskVirtualData<TBriskGroup> {
  QUORVEX_CLASS(TBriskGroupVirtual, TBriskGroup)

public:
  using TBriskVirtualData::TBriskVirtualData;
};

class TBriskGroupInterfaced : public TBriskInterfacedData<TBriskGroup> {
  QUORVEX_CLASS(TBriskGroupInterfaced, TBriskGroup)

public:
  using TBriskInterfacedData::TBriskInterfacedData;
};

class TBriskColumnVirtual : public TBriskVirtualData<TBriskColumn> {
  QUORVEX_CLASS(TBriskColumnVirtual, TBriskColumn)

public:
  using TBriskVirtualData::TBriskVirtualData;
};

class TBriskColumnInterfaced : public TBriskInterfacedData<TBriskColumn> {
  QUORVEX_CLASS(TBriskColumnInterfaced, TBriskColumn)

public:
  using TBriskInterfacedData::TBriskInterfacedData;
};

}  // namespace lv
