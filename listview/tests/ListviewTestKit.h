#pragma once
// A control that records the model's events in order, with their arguments, and refuses
// the permission events named in its veto table; items, groups and columns that keep
// their data in memory; and a fixture that puts the control in a form on the headless
// display.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/Listview.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/tests/HeadlessApp.h"

namespace lv::testing {

// The data the abstract operations keep, per column.
template <class Base>
class TTestData : public Base {
public:
  using Base::Base;

  std::u16string GetCaptions(int Column) const override {
    auto it = Captions.find(Column);
    return it == Captions.end() ? std::u16string() : it->second;
  }
  void SetCaptions(int Column, const std::u16string& Value) override { Captions[Column] = Value; }
  int GetImageIndexes(int Column) const override { return Lookup(Images, Column); }
  void SetImageIndexes(int Column, int Value) override { Images[Column] = Value; }
  int GetImageOverlayIndexes(int Column) const override { return Lookup(Overlays, Column); }
  void SetImageOverlayIndexes(int Column, int Value) override { Overlays[Column] = Value; }
  gui::TCustomImageList* GetImageList(int, int ImageSize) const override { return this->GetDefaultImageList(ImageSize); }
  int GetDetailCount() const override { return int(Details.size()); }
  void SetDetailCount(int Value) override { Details.resize(size_t(std::max(Value, 0))); }
  int GetDetails(int Line) const override { return Line >= 0 && Line < GetDetailCount() ? Details[size_t(Line)] : 0; }
  void SetDetails(int Line, int Value) override {
    if (Line >= 0 && Line < GetDetailCount()) Details[size_t(Line)] = Value;
  }
  void ImageDraw(int, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) override {}
  void ImageDrawGetSize(int, int& Width, int& Height) override { Width = Height = 0; }
  void ImageDrawIsCustom(int, bool& IsCustom) override { IsCustom = false; }
  void ThumbnailDraw(gui::TCanvas*, const gui::TRect&, TBriskAlphaBlender*, bool&) override {}

  std::map<int, std::u16string> Captions;
  std::map<int, int> Images, Overlays;
  std::vector<int> Details;

private:
  static int Lookup(const std::map<int, int>& Map, int Column) {
    auto it = Map.find(Column);
    return it == Map.end() ? -1 : it->second;
  }
};

class TTestItem : public TTestData<TBriskItem> {
  QUORVEX_CLASS(TTestItem, TBriskItem)

public:
  using TTestData::TTestData;
  int GetStateImageIndexes(int) const override { return -1; }
  gui::TCustomImageList* GetStateImageList(int) const override { return nullptr; }
  void SetStateImageIndexes(int, int) override {}
};

class TTestGroup : public TTestData<TBriskGroup> {
  QUORVEX_CLASS(TTestGroup, TBriskGroup)

public:
  explicit TTestGroup(TBriskCollection* ACollection) : TTestData(ACollection) {
    Items()->SetItemClass(TTestItem::StaticClass());
  }
};

class TTestColumn : public TTestData<TBriskColumn> {
  QUORVEX_CLASS(TTestColumn, TBriskColumn)

public:
  using TTestData::TTestData;
};

// The colours the painting tests paint with and look for.
inline constexpr gui::TColor kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A 32-bit bitmap of Width × Height in Color.
std::unique_ptr<gui::TBitmap> Filled(int Width, int Height, gui::TColor Color);
// The pixels of Colour inside R.
int Count(gui::TBitmap* Bitmap, const gui::TRect& R, gui::TColor Colour);

// "a" for an object captioned "a", its class name without a caption.
std::string NameOf(const TBriskCollectionItem* Object);
// The names of a collection's objects in collection order.
std::vector<std::string> NamesOf(const TBriskCollection* Collection);

class TRecordingListview : public TCustomBriskListview {
  QUORVEX_CLASS(TRecordingListview, TCustomBriskListview)

public:
  explicit TRecordingListview(gui::TComponent* AOwner = nullptr);
  // The model's objects go while the recorder still records.
  ~TRecordingListview() override;

