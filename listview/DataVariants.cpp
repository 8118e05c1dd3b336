/*
 * Lets items, groups and columns take their captions, images, details and drawing from outside
 * instead of storing them. The virtual classes raise events of the control, while the interfaced
 * classes query the object's data interface for one small interface per kind of data. Getters
 * begin with a default that stands when nobody answers; setters hand the value on and, in many
 * cases, ask for a repaint. The event helpers are overloaded by kind of object, so one template
 * body serves all three kinds.
 */
#include "listview/DataVariants.h"

#include <string>
#include <utility>

#include "listview/DataInterfaces.h"
#include "listview/Listview.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"

namespace lv {

namespace {

using L = TCustomBriskListview;

// The control's event Event for Object, when it has a control.
template <class T, class... P, class... A>
void Raise(T* Object, void (L::*Event)(T*, P...), A&&... Args) {
  // Without a control nothing is called, so output arguments keep what the caller put in them. T
  // is deduced from both Object and Event, which must therefore name the same class; callers
  // holding a derived type convert it first or write T out. The event's parameter types are
  // deduced apart from the arguments, so a TBriskImageKind or a derived reference converts
  // normally.
  if (L* owner = Object->OwnerListview()) (owner->*Event)(Object, std::forward<A>(Args)...);
}

// One overload per kind of object: the events differ in whether they are told the column.
void GetCaptionEvent(TBriskItem* O, int Column, std::u16string& Caption) {
  Raise(O, &L::DoItemGetCaption, Column, Caption);
}
// The group event knows no column, so a group gives the same caption whatever column is asked for.
// The unused parameter stays so that the templates can call all three overloads alike.
void GetCaptionEvent(TBriskGroup* O, int, std::u16string& Caption) { Raise(O, &L::DoGroupGetCaption, Caption); }
void GetCaptionEvent(TBriskColumn* O, int Column, std::u16string& Caption) {
  Raise(O, &L::DoColumnGetCaption, Column, Caption);
}
void SetCaptionEvent(TBriskItem* O, int Column, const std::u16string& Caption) {
  Raise(O, &L::DoItemSetCaption, Column, Caption);
}
void SetCaptionEvent(TBriskGroup* O, int, const std::u16string& Caption) { Raise(O, &L::DoGroupSetCaption, Caption); }
// Unlike the matching read, the write does not tell the event which column was named.
void SetCaptionEvent(TBriskColumn* O, int, const std::u16string& Caption) {
  Raise(O, &L::DoColumnSetCaption, Caption);
}
// Kind carries a TBriskImageKind value as an int, so one pair of events serves normal, overlay and
// state images.
void GetImageIndexEvent(TBriskItem* O, int Column, int Kind, int& Index) {
  Raise(O, &L::DoItemGetImageIndex, Column, Kind, Index);
}
void GetImageIndexEvent(TBriskGroup* O, int, int Kind, int& Index) { Raise(O, &L::DoGroupGetImageIndex, Kind, Index); }
void GetImageIndexEvent(TBriskColumn* O, int, int Kind, int& Index) { Raise(O, &L::DoColumnGetImageIndex, Kind, Index); }
void SetImageIndexEvent(TBriskItem* O, int Column, int Kind, int Index) {
  Raise(O, &L::DoItemSetImageIndex, Column, Kind, Index);
}
void SetImageIndexEvent(TBriskGroup* O, int, int Kind, int Index) { Raise(O, &L::DoGroupSetImageIndex, Kind, Index); }
void SetImageIndexEvent(TBriskColumn* O, int, int Kind, int Index) { Raise(O, &L::DoColumnSetImageIndex, Kind, Index); }
// The event is not told the wanted image size; GetImageList uses that size just for its default
// list.
void GetImageListEvent(TBriskItem* O, int Column, gui::TCustomImageList*& List) {
  Raise(O, &L::DoItemGetImageList, Column, List);
}
void GetImageListEvent(TBriskGroup* O, int, gui::TCustomImageList*& List) { Raise(O, &L::DoGroupGetImageList, List); }
void GetImageListEvent(TBriskColumn* O, int, gui::TCustomImageList*& List) { Raise(O, &L::DoColumnGetImageList, List); }
// For items the detail helpers lead to the tile detail events; groups and columns have detail
// events of their own.
void GetDetailCountEvent(TBriskItem* O, int& Count) { Raise(O, &L::DoItemGetTileDetailCount, Count); }
void GetDetailCountEvent(TBriskGroup* O, int& Count) { Raise(O, &L::DoGroupGetDetailCount, Count); }
void GetDetailCountEvent(TBriskColumn* O, int& Count) { Raise(O, &L::DoColumnGetDetailCount, Count); }
void SetDetailCountEvent(TBriskItem* O, int Count) { Raise(O, &L::DoItemSetTileDetailCount, Count); }
void SetDetailCountEvent(TBriskGroup* O, int Count) { Raise(O, &L::DoGroupSetDetailCount, Count); }
void SetDetailCountEvent(TBriskColumn* O, int Count) { Raise(O, &L::DoColumnSetDetailCount, Count); }
void GetDetailEvent(TBriskItem* O, int Line, int& Detail) { Raise(O, &L::DoItemGetTileDetail, Line, Detail); }
void GetDetailEvent(TBriskGroup* O, int Line, int& Detail) { Raise(O, &L::DoGroupGetDetail, Line, Detail); }
void GetDetailEvent(TBriskColumn* O, int Line, int& Detail) { Raise(O, &L::DoColumnGetDetail, Line, Detail); }
void SetDetailEvent(TBriskItem* O, int Line, int Detail) { Raise(O, &L::DoItemSetTileDetail, Line, Detail); }
void SetDetailEvent(TBriskGroup* O, int Line, int Detail) { Raise(O, &L::DoGroupSetDetail, Line, Detail); }
void SetDetailEvent(TBriskColumn* O, int Line, int Detail) { Raise(O, &L::DoColumnSetDetail, Line, Detail); }
// Written out because this event takes the column before the item, while Raise passes the object
// first.
void ImageIsCustomEvent(TBriskItem* O, int Column, bool& IsCustom) {
  if (L* owner = O->OwnerListview()) owner->DoItemImageIsCustom(Column, O, IsCustom);
}
void ImageIsCustomEvent(TBriskGroup* O, int, bool& IsCustom) { Raise(O, &L::DoGroupImageIsCustom, IsCustom); }
void ImageIsCustomEvent(TBriskColumn* O, int, bool& IsCustom) { Raise(O, &L::DoColumnImageIsCustom, IsCustom); }
void ImageDrawEvent(TBriskItem* O, int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                    TBriskAlphaBlender* Blender) {
  Raise(O, &L::DoItemImageDraw, Column, Canvas, Rects, Blender);
}
void ImageDrawEvent(TBriskGroup* O, int, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                    TBriskAlphaBlender* Blender) {
  Raise(O, &L::DoGroupImageDraw, Canvas, Rects, Blender);
}
void ImageDrawEvent(TBriskColumn* O, int, gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                    TBriskAlphaBlender* Blender) {
  Raise(O, &L::DoColumnImageDraw, Canvas, Rects, Blender);
}
// Width and Height go by reference, so they keep the caller's values when there is no control to
// ask.
void ImageGetSizeEvent(TBriskItem* O, int Column, int& Width, int& Height) {
  Raise(O, &L::DoItemImageGetSize, Column, Width, Height);
}
void ImageGetSizeEvent(TBriskGroup* O, int, int& Width, int& Height) {
  Raise(O, &L::DoGroupImageGetSize, Width, Height);
}
void ImageGetSizeEvent(TBriskColumn* O, int, int& Width, int& Height) {
  Raise(O, &L::DoColumnImageGetSize, Width, Height);
}

// Interface I of the object's data interface; nil when there is none or it lacks I.
template <class I>
win::ComPtr<I> Find(const TBriskCollectionItem* Object) {
  // QueryInterface hands over a counted reference, which the returned ComPtr releases when the
  // caller is done with it. The result code is not needed, since COM sets the pointer to null on
  // failure. The lookup is made anew on each call, so a changed data interface takes effect at
  // once.
  win::ComPtr<I> found;
  if (win::IUnknown* data = Object->DataInf()) data->QueryInterface(I::iid, reinterpret_cast<void**>(found.GetAddressOf()));
  return found;
}

// A caption as it comes from a data interface: text, or an integer in decimal.
std::u16string CaptionOf(const win::VARIANT& Value) {
  // A null BSTR is a valid empty string. Text is read up to its first terminator, so anything
  // after an embedded null is dropped. An integer -42 becomes "-42"; the digits are plain ASCII,
  // so widening them one by one gives correct UTF-16. Other variant types give an empty caption.
  if (Value.vt == win::VT_BSTR) return Value.bstrVal ? std::u16string(Value.bstrVal) : std::u16string();
  if (Value.vt != win::VT_I4) return {};
  const std::string digits = std::to_string(Value.lVal);
  return std::u16string(digits.begin(), digits.end());
}

// Caption as a text variant; the caller clears it.
win::VARIANT CaptionVariant(const std::u16string& Caption) {
  win::VARIANT value;
  auto* text = static_cast<char16_t*>(win::CoTaskMemAlloc((Caption.size() + 1) * sizeof(char16_t)));
  // The type is set further down, after the text is complete, so a failed allocation returns the
  // variant as it was constructed, without a text pointer.
  if (!text) return value;
  // copy writes no terminator, so it is added by hand; for "abc" the characters fill places 0 to 2
  // and the null goes to 3.
  Caption.copy(text, Caption.size());
  text[Caption.size()] = u'\0';
  value.vt = win::VT_BSTR;
  value.bstrVal = text;
  return value;
}

}  // namespace

// Passing this selects the ImageDrawEvent overload for Base, through the conversion from derived
// to base pointer.
template <class Base>
void TBriskEventDrawn<Base>::ImageDraw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                                       TBriskAlphaBlender* AlphaBlender) {
  ImageDrawEvent(this, Column, Canvas, RectArray, AlphaBlender);
}

