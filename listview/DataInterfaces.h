#pragma once
// The optional interfaces an interfaced item, group or column looks for on its data interface,
// one per kind of data. Each target interface extends its source, so an object that takes a
// value also gives it. A data interface that lacks one (or no data interface at all) leaves
// the object with the defaults.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/com/Unknown.h"
#include "platform/win/shell/ShellDetails.h"

namespace gui {
class TCanvas;
class TCustomImageList;
}  // namespace gui

namespace lv {

class TBriskAlphaBlender;
struct TBriskRectArrayObject;

// Which image an image-index request is about.
enum TBriskImageKind : int { eikNormal = 0, eikOverlay = 1, eikState = 2 };

struct IBriskCaptionSource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("6C838C0E-22A5-48D4-80C6-E266E950D3CF");
  // Caption is empty on entry; the caller clears it afterwards.
  virtual void GetCaption(int Column, win::VARIANT& Caption) = 0;
};

struct IBriskCaptionTarget : IBriskCaptionSource {
  using Base = IBriskCaptionSource;
  static constexpr win::IID iid = win::GUIDOf("F1403B00-7163-4FB7-804F-1A5500CD980A");
  virtual void SetCaption(int Column, const win::VARIANT& Caption) = 0;
};

struct IBriskImageSource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("20C419F5-F3DD-40C4-8526-88322E182C49");
  virtual int GetImageIndex(int Column, TBriskImageKind Kind) = 0;
};

struct IBriskImageTarget : IBriskImageSource {
  using Base = IBriskImageSource;
  static constexpr win::IID iid = win::GUIDOf("DC580B13-1D19-46BB-885F-FC5CE9B2BE66");
  virtual void SetImageIndex(int Column, TBriskImageKind Kind, int Value) = 0;
};

struct IBriskImageListSource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("298932FB-A0AE-4A0A-BE34-A782743A0579");
  virtual gui::TCustomImageList* GetImageList(int Column, int ImageSize) = 0;
};

struct IBriskStateImageListSource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("F0202D63-92A7-4C2F-9CA4-CBDE4DE0ED30");
  virtual gui::TCustomImageList* GetStateImageList(int Column) = 0;
};

struct IBriskCheckState : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("E8820F40-2EE3-4718-B54A-39318D2D1232");
  // Column is always 0.
  virtual bool GetChecked(int Column) = 0;
  virtual void SetChecked(int Column, bool Value) = 0;
};

struct IBriskDetailSource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("AE1D21EB-BA52-4C24-9EB1-B35733299489");
  virtual int GetDetailCount() = 0;
  virtual int GetDetail(int Line) = 0;
};

struct IBriskDetailTarget : IBriskDetailSource {
  using Base = IBriskDetailSource;
  static constexpr win::IID iid = win::GUIDOf("BBD853F9-D803-4478-B5A8-EE02FF47DC80");
  virtual void SetDetail(int Line, int Value) = 0;
  virtual void SetDetailCount(int Value) = 0;
};

struct IBriskKeySource : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("2B87BB19-A133-4D43-9164-AC456747EB19");
  virtual int GetColumnKey(int Column) = 0;
};

struct IBriskKeyTarget : IBriskKeySource {
  using Base = IBriskKeySource;
  static constexpr win::IID iid = win::GUIDOf("26EFE2C6-2DE2-4795-94E3-0DB0CAA38B09");
  virtual void SetColumnKey(int Column, int Value) = 0;
};

struct IBriskImageDrawer : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("00260055-6915-43B5-9D43-379E7F61EEA9");
  virtual void IsCustom(int Column, bool& IsCustom) = 0;
  virtual void Draw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                    TBriskAlphaBlender* AlphaBlender) = 0;
  virtual void GetSize(int Column, int& Width, int& Height) = 0;
};

struct IBriskThumbnailDrawer : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("F9CA8297-0CB3-4C47-905F-3D1497C4FC4D");
  virtual void Draw(gui::TCanvas* Canvas, const gui::TRect& Rect, TBriskAlphaBlender* AlphaBlender,
                    bool& DoDefault) = 0;
};

}  // namespace lv