  // One line per event: "ItemCheckChanged a", "GroupHotTrack g 0 (3,4)", "Scroll 0 -20".
  std::vector<std::string> Log;
  // Permission events to refuse, as "ItemCheckChanging a".
  std::set<std::string> Vetoes;
  // Classes the custom view and grid events hand out (nil: the default of the view style).
  // Unless a test asks for the view styles' own (nil), cells stay where the test puts them
  // and items are laid out and painted by the base painter, whose record covers the cell.
  gui::TClass ItemView;
  gui::TClass GroupGrid;
  // What the data events answer, by event name ("ItemGetImageIndex"); an event without an
  // answer leaves its argument alone. Image sizes answer (value, value + 1).
  std::map<std::string, int> Answers;
  std::map<std::string, std::u16string> CaptionAnswers;
  std::map<std::string, gui::TCustomImageList*> ListAnswers;
  // Paints the window (the control itself paints nothing).
  std::function<void(gui::TCanvas*)> OnPaint;
  // Run inside the events of the same name, after the line is logged.
  std::function<void(TBriskItem*)> OnItemFreeing;
  std::function<void(TBriskGroup*)> OnGroupExpand;

  TTestGroup* AddGroup(const std::u16string& Caption);
  TTestItem* AddItem(TBriskGroup* Group, const std::u16string& Caption);
  TTestColumn* AddColumn(const std::u16string& Caption);
  // The log since the last call.
  std::vector<std::string> TakeLog();
  // The lines of that log that start with Prefix.
  std::vector<std::string> TakeLog(std::string_view Prefix);

  void Paint() override {
    if (OnPaint) OnPaint(Canvas());
  }
  void DoScroll(int DeltaX, int DeltaY) override;
  void DoItemStructureChange() override { Log.push_back("ItemStructureChange"); }
  void DoItemSelectionsChanged() override { Log.push_back("ItemSelectionsChanged"); }
  void DoItemNavigationFilter(TBriskItem* O, int&, bool& Allow) override { Ask("ItemNavigationFilter", O, Allow); }
  // Counted rather than logged: every selection burst rebuilds them.
  int SelectionGroupBuilds = 0;
  void BuildSelectionGroups(bool Force) override {
    ++SelectionGroupBuilds;
    TCustomBriskListview::BuildSelectionGroups(Force);
  }

  void DoItemCheckChanging(TBriskItem* O, bool& Allow) override { Ask("ItemCheckChanging", O, Allow); }
  void DoItemEnableChanging(TBriskItem* O, bool& Allow) override { Ask("ItemEnableChanging", O, Allow); }
  void DoItemFocusChanging(TBriskItem* O, bool& Allow) override { Ask("ItemFocusChanging", O, Allow); }
  void DoItemSelectionChanging(TBriskItem* O, bool& Allow) override { Ask("ItemSelectionChanging", O, Allow); }
  void DoItemVisibilityChanging(TBriskItem* O, bool& Allow) override { Ask("ItemVisibilityChanging", O, Allow); }
  void DoItemCheckChanged(TBriskItem* O) override { Tell("ItemCheckChanged", O); }
  void DoItemEnableChanged(TBriskItem* O) override { Tell("ItemEnableChanged", O); }
  void DoItemFocusChanged(TBriskItem* O) override { Tell("ItemFocusChanged", O); }
  void DoItemSelectionChanged(TBriskItem* O) override { Tell("ItemSelectionChanged", O); }
  void DoItemVisibilityChanged(TBriskItem* O) override { Tell("ItemVisibilityChanged", O); }
  void DoItemInitialize(TBriskItem* O) override { Tell("ItemInitialize", O); }
  void DoItemFreeing(TBriskItem* O) override;
  void DoItemHotTrack(TBriskItem* O, TBriskHotTrackState State, gui::TPoint P) override {
    LogHotTrack("ItemHotTrack", O, State, P);
  }
  void DoItemPaintText(TBriskItem* O, int Column, gui::TCanvas*) override;
  void DoItemCustomView(TBriskItem*, TBriskViewStyle, gui::TClass& ViewClass) override { ViewClass = ItemView; }