template <class Base>
void TBriskEventDrawn<Base>::ImageDrawGetSize(int Column, int& Width, int& Height) {
  ImageGetSizeEvent(this, Column, Width, Height);
}

template <class Base>
void TBriskEventDrawn<Base>::ImageDrawIsCustom(int Column, bool& IsCustom) {
  // Set first because the event may not be raised or may leave the value alone; the image then
  // counts as not custom.
  IsCustom = false;
  ImageIsCustomEvent(this, Column, IsCustom);
}

template <class Base>
void TBriskEventDrawn<Base>::ThumbnailDraw(gui::TCanvas* Canvas, const gui::TRect& Rect,
                                           TBriskAlphaBlender* AlphaBlender, bool& DoDefault) {
  // Only items have a thumbnail event. For groups and columns the statement is discarded at
  // compile time, which it must be, as they do not convert to TBriskItem. DoDefault then keeps the
  // caller's value.
  if constexpr (std::is_same_v<Base, TBriskItem>) Raise<TBriskItem>(this, &L::DoItemThumbnailDraw, Canvas, Rect, AlphaBlender, DoDefault);
}

// The events take a non-const object, hence the const_cast here and in the other getters. The
// caption is fetched again on each call and not cached.
template <class Base>
std::u16string TBriskVirtualData<Base>::GetCaptions(int Column) const {
  std::u16string caption;
  GetCaptionEvent(const_cast<TBriskVirtualData*>(this), Column, caption);
  return caption;
}

