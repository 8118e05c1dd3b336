#pragma once
// A control that records the model's events in order, with their arguments, and refuses
// the permission events named in its veto table; items, groups and columns that keep
// their data in memory; and a fixture that puts the control in a form on the headless
// display.
#include <functional>
#include <map>
#include <set>
#include <string>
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
  // Classes the custom view and grid events hand out (nil: the default).
  gui::TClass ItemView = nullptr;
  gui::TClass GroupGrid = nullptr;
  // Run inside the events of the same name, after the line is logged.
  std::function<void(TBriskItem*)> OnItemFreeing;
  std::function<void(TBriskGroup*)> OnGroupExpand;

  TTestGroup* AddGroup(const std::u16string& Caption);
  TTestItem* AddItem(TBriskGroup* Group, const std::u16string& Caption);
  TTestColumn* AddColumn(const std::u16string& Caption);
  // The log since the last call.
  std::vector<std::string> TakeLog();

  void DoScroll(int DeltaX, int DeltaY) override;
  void DoItemStructureChange() override { Log.push_back("ItemStructureChange"); }
  void DoItemSelectionsChanged() override { Log.push_back("ItemSelectionsChanged"); }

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

private:
  void Ask(const char* Event, TBriskCollectionItem* Object, bool& Allow);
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