  void DoGroupSelectionChanging(TBriskGroup* O, bool& Allow) override { Ask("GroupSelectionChanging", O, Allow); }
  void DoGroupVisibilityChanging(TBriskGroup* O, bool& Allow) override { Ask("GroupVisibilityChanging", O, Allow); }
  void DoGroupSelectionChanged(TBriskGroup* O) override { Tell("GroupSelectionChanged", O); }
  void DoGroupVisibilityChanged(TBriskGroup* O) override { Tell("GroupVisibilityChanged", O); }
  void DoGroupInitialize(TBriskGroup* O) override { Tell("GroupInitialize", O); }
  void DoGroupFreeing(TBriskGroup* O) override { Tell("GroupFreeing", O); }
  void DoGroupHotTrack(TBriskGroup* O, TBriskHotTrackState State, gui::TPoint P) override {
    LogHotTrack("GroupHotTrack", O, State, P);
  }
  void DoGroupExpand(TBriskGroup* O) override;
  void DoGroupCollapse(TBriskGroup* O) override { Tell("GroupCollapse", O); }
  void DoGroupCustomGrid(TBriskGroup*, TBriskViewStyle, gui::TClass& GridClass) override { GridClass = GroupGrid; }

  void DoColumnCheckChanging(TBriskColumn* O, bool& Allow) override { Ask("ColumnCheckChanging", O, Allow); }
  void DoColumnEnableChanging(TBriskColumn* O, bool& Allow) override { Ask("ColumnEnableChanging", O, Allow); }
  void DoColumnFocusChanging(TBriskColumn* O, bool& Allow) override { Ask("ColumnFocusChanging", O, Allow); }
  void DoColumnSelectionChanging(TBriskColumn* O, bool& Allow) override { Ask("ColumnSelectionChanging", O, Allow); }
  void DoColumnVisibilityChanging(TBriskColumn* O, bool& Allow) override {
    Ask("ColumnVisibilityChanging", O, Allow);
  }
  void DoColumnCheckChanged(TBriskColumn* O) override { Tell("ColumnCheckChanged", O); }
  void DoColumnEnableChanged(TBriskColumn* O) override { Tell("ColumnEnableChanged", O); }
  void DoColumnFocusChanged(TBriskColumn* O) override { Tell("ColumnFocusChanged", O); }
  void DoColumnSelectionChanged(TBriskColumn* O) override { Tell("ColumnSelectionChanged", O); }
  void DoColumnVisibilityChanged(TBriskColumn* O) override;
  void DoColumnInitialize(TBriskColumn* O) override { Tell("ColumnInitialize", O); }
  void DoColumnFreeing(TBriskColumn* O) override { Tell("ColumnFreeing", O); }