// The value is handed to the event and not kept here, so a later GetCaptions returns it only if
// the handler stored it. The repaint makes the control ask again.
template <class Base>
void TBriskVirtualData<Base>::SetCaptions(int Column, const std::u16string& Value) {
  SetCaptionEvent(this, Column, Value);
  this->InvalidateItem(false);
}

// -1 stands for no answer; 0 would not do as a default because it is a valid index in an image
// list.
template <class Base>
int TBriskVirtualData<Base>::GetImageIndexes(int Column) const {
  int index = -1;
  GetImageIndexEvent(const_cast<TBriskVirtualData*>(this), Column, eikNormal, index);
  return index;
}

template <class Base>
void TBriskVirtualData<Base>::SetImageIndexes(int Column, int Value) {
  SetImageIndexEvent(this, Column, eikNormal, Value);
  this->InvalidateItem(false);
}

template <class Base>
int TBriskVirtualData<Base>::GetImageOverlayIndexes(int Column) const {
  int index = -1;
  GetImageIndexEvent(const_cast<TBriskVirtualData*>(this), Column, eikOverlay, index);
  return index;
}

template <class Base>
void TBriskVirtualData<Base>::SetImageOverlayIndexes(int Column, int Value) {
  SetImageIndexEvent(this, Column, eikOverlay, Value);
  this->InvalidateItem(false);
}