  // The data events log "ItemGetImageIndex a 2 0" (name, then the arguments before the answer).
  void DoItemGetCaption(TBriskItem* O, int C, std::u16string& S) override { Get("ItemGetCaption", O, S, C); }
  void DoItemSetCaption(TBriskItem* O, int C, const std::u16string& S) override { Data("ItemSetCaption", O, C, S); }
  void DoItemGetImageIndex(TBriskItem* O, int C, int K, int& I) override { Get("ItemGetImageIndex", O, I, C, K); }
  void DoItemSetImageIndex(TBriskItem* O, int C, int K, int I) override { Data("ItemSetImageIndex", O, C, K, I); }
  void DoItemGetImageList(TBriskItem* O, int C, gui::TCustomImageList*& L) override { Get("ItemGetImageList", O, L, C); }
  void DoItemGetStateImageList(TBriskItem* O, int C, gui::TCustomImageList*& L) override {
    Get("ItemGetStateImageList", O, L, C);
  }
  void DoItemGetTileDetailCount(TBriskItem* O, int& N) override { Get("ItemGetTileDetailCount", O, N); }
  void DoItemSetTileDetailCount(TBriskItem* O, int N) override { Data("ItemSetTileDetailCount", O, N); }
  void DoItemGetTileDetail(TBriskItem* O, int L, int& C) override { Get("ItemGetTileDetail", O, C, L); }
  void DoItemSetTileDetail(TBriskItem* O, int L, int C) override { Data("ItemSetTileDetail", O, L, C); }
  void DoItemGetColumnKey(TBriskItem* O, int C, int& K) override { Get("ItemGetColumnKey", O, K, C); }
  void DoItemSetColumnKey(TBriskItem* O, int C, int K) override { Data("ItemSetColumnKey", O, C, K); }
  // Logged with the column after the item, like the others.
  void DoItemImageIsCustom(int C, TBriskItem* O, bool& B) override { Get("ItemImageIsCustom", O, B, C); }
  void DoItemImageDraw(TBriskItem* O, int C, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) override {
    Data("ItemImageDraw", O, C);
  }
  void DoItemImageGetSize(TBriskItem* O, int C, int& W, int& H) override { GetSize("ItemImageGetSize", O, W, H, C); }
  void DoItemThumbnailDraw(TBriskItem* O, gui::TCanvas*, const gui::TRect&, TBriskAlphaBlender*, bool& D) override {
    Get("ItemThumbnailDraw", O, D);
  }
  void DoGroupGetCaption(TBriskGroup* O, std::u16string& S) override { Get("GroupGetCaption", O, S); }
  void DoGroupSetCaption(TBriskGroup* O, const std::u16string& S) override { Data("GroupSetCaption", O, S); }
  void DoGroupGetImageIndex(TBriskGroup* O, int K, int& I) override { Get("GroupGetImageIndex", O, I, K); }
  void DoGroupSetImageIndex(TBriskGroup* O, int K, int I) override { Data("GroupSetImageIndex", O, K, I); }
  void DoGroupGetImageList(TBriskGroup* O, gui::TCustomImageList*& L) override { Get("GroupGetImageList", O, L); }
  void DoGroupGetDetailCount(TBriskGroup* O, int& N) override { Get("GroupGetDetailCount", O, N); }
  void DoGroupSetDetailCount(TBriskGroup* O, int N) override { Data("GroupSetDetailCount", O, N); }
  void DoGroupGetDetail(TBriskGroup* O, int L, int& D) override { Get("GroupGetDetail", O, D, L); }
  void DoGroupSetDetail(TBriskGroup* O, int L, int D) override { Data("GroupSetDetail", O, L, D); }
  void DoGroupImageIsCustom(TBriskGroup* O, bool& B) override { Get("GroupImageIsCustom", O, B); }
  void DoGroupImageDraw(TBriskGroup* O, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) override {
    Data("GroupImageDraw", O);
  }
  void DoGroupImageGetSize(TBriskGroup* O, int& W, int& H) override { GetSize("GroupImageGetSize", O, W, H); }
  void DoColumnGetCaption(TBriskColumn* O, int C, std::u16string& S) override { Get("ColumnGetCaption", O, S, C); }
  void DoColumnSetCaption(TBriskColumn* O, const std::u16string& S) override { Data("ColumnSetCaption", O, S); }
  void DoColumnGetImageIndex(TBriskColumn* O, int K, int& I) override { Get("ColumnGetImageIndex", O, I, K); }
  void DoColumnSetImageIndex(TBriskColumn* O, int K, int I) override { Data("ColumnSetImageIndex", O, K, I); }
  void DoColumnGetImageList(TBriskColumn* O, gui::TCustomImageList*& L) override { Get("ColumnGetImageList", O, L); }
  void DoColumnGetDetailCount(TBriskColumn* O, int& N) override { Get("ColumnGetDetailCount", O, N); }
  void DoColumnSetDetailCount(TBriskColumn* O, int N) override { Data("ColumnSetDetailCount", O, N); }
  void DoColumnGetDetail(TBriskColumn* O, int L, int& D) override { Get("ColumnGetDetail", O, D, L); }
  void DoColumnSetDetail(TBriskColumn* O, int L, int D) override { Data("ColumnSetDetail", O, L, D); }
  void DoColumnImageIsCustom(TBriskColumn* O, bool& B) override { Get("ColumnImageIsCustom", O, B); }
  void DoColumnImageDraw(TBriskColumn* O, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) override {
    Data("ColumnImageDraw", O);
  }
  void DoColumnImageGetSize(TBriskColumn* O, int& W, int& H) override { GetSize("ColumnImageGetSize", O, W, H); }

private:
  void Ask(const char* Event, TBriskCollectionItem* Object, bool& Allow);
  // Logs a data event with its arguments, unless the line would come from naming an object.
  template <class... A>
  void Data(const char* Event, TBriskCollectionItem* Object, const A&... Args) {
    if (Naming()) return;
    std::string line = std::string(Event) + " " + NameOf(Object);
    ((line += " " + Text(Args)), ...);
    Log.push_back(std::move(line));
  }
  // Then gives the event's answer, when there is one.
  template <class V, class... A>
  void Get(const char* Event, TBriskCollectionItem* Object, V& Value, const A&... Args) {
    Data(Event, Object, Args...);
    if constexpr (std::is_same_v<V, std::u16string>) {
      if (auto it = CaptionAnswers.find(Event); it != CaptionAnswers.end()) Value = it->second;
    } else if constexpr (std::is_pointer_v<V>) {
      if (auto it = ListAnswers.find(Event); it != ListAnswers.end()) Value = it->second;
    } else if (auto it = Answers.find(Event); it != Answers.end()) {
      Value = V(it->second);
    }
  }
  template <class... A>
  void GetSize(const char* Event, TBriskCollectionItem* Object, int& Width, int& Height, const A&... Args) {
    Data(Event, Object, Args...);
    if (auto it = Answers.find(Event); it != Answers.end()) {
      Width = it->second;
      Height = it->second + 1;
    }
  }
  static std::string Text(int Value) { return std::to_string(Value); }
  static std::string Text(const std::u16string& Value) { return "\"" + std::string(Value.begin(), Value.end()) + "\""; }
  // Whether NameOf is asking a virtual object for its caption.
  static bool Naming();

  void Tell(const char* Event, TBriskCollectionItem* Object);
  void LogHotTrack(const char* Event, TBriskCollectionItem* Object, TBriskHotTrackState State, gui::TPoint P);
};

// A grid that logs its rebuilds and has a settable number of cells.
class TRecordingGrid : public TBriskGridGroup {
  QUORVEX_CLASS(TRecordingGrid, TBriskGridGroup)

public:
  using TBriskGridGroup::TBriskGridGroup;
  // Logs, keeps what it was given and counts the group's visible items on.
  void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) override;
  void SetCells(int Columns, int Rows) {
    FCellColumns = Columns;
    FCellRows = Rows;
  }
  TBriskGroup* Previous = nullptr;
  int FirstVisibleIndex = -1;
};

// A layout that leaves every rectangle where the test put it: the control's default grid for
// tests that place cells by hand.
class THandPlacedGrid : public TBriskGridGroup {
  QUORVEX_CLASS(THandPlacedGrid, TBriskGridGroup)

public:
  using TBriskGridGroup::TBriskGridGroup;
  void RebuildGrid(TBriskGroup*, int&) override {}
};

class ListviewTest : public gui::testing::HeadlessAppTest {
protected:
  ListviewTest();
  ~ListviewTest() override;

  // A 400 x 300 control with a window, in a shown form.
  TRecordingListview* MakeWindowedListview();

  // A control without a window.
  TRecordingListview* lv = nullptr;

private:
  gui::TForm* FForm = nullptr;
};

}  // namespace lv::testing