// ImageSize matters only for the fallback: a list supplied by the event is returned whatever size
// was asked for.
template <class Base>
gui::TCustomImageList* TBriskVirtualData<Base>::GetImageList(int Column, int ImageSize) const {
  gui::TCustomImageList* list = nullptr;
  GetImageListEvent(const_cast<TBriskVirtualData*>(this), Column, list);
  return list ? list : this->GetDefaultImageList(ImageSize);
}

// Without an answer the count is 0 for items as well, whereas an interfaced item without a detail
// source reports 1.
template <class Base>
int TBriskVirtualData<Base>::GetDetailCount() const {
  int count = 0;
  GetDetailCountEvent(const_cast<TBriskVirtualData*>(this), count);
  return count;
}

template <class Base>
void TBriskVirtualData<Base>::SetDetailCount(int Value) {
  SetDetailCountEvent(this, Value);
  this->InvalidateItem(false);
}

template <class Base>
int TBriskVirtualData<Base>::GetDetails(int Line) const {
  int detail = 0;
  GetDetailEvent(const_cast<TBriskVirtualData*>(this), Line, detail);
  return detail;
}

// Line is passed on unchecked; its range is the handler's concern.
template <class Base>
void TBriskVirtualData<Base>::SetDetails(int Line, int Value) {
  SetDetailEvent(this, Line, Value);
  this->InvalidateItem(false);
}

template <class Base>
std::u16string TBriskInterfacedData<Base>::GetCaptions(int Column) const {
  auto source = Find<IBriskCaptionSource>(this);
  if (!source) return {};
  win::VARIANT value;
  source->GetCaption(Column, value);
  std::u16string caption = CaptionOf(value);
  // Must come after CaptionOf, which has copied the text by then; clearing first would leave
  // nothing to read.
  win::VariantClear(&value);
  return caption;
}

// The target is looked up under its own identifier, so an object that supports just the source
// interface is read-only here: the value is dropped and no repaint is requested.
template <class Base>
void TBriskInterfacedData<Base>::SetCaptions(int Column, const std::u16string& Value) {
  auto target = Find<IBriskCaptionTarget>(this);
  if (!target) return;
  win::VARIANT value = CaptionVariant(Value);
  target->SetCaption(Column, value);
  // The variant belongs to this method and ends here, so a target that keeps the caption has to
  // make its own copy during SetCaption.
  win::VariantClear(&value);
  this->InvalidateItem(false);
}

template <class Base>
int TBriskInterfacedData<Base>::GetImageIndexes(int Column) const {
  auto source = Find<IBriskImageSource>(this);
  return source ? source->GetImageIndex(Column, eikNormal) : -1;
}

// Shared by the normal, overlay and state setters, which differ in Kind alone.
template <class Base>
void TBriskInterfacedData<Base>::SetImageIndexOf(int Column, int Kind, int Value) {
  auto target = Find<IBriskImageTarget>(this);
  if (!target) return;
  target->SetImageIndex(Column, TBriskImageKind(Kind), Value);
  // Groups and columns are invalidated here, items are not: for an item the new index reaches the
  // data object without a repaint being requested by this class.
  if constexpr (!std::is_same_v<Base, TBriskItem>) this->InvalidateItem(false);
}

template <class Base>
void TBriskInterfacedData<Base>::SetImageIndexes(int Column, int Value) {
  SetImageIndexOf(Column, eikNormal, Value);
}

template <class Base>
int TBriskInterfacedData<Base>::GetImageOverlayIndexes(int Column) const {
  auto source = Find<IBriskImageSource>(this);
  return source ? source->GetImageIndex(Column, eikOverlay) : -1;
}

template <class Base>
void TBriskInterfacedData<Base>::SetImageOverlayIndexes(int Column, int Value) {
  SetImageIndexOf(Column, eikOverlay, Value);
}

// Here the source is told the wanted size, unlike the event of the virtual classes. A missing
// source and a source that returns nil both lead to the default list.
template <class Base>
gui::TCustomImageList* TBriskInterfacedData<Base>::GetImageList(int Column, int ImageSize) const {
  auto source = Find<IBriskImageListSource>(this);
  gui::TCustomImageList* list = source ? source->GetImageList(Column, ImageSize) : nullptr;
  return list ? list : this->GetDefaultImageList(ImageSize);
}

template <class Base>
int TBriskInterfacedData<Base>::GetDetailCount() const {
  // The 1 applies when the interface is missing; a source that answers 0 is taken at its word. An
  // item without a data interface thus reports one line, and GetDetails(0) then gives 0 for it.
  auto source = Find<IBriskDetailSource>(this);
  // An item without detail lines of its own still shows its caption line.
  return source ? source->GetDetailCount() : std::is_same_v<Base, TBriskItem> ? 1 : 0;
}

template <class Base>
void TBriskInterfacedData<Base>::SetDetailCount(int Value) {
  auto target = Find<IBriskDetailTarget>(this);
  if (!target) return;
  target->SetDetailCount(Value);
  this->InvalidateItem(false);
}

template <class Base>
int TBriskInterfacedData<Base>::GetDetails(int Line) const {
  auto source = Find<IBriskDetailSource>(this);
  return source ? source->GetDetail(Line) : 0;
}

// Needs the target interface, though GetDetails is content with the source; without it the line
// stays unchanged.
template <class Base>
void TBriskInterfacedData<Base>::SetDetails(int Line, int Value) {
  auto target = Find<IBriskDetailTarget>(this);
  if (!target) return;
  target->SetDetail(Line, Value);
  this->InvalidateItem(false);
}

template <class Base>
void TBriskInterfacedData<Base>::ImageDraw(int Column, gui::TCanvas* Canvas, const TBriskRectArrayObject& RectArray,
                                           TBriskAlphaBlender* AlphaBlender) {
  if (auto drawer = Find<IBriskImageDrawer>(this)) drawer->Draw(Column, Canvas, RectArray, AlphaBlender);
}

// Without a drawer Width and Height are left untouched, so the caller should set them beforehand.
template <class Base>
void TBriskInterfacedData<Base>::ImageDrawGetSize(int Column, int& Width, int& Height) {
  if (auto drawer = Find<IBriskImageDrawer>(this)) drawer->GetSize(Column, Width, Height);
}

template <class Base>
void TBriskInterfacedData<Base>::ImageDrawIsCustom(int Column, bool& IsCustom) {
  IsCustom = false;
  // The drawer is asked per column, so one object can draw some columns itself and leave others to
  // the control.
  if (auto drawer = Find<IBriskImageDrawer>(this)) drawer->IsCustom(Column, IsCustom);
}

template <class Base>
void TBriskInterfacedData<Base>::ThumbnailDraw(gui::TCanvas* Canvas, const gui::TRect& Rect,
                                               TBriskAlphaBlender* AlphaBlender, bool& DoDefault) {
  // For groups and columns the body is empty. For an item without a thumbnail drawer DoDefault
  // stays as the caller set it, so the caller's initial value decides.
  if constexpr (std::is_same_v<Base, TBriskItem>)
    if (auto drawer = Find<IBriskThumbnailDrawer>(this)) drawer->Draw(Canvas, Rect, AlphaBlender, DoDefault);
}

// The template bodies are in this source file, so other units can link just the instances named
// here. A further kind of object needs its own lines, plus an overload of each event helper its
// templates use.
template class TBriskEventDrawn<TBriskItem>;
template class TBriskEventDrawn<TBriskGroup>;
template class TBriskEventDrawn<TBriskColumn>;
template class TBriskVirtualData<TBriskItem>;
template class TBriskVirtualData<TBriskGroup>;
template class TBriskVirtualData<TBriskColumn>;
template class TBriskInterfacedData<TBriskItem>;
template class TBriskInterfacedData<TBriskGroup>;
template class TBriskInterfacedData<TBriskColumn>;

// Uses the same event as the normal and overlay images, told apart by eikState.
int TBriskItemVirtual::GetStateImageIndexes(int Column) const {
  int index = -1;
  GetImageIndexEvent(const_cast<TBriskItemVirtual*>(this), Column, eikState, index);
  return index;
}

void TBriskItemVirtual::SetStateImageIndexes(int Column, int Value) {
  SetImageIndexEvent(this, Column, eikState, Value);
  InvalidateItem(false);
}

gui::TCustomImageList* TBriskItemVirtual::GetStateImageList(int Column) const {
  gui::TCustomImageList* list = nullptr;
  // The cast to TBriskItem comes first because Raise deduces its object type from both arguments,
  // and the event is declared for TBriskItem. The const_cast then gives the event its non-const
  // object.
  Raise(const_cast<TBriskItem*>(static_cast<const TBriskItem*>(this)), &L::DoItemGetStateImageList, Column, list);
  return list ? list : GetDefaultStateImageList();
}

int TBriskItemVirtual::GetColumnKey(int Column) const {
  int key = 0;
  Raise(const_cast<TBriskItem*>(static_cast<const TBriskItem*>(this)), &L::DoItemGetColumnKey, Column, key);
  return key;
}

// Unlike the other setters of this class, this one requests no repaint.
void TBriskItemVirtual::SetColumnKey(int Column, int Value) { Raise<TBriskItem>(this, &L::DoItemSetColumnKey, Column, Value); }

// The check state lives in the data object and is asked for each time; an item whose data lacks
// the interface reads as unchecked.
bool TBriskItemInterfaced::GetChecked() const {
  auto check = Find<IBriskCheckState>(this);
  return check && check->GetChecked(0);
}

// Without the interface the change is dropped, so GetChecked still answers false afterwards.
void TBriskItemInterfaced::SetChecked(bool Value) {
  auto check = Find<IBriskCheckState>(this);
  if (!check) return;
  check->SetChecked(0, Value);
  InvalidateItem(false);
}

int TBriskItemInterfaced::GetStateImageIndexes(int Column) const {
  auto source = Find<IBriskImageSource>(this);
  return source ? source->GetImageIndex(Column, eikState) : -1;
}

// Goes through SetImageIndexOf, which does not invalidate items, while the virtual item's
// counterpart does.
void TBriskItemInterfaced::SetStateImageIndexes(int Column, int Value) { SetImageIndexOf(Column, eikState, Value); }

gui::TCustomImageList* TBriskItemInterfaced::GetStateImageList(int Column) const {
  auto source = Find<IBriskStateImageListSource>(this);
  gui::TCustomImageList* list = source ? source->GetStateImageList(Column) : nullptr;
  // The default is used both without a source and when the source has no list for this column.
  return list ? list : GetDefaultStateImageList();
}

// 0 is also what a missing source gives, so a caller cannot tell it from a real key of 0.
int TBriskItemInterfaced::GetColumnKey(int Column) const {
  auto source = Find<IBriskKeySource>(this);
  return source ? source->GetColumnKey(Column) : 0;
}

// Needs the target interface; a data object offering just IBriskKeySource keeps its keys. No
// repaint is requested.
void TBriskItemInterfaced::SetColumnKey(int Column, int Value) {
  if (auto target = Find<IBriskKeyTarget>(this)) target->SetColumnKey(Column, Value);
}

}  // namespace lv
