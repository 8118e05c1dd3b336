// Where items, groups and columns get their per-column data: the interfaced variants from the
// optional interfaces of their data interface, the virtual ones from the control's events, the
// stored ones from their own arrays. Each variant is run against one table of operations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "listview/DataInterfaces.h"
#include "listview/DataVariants.h"
#include "listview/StoredObjects.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/TaskMemory.h"

namespace lv::testing {
namespace {

// The variants, counting their repaints.
#define QUORVEX_COUNTED(Name, Base)                                             \
  class Name : public Base {                                                    \
    QUORVEX_CLASS(Name, Base)                                                   \
                                                                                \
  public:                                                                       \
    using Base::Base;                                                           \
    void InvalidateItem(bool Immediate) override {                              \
      ++Repaints;                                                               \
      Base::InvalidateItem(Immediate);                                          \
    }                                                                           \
    int Repaints = 0;                                                           \
  };
// Each line makes a subclass that counts a call of InvalidateItem and then passes it on, so the
// variant still behaves as usual. Each class gets a Repaints field of its own, with no common base
// that declares it.
QUORVEX_COUNTED(TCountedItemInterfaced, TBriskItemInterfaced)
QUORVEX_COUNTED(TCountedGroupInterfaced, TBriskGroupInterfaced)
QUORVEX_COUNTED(TCountedColumnInterfaced, TBriskColumnInterfaced)
QUORVEX_COUNTED(TCountedItemVirtual, TBriskItemVirtual)
QUORVEX_COUNTED(TCountedGroupVirtual, TBriskGroupVirtual)
QUORVEX_COUNTED(TCountedColumnVirtual, TBriskColumnVirtual)
#undef QUORVEX_COUNTED

int RepaintsOf(TBriskCollectionItem* O) {
  // Repaints is declared separately in each generated class, so it can be read only after a cast
  // to the right one. An object that is none of them gives -1, which can't match the 0 or 1 the
  // tests expect.
  if (auto* c = dynamic_cast<TCountedItemInterfaced*>(O)) return c->Repaints;
  if (auto* c = dynamic_cast<TCountedGroupInterfaced*>(O)) return c->Repaints;
  if (auto* c = dynamic_cast<TCountedColumnInterfaced*>(O)) return c->Repaints;
  if (auto* c = dynamic_cast<TCountedItemVirtual*>(O)) return c->Repaints;
  if (auto* c = dynamic_cast<TCountedGroupVirtual*>(O)) return c->Repaints;
  if (auto* c = dynamic_cast<TCountedColumnVirtual*>(O)) return c->Repaints;
  return -1;
}

// One bit per kind, so a table row can name several in one mask: kGroup | kColumn is 6, and kAll
// is 1 + 2 + 4.
enum Kind : unsigned { kItem = 1, kGroup = 2, kColumn = 4, kAll = 7 };

// A data interface with every data interface, answering from the column and logging its calls.
class TFakeData : public win::ComObject<IBriskCaptionTarget, IBriskImageTarget, IBriskImageListSource,
                                        IBriskStateImageListSource, IBriskCheckState, IBriskDetailTarget,
                                        IBriskKeyTarget, IBriskImageDrawer, IBriskThumbnailDrawer> {
public:
  // One line per call, the name followed by its arguments, in the order in which the calls came.
  // Tests compare the whole list, so an extra or repeated call fails as well.
  std::vector<std::string> Calls;
  // Borrowed, not owned; both image list getters return it. It stays null until a test sets it.
  gui::TCustomImageList* List = nullptr;

  void GetCaption(int Column, win::VARIANT& Caption) override {
    Log("GetCaption", Column);
    // The column becomes a single digit, which works for columns 0 to 9: column 2 gives "c2".
    const std::u16string text = u"c" + std::u16string(1, char16_t(u'0' + Column));
    Caption.vt = win::VT_BSTR;
    // Room for three characters: the letter, the digit and the terminator. The copy below moves
    // just the two visible ones, so the zero has to be written separately.
    Caption.bstrVal = static_cast<char16_t*>(win::CoTaskMemAlloc(3 * sizeof(char16_t)));
    text.copy(Caption.bstrVal, 2);
    Caption.bstrVal[2] = 0;
  }
  void SetCaption(int Column, const win::VARIANT& Caption) override {
    // Logs the first character alone, which is enough for the one-letter captions used here. A
    // variant of another type is logged as "?" and its string pointer is not touched.
    Log("SetCaption", Column, Caption.vt == win::VT_BSTR ? std::string(Caption.bstrVal, Caption.bstrVal + 1) : "?");
  }
  // The comma operator logs first and then yields the value. The answer encodes both arguments, so
  // a mixed-up column or kind shows: column 3 gives 30 for kind 0 and 31 for kind 1, and column 4
  // with kind 2 gives 42.
  int GetImageIndex(int Column, TBriskImageKind Kind) override { return Log("GetImageIndex", Column, Kind), Column * 10 + Kind; }
  void SetImageIndex(int Column, TBriskImageKind Kind, int Value) override { Log("SetImageIndex", Column, Kind, Value); }
  gui::TCustomImageList* GetImageList(int Column, int ImageSize) override {
    return Log("GetImageList", Column, ImageSize), List;
  }
  gui::TCustomImageList* GetStateImageList(int Column) override { return Log("GetStateImageList", Column), List; }
  bool GetChecked(int Column) override { return Log("GetChecked", Column), FChecked; }
  // The value is remembered so that a later GetChecked() can give it back; the check row of the
  // table sets and then reads.
  void SetChecked(int Column, bool Value) override {
    Log("SetChecked", Column, Value);
    FChecked = Value;
  }
  int GetDetailCount() override { return Log("GetDetailCount"), 3; }
  int GetDetail(int Line) override { return Log("GetDetail", Line), 100 + Line; }
  void SetDetail(int Line, int Value) override { Log("SetDetail", Line, Value); }
  void SetDetailCount(int Value) override { Log("SetDetailCount", Value); }
  int GetColumnKey(int Column) override { return Log("GetColumnKey", Column), 50 + Column; }
  void SetColumnKey(int Column, int Value) override { Log("SetColumnKey", Column, Value); }
  // The incoming value is logged as well. The table's operation starts with true but expects
  // "IsCustom 2 0", so the variant must have reset the flag before asking.
  void IsCustom(int Column, bool& Custom) override {
    Log("IsCustom", Column, Custom);
    Custom = true;
  }
  void Draw(int Column, gui::TCanvas*, const TBriskRectArrayObject&, TBriskAlphaBlender*) override { Log("Draw", Column); }
  void GetSize(int Column, int& Width, int& Height) override {
    Log("GetSize", Column);
    Width = 7;
    Height = 8;
  }
  // Logged under a name of its own, to tell it from the other Draw overload. The logged flag is
  // the one that came in; clearing it tells the caller that the default drawing is not wanted.
  void Draw(gui::TCanvas*, const gui::TRect&, TBriskAlphaBlender*, bool& DoDefault) override {
    Log("DrawThumbnail", DoDefault);
    DoDefault = false;
  }

private:
  template <class... A>
  void Log(const char* Name, const A&... Args) {
    // Builds the line by appending a space and the text of each argument in turn. Flags and image
    // kinds convert to int, so true is logged as 1.
    std::string line = Name;
    ((line += " " + Text(Args)), ...);
    Calls.push_back(line);
  }
  static std::string Text(int Value) { return std::to_string(Value); }
  static std::string Text(const std::string& Value) { return Value; }
  bool FChecked = false;
};

// A data interface that offers none of the data interfaces.
struct IUnrelated : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("8B5E7A1C-0F7D-4C2B-9E51-3A1D6C0B9E24");
};
// A valid data interface that answers for none of the optional ones. A variant holding it must act
// just as if it had no data at all.
class TBareData : public win::ComObject<IUnrelated> {};

// One operation on an object of any kind, as text.
using TOperation = std::function<std::string(TBriskCollectionItem*)>;

// Turns a list pointer into a word, so the tables can hold the expected result as text. "other"
// matches no row and thus marks a wrong list.
std::string ListName(TBriskCollectionItem* O, gui::TCustomImageList* List, gui::TCustomImageList* Own) {
  if (List == Own) return "own";
  return List == O->GetDefaultImageList(0) ? "default" : "other";
}

// An unchecked cast, valid for items alone. The rows that use it are limited to kItem.
TBriskItem* AsItem(TBriskCollectionItem* O) { return static_cast<TBriskItem*>(O); }

std::string DrawSize(TBriskCollectionItem* O) {
  // Both sizes start at zero, so a variant that gets no answer shows as "0x0".
  int w = 0, h = 0;
  O->ImageDrawGetSize(2, w, h);
  return std::to_string(w) + "x" + std::to_string(h);
}

std::string Thumbnail(TBriskCollectionItem* O) {
  // Starts as true, so "1" means that nobody took over the drawing and "0" that somebody did.
  bool doDefault = true;
  O->ThumbnailDraw(nullptr, {}, nullptr, doDefault);
  return std::to_string(doDefault);
}

class DataVariantTest : public ListviewTest {
protected:
  // The control gets lists of its own to serve as defaults. The list `own` is deliberately not
  // among them: a variant can get hold of it only through the data interface or an event of the
  // test.
  DataVariantTest() {
    lv->SetImages(isSmall, &small);
    lv->SetImagesGroup(&groups);
    lv->SetImagesState(&states);
    lv->Header()->SetImages(&header);
  }

  // A new object of Class (an item, group or column variant) in lv.
  TBriskCollectionItem* Make(Kind K, gui::TClass Class) {
    // Groups and columns go straight into the control's collections. Items need a group first, so
    // for them the columns collection chosen here is replaced below.
    TBriskCollection* collection = K == kGroup ? static_cast<TBriskCollection*>(lv->Groups())
                                                : static_cast<TBriskCollection*>(lv->Header()->Columns());
    if (K == kItem) {
      // An earlier call may have left a group variant as the class for new groups. Setting the
      // plain test group again keeps that variant's behaviour and events out of the item tests.
      lv->Groups()->SetItemClass(TTestGroup::StaticClass());
      collection = static_cast<TBriskGroup*>(lv->Groups()->Add())->Items();
    }
    collection->SetItemClass(Class);
    TBriskCollectionItem* object = collection->Add();
    // Adding an object logs events of its own. They are dropped so that the caller sees just those
    // of its operation.
    lv->TakeLog();
    return object;
  }

  gui::TImageList small, groups, states, header, own;
};

// -- interfaced ---------------------------------------------------------------------------

struct InterfacedCase {
  const char* name;
  // A mask of Kind bits. An operation on which the kinds differ has one row for items and another
  // for groups and columns.
  unsigned kinds;
  TOperation op;
  std::string withoutData;      // nil or a data interface without the interface
  std::string withData;         // the fake data interface
  std::vector<std::string> calls;  // the fake's calls
  bool repaints;                // with the fake
};

// Each row runs in three situations: no data interface, one that lacks the optional interfaces,
// and the fake. The first two must give the same default and no repaint. The third must give the
// fake's answer, make exactly the listed calls, and repaint only where the row says so.
TEST_F(DataVariantTest, InterfacedVariantsAskTheirDataInterfaceAndFallBackToDefaults) {
  gui::TCustomImageList* ownList = &own;
  // To read a row, take "image": the operation asks for column 3, gives "-1" without data, and
  // "30" with the fake, which must log "GetImageIndex 3 0". Items differ from groups and columns
  // in a few rows: they do not repaint when an image index is set, they have 1 detail line by
  // default instead of 0, and they pass thumbnail drawing to the data interface.
  const std::vector<InterfacedCase> cases = {
      {"caption", kAll, [](auto* O) { std::u16string c = O->GetCaptions(2); return std::string(c.begin(), c.end()); },
       "", "c2", {"GetCaption 2"}, false},
      {"set caption", kAll, [](auto* O) { O->SetCaptions(1, u"x"); return ""; }, "", "", {"SetCaption 1 x"}, true},
      {"image", kAll, [](auto* O) { return std::to_string(O->GetImageIndexes(3)); }, "-1", "30", {"GetImageIndex 3 0"}, false},
      {"overlay", kAll, [](auto* O) { return std::to_string(O->GetImageOverlayIndexes(3)); }, "-1", "31",
       {"GetImageIndex 3 1"}, false},
      {"set image (item)", kItem, [](auto* O) { O->SetImageIndexes(2, 5); return ""; }, "", "", {"SetImageIndex 2 0 5"}, false},
      {"set image", kGroup | kColumn, [](auto* O) { O->SetImageIndexes(2, 5); return ""; }, "", "",
       {"SetImageIndex 2 0 5"}, true},
      {"set overlay (item)", kItem, [](auto* O) { O->SetImageOverlayIndexes(2, 6); return ""; }, "", "",
       {"SetImageIndex 2 1 6"}, false},
      {"set overlay", kGroup | kColumn, [](auto* O) { O->SetImageOverlayIndexes(2, 6); return ""; }, "", "",
       {"SetImageIndex 2 1 6"}, true},
      {"image list", kAll, [&](auto* O) { return ListName(O, O->GetImageList(1, 0), ownList); }, "default", "own",
       {"GetImageList 1 0"}, false},
      {"detail count (item)", kItem, [](auto* O) { return std::to_string(O->GetDetailCount()); }, "1", "3",
       {"GetDetailCount"}, false},
      {"detail count", kGroup | kColumn, [](auto* O) { return std::to_string(O->GetDetailCount()); }, "0", "3",
       {"GetDetailCount"}, false},
      {"set detail count", kAll, [](auto* O) { O->SetDetailCount(4); return ""; }, "", "", {"SetDetailCount 4"}, true},
      {"detail", kAll, [](auto* O) { return std::to_string(O->GetDetails(1)); }, "0", "101", {"GetDetail 1"}, false},
      {"set detail", kAll, [](auto* O) { O->SetDetails(1, 9); return ""; }, "", "", {"SetDetail 1 9"}, true},
      {"is custom", kAll, [](auto* O) { bool c = true; O->ImageDrawIsCustom(2, c); return std::to_string(c); }, "0", "1",
       {"IsCustom 2 0"}, false},
      {"draw", kAll, [](auto* O) { O->ImageDraw(2, nullptr, {}, nullptr); return ""; }, "", "", {"Draw 2"}, false},
      {"draw size", kAll, DrawSize, "0x0", "7x8", {"GetSize 2"}, false},
      {"thumbnail (item)", kItem, Thumbnail, "1", "0", {"DrawThumbnail 1"}, false},
      {"thumbnail", kGroup | kColumn, Thumbnail, "1", "1", {}, false},
      {"state image", kItem, [](auto* O) { return std::to_string(AsItem(O)->GetStateImageIndexes(4)); }, "-1", "42",
       {"GetImageIndex 4 2"}, false},
      {"set state image", kItem, [](auto* O) { AsItem(O)->SetStateImageIndexes(4, 1); return ""; }, "", "",
       {"SetImageIndex 4 2 1"}, false},
      {"state image list", kItem,
       [&](auto* O) {
         // State lists have a default of their own, so ListName, which compares with the ordinary
         // default list, can't be used here.
         gui::TCustomImageList* list = AsItem(O)->GetStateImageList(0);
         return list == ownList ? "own" : list == AsItem(O)->GetDefaultStateImageList() ? "default" : "other";
       },
       "default", "own", {"GetStateImageList 0"}, false},
      {"check", kItem, [](auto* O) { O->SetChecked(true); return std::to_string(O->Checked()); }, "0", "1",
       {"SetChecked 0 1", "GetChecked 0"}, true},
      {"column key", kItem, [](auto* O) { return std::to_string(AsItem(O)->GetColumnKey(3)); }, "0", "53",
       {"GetColumnKey 3"}, false},
      {"set column key", kItem, [](auto* O) { AsItem(O)->SetColumnKey(3, 7); return ""; }, "", "",
       {"SetColumnKey 3 7"}, false},
  };
  const struct {
    Kind kind;
    gui::TClass cls;
  } variants[] = {{kItem, TCountedItemInterfaced::StaticClass()},
                  {kGroup, TCountedGroupInterfaced::StaticClass()},
                  {kColumn, TCountedColumnInterfaced::StaticClass()}};
  for (const auto& v : variants)
    for (const InterfacedCase& c : cases) {
      // A row applies when its mask shares a bit with the variant: kGroup | kColumn is 6, and 6 &
      // 1 is 0, so an item skips it.
      if (!(c.kinds & v.kind)) continue;
      SCOPED_TRACE(std::string(v.cls->ClassName()) + ": " + c.name);
      // The first pass leaves the data interface unset and the second sets the bare one. Both are
      // held to the same expected text.
      for (bool bare : {false, true}) {
        TBriskCollectionItem* none = Make(v.kind, v.cls);
        win::ComPtr<TBareData> data(new TBareData);
        if (bare) none->SetDataInf(data.Get());
        EXPECT_EQ(c.op(none), c.withoutData);
        // The setters count here too: with nobody to take the value, nothing changed and nothing
        // is repainted.
        EXPECT_EQ(RepaintsOf(none), 0);
      }
      // A fresh object for each row, so its repaint count starts at zero and no state carries over
      // from the row before.
      TBriskCollectionItem* object = Make(v.kind, v.cls);
      win::ComPtr<TFakeData> fake(new TFakeData);
      fake->List = ownList;
      // The fake inherits from several interfaces, so the cast picks one of them to pass on. From
      // that one the variant has to find the others by asking for them.
      object->SetDataInf(static_cast<IBriskCaptionSource*>(fake.Get()));
      // Attaching the data may already have called the fake. Such calls are not part of the
      // operation and are dropped.
      fake->Calls.clear();
      EXPECT_EQ(c.op(object), c.withData);
      EXPECT_EQ(fake->Calls, c.calls);
      EXPECT_EQ(RepaintsOf(object), c.repaints ? 1 : 0);
      // The control hears nothing: not even checking asks it.
      EXPECT_EQ(lv->TakeLog(), std::vector<std::string>());
      // The object stays in the control after this round, so it is detached while the fake is
      // still held here.
      object->SetDataInf(nullptr);
    }
}

TEST_F(DataVariantTest, AnInterfacedCaptionMayBeANumber) {
  struct TNumbered : win::ComObject<IBriskCaptionSource> {
    void GetCaption(int Column, win::VARIANT& Caption) override {
      // Column 0 marks the value as a 32-bit integer and the other columns mark it as a double.
      // The first must be turned into the text "-42"; the second is a type for which the caption
      // stays empty.
      Caption.vt = Column ? win::VT_R8 : win::VT_I4;
      Caption.lVal = -42;
    }
  };
  TBriskCollectionItem* item = Make(kItem, TBriskItemInterfaced::StaticClass());
  win::ComPtr<TNumbered> data(new TNumbered);
  item->SetDataInf(data.Get());
  EXPECT_EQ(item->GetCaptions(0), u"-42");
  EXPECT_EQ(item->GetCaptions(1), u"");  // a type the item does not read
  item->SetDataInf(nullptr);
}

// -- virtual ------------------------------------------------------------------------------

struct VirtualCase {
  const char* name;
  unsigned kinds;
  TOperation op;
  // The results without and with an answer from the control's events. In both cases the same event
  // must be heard.
  std::string unanswered;
  std::string answered;
  // The event the control hears for an item, a group and a column ("" for none); "@" stands
  // for the object's name.
  std::string item, group, column;
  // Holds whether or not the event is answered: a virtual variant repaints after passing a value
  // on, as it can't tell whether the control kept it.
  bool repaints;
};

// Each row runs twice on a new object, first with no answers and then with one for each event. The
// result differs between the passes, while the logged event and the number of repaints must be the
// same.
TEST_F(DataVariantTest, VirtualVariantsAskTheControlsEvents) {
  gui::TCustomImageList* ownList = &own;
  // The events differ in what they carry. Asking for caption 2 is logged with the index for items
  // and columns but without it for groups, while setting caption 1 passes the index for items
  // alone. Setting an image index repaints items here, unlike in the interfaced table, but setting
  // a column key does not.
  const std::vector<VirtualCase> cases = {
      {"caption", kAll, [](auto* O) { std::u16string c = O->GetCaptions(2); return std::string(c.begin(), c.end()); }, "",
       "v", "ItemGetCaption @ 2", "GroupGetCaption @", "ColumnGetCaption @ 2", false},
      {"set caption", kAll, [](auto* O) { O->SetCaptions(1, u"x"); return ""; }, "", "", "ItemSetCaption @ 1 \"x\"",
       "GroupSetCaption @ \"x\"", "ColumnSetCaption @ \"x\"", true},
      {"image", kAll, [](auto* O) { return std::to_string(O->GetImageIndexes(3)); }, "-1", "7", "ItemGetImageIndex @ 3 0",
       "GroupGetImageIndex @ 0", "ColumnGetImageIndex @ 0", false},
      {"overlay", kAll, [](auto* O) { return std::to_string(O->GetImageOverlayIndexes(3)); }, "-1", "7",
       "ItemGetImageIndex @ 3 1", "GroupGetImageIndex @ 1", "ColumnGetImageIndex @ 1", false},
      {"set image", kAll, [](auto* O) { O->SetImageIndexes(2, 5); return ""; }, "", "", "ItemSetImageIndex @ 2 0 5",
       "GroupSetImageIndex @ 0 5", "ColumnSetImageIndex @ 0 5", true},
      {"set overlay", kAll, [](auto* O) { O->SetImageOverlayIndexes(2, 6); return ""; }, "", "",
       "ItemSetImageIndex @ 2 1 6", "GroupSetImageIndex @ 1 6", "ColumnSetImageIndex @ 1 6", true},
      {"image list", kAll, [&](auto* O) { return ListName(O, O->GetImageList(1, 0), ownList); }, "default", "own",
       "ItemGetImageList @ 1", "GroupGetImageList @", "ColumnGetImageList @", false},
      {"detail count", kAll, [](auto* O) { return std::to_string(O->GetDetailCount()); }, "0", "3",
       "ItemGetTileDetailCount @", "GroupGetDetailCount @", "ColumnGetDetailCount @", false},
      {"set detail count", kAll, [](auto* O) { O->SetDetailCount(4); return ""; }, "", "", "ItemSetTileDetailCount @ 4",
       "GroupSetDetailCount @ 4", "ColumnSetDetailCount @ 4", true},
      {"detail", kAll, [](auto* O) { return std::to_string(O->GetDetails(1)); }, "0", "4", "ItemGetTileDetail @ 1",
       "GroupGetDetail @ 1", "ColumnGetDetail @ 1", false},
      {"set detail", kAll, [](auto* O) { O->SetDetails(1, 9); return ""; }, "", "", "ItemSetTileDetail @ 1 9",
       "GroupSetDetail @ 1 9", "ColumnSetDetail @ 1 9", true},
      {"is custom", kAll, [](auto* O) { bool c = true; O->ImageDrawIsCustom(2, c); return std::to_string(c); }, "0", "1",
       "ItemImageIsCustom @ 2", "GroupImageIsCustom @", "ColumnImageIsCustom @", false},
      {"draw", kAll, [](auto* O) { O->ImageDraw(2, nullptr, {}, nullptr); return ""; }, "", "", "ItemImageDraw @ 2",
       "GroupImageDraw @", "ColumnImageDraw @", false},
      {"draw size", kAll, DrawSize, "0x0", "6x7", "ItemImageGetSize @ 2", "GroupImageGetSize @", "ColumnImageGetSize @",
       false},
      {"thumbnail (item)", kItem, Thumbnail, "1", "0", "ItemThumbnailDraw @", "", "", false},
      {"thumbnail", kGroup | kColumn, Thumbnail, "1", "1", "", "", "", false},
      {"state image", kItem, [](auto* O) { return std::to_string(AsItem(O)->GetStateImageIndexes(4)); }, "-1", "7",
       "ItemGetImageIndex @ 4 2", "", "", false},
      {"set state image", kItem, [](auto* O) { AsItem(O)->SetStateImageIndexes(4, 1); return ""; }, "", "",
       "ItemSetImageIndex @ 4 2 1", "", "", true},
      {"state image list", kItem,
       [&](auto* O) {
         gui::TCustomImageList* list = AsItem(O)->GetStateImageList(0);
         return list == ownList ? "own" : list == AsItem(O)->GetDefaultStateImageList() ? "default" : "other";
       },
       "default", "own", "ItemGetStateImageList @ 0", "", "", false},
      {"column key", kItem, [](auto* O) { return std::to_string(AsItem(O)->GetColumnKey(3)); }, "0", "5",
       "ItemGetColumnKey @ 3", "", "", false},
      {"set column key", kItem, [](auto* O) { AsItem(O)->SetColumnKey(3, 7); return ""; }, "", "",
       "ItemSetColumnKey @ 3 7", "", "", false},
  };
  const struct {
    Kind kind;
    gui::TClass cls;
  } variants[] = {{kItem, TCountedItemVirtual::StaticClass()},
                  {kGroup, TCountedGroupVirtual::StaticClass()},
                  {kColumn, TCountedColumnVirtual::StaticClass()}};
  for (const auto& v : variants)
    for (const VirtualCase& c : cases) {
      if (!(c.kinds & v.kind)) continue;
      SCOPED_TRACE(std::string(v.cls->ClassName()) + ": " + c.name);
      for (bool answered : {false, true}) {
        // The answers live in the control and outlast a row. Without clearing them, the unanswered
        // pass of the next row would still get the old ones.
        lv->Answers.clear();
        lv->CaptionAnswers.clear();
        lv->ListAnswers.clear();
        if (answered)
          for (const std::string kind : {"Item", "Group", "Column"}) {
            // The detail events of items have "Tile" in their names, so the key becomes
            // "ItemGetTileDetail" where a group has "GroupGetDetail".
            const std::string detail = kind == "Item" ? "GetTileDetail" : "GetDetail";
            // Each number is different, so an answer taken from the wrong event shows in the
            // result. The size event turns its 6 into 6x7, and the 0 for the thumbnail event
            // clears the default drawing. Some combinations, such as a column key for a group,
            // name events that no row expects.
            lv->Answers.insert({{kind + "GetImageIndex", 7}, {kind + detail + "Count", 3}, {kind + detail, 4},
                                {kind + "GetColumnKey", 5}, {kind + "ImageIsCustom", 1}, {kind + "ImageGetSize", 6},
                                {kind + "ThumbnailDraw", 0}});
            lv->CaptionAnswers[kind + "GetCaption"] = u"v";
            lv->ListAnswers[kind + "GetImageList"] = ownList;
            lv->ListAnswers[kind + "GetStateImageList"] = ownList;
          }
        TBriskCollectionItem* object = Make(v.kind, v.cls);
        EXPECT_EQ(c.op(object), answered ? c.answered : c.unanswered);
        // Picks the expected event for the kind at hand. An empty string means that the log must
        // stay empty, as for thumbnails of groups and columns.
        std::string event = v.kind == kItem ? c.item : v.kind == kGroup ? c.group : c.column;
        // The object's name is known only once it has been made, so it is filled in here:
        // "ItemGetCaption @ 2" gets the name in place of the "@".
        if (auto at = event.find('@'); at != std::string::npos) event.replace(at, 1, NameOf(object));
        EXPECT_EQ(lv->TakeLog(), event.empty() ? std::vector<std::string>() : std::vector<std::string>{event});
        EXPECT_EQ(RepaintsOf(object), c.repaints ? 1 : 0);
      }
    }
}

// -- stored -------------------------------------------------------------------------------

TEST_F(DataVariantTest, StoredObjectsKeepTheirArraysWithEmptyValuesBeyondTheEnd) {
  // One column in the header, yet the test writes up to index 3. An index somewhat beyond the
  // header's columns is still accepted; the next test pins down the limit.
  lv->AddColumn(u"a");
  const gui::TClass classes[] = {TBriskItemStored::StaticClass(), TBriskGroupStored::StaticClass(),
                                 TBriskColumnStored::StaticClass()};
  // Runs parallel to `classes`: the same position in both arrays names one variant.
  const Kind kinds[] = {kItem, kGroup, kColumn};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(classes[k]->ClassName());
    TBriskCollectionItem* o = Make(kinds[k], classes[k]);
    // Nothing has been stored yet, so each read lies beyond the end of its array. Captions then
    // give an empty string, image and overlay indexes -1, and details 0.
    EXPECT_EQ(o->GetCaptions(0), u"");
    EXPECT_EQ(o->GetImageIndexes(4), -1);
    EXPECT_EQ(o->GetImageOverlayIndexes(4), -1);
    EXPECT_EQ(o->GetDetails(4), 0);
    // Writing index 3 into an empty array makes it grow. The places skipped on the way, 0 to 2,
    // must read as empty, just as they did before.
    o->SetCaptions(3, u"three");
    EXPECT_EQ(o->GetCaptions(3), u"three");
    for (int c : {0, 1, 2}) EXPECT_EQ(o->GetCaptions(c), u"");
    // Here the gap has to be filled with -1, not 0, since 0 is a valid image index and would make
    // columns 0 and 1 show an image.
    o->SetImageIndexes(2, 5);
    EXPECT_EQ(o->GetImageIndexes(2), 5);
    EXPECT_EQ(o->GetImageIndexes(0), -1);
    EXPECT_EQ(o->GetImageIndexes(1), -1);
    o->SetImageOverlayIndexes(1, 2);
    EXPECT_EQ(o->GetImageOverlayIndexes(0), -1);
    o->SetDetails(1, 8);
    EXPECT_EQ(o->GetDetails(1), 8);
    EXPECT_EQ(o->GetDetails(0), 0);
    // Negative indexes name nothing.
    o->SetCaptions(-1, u"x");
    // Ignored without an error. Reading the same negative index gives the same empty values as
    // reading beyond the end.
    o->SetImageIndexes(-2, 1);
    EXPECT_EQ(o->GetCaptions(-1), u"");
    EXPECT_EQ(o->GetImageIndexes(-2), -1);
    EXPECT_EQ(o->GetImageList(2, 0), o->GetDefaultImageList(0));
  }
  auto* item = static_cast<TBriskItemStored*>(Make(kItem, TBriskItemStored::StaticClass()));
  // An unset column key reads as 0xFFFF, while an unset state image reads as -1.
  EXPECT_EQ(item->GetColumnKey(0), 0xFFFF);
  EXPECT_EQ(item->GetStateImageIndexes(0), -1);
  item->SetColumnKey(2, 4);
  item->SetStateImageIndexes(1, 3);
  // The arrays grow just far enough for the index written: key 2 makes three entries and state
  // image 1 makes two. The gaps hold the same values that a read beyond the end gives.
  EXPECT_EQ(item->DynamicData()->ColumnKeys, (std::vector<int>{0xFFFF, 0xFFFF, 4}));
  EXPECT_EQ(item->DynamicData()->StateImageIndexes, (std::vector<int>{-1, 3}));
}

TEST_F(DataVariantTest, AnIndexFarBeyondTheHeadersColumnsChangesNothing) {
  lv->AddColumn(u"a");
  lv->AddColumn(u"b");
  auto* item = static_cast<TBriskItemStored*>(Make(kItem, TBriskItemStored::StaticClass()));
  TBriskItemDynamicDataHelper* data = item->DynamicData();
  // The highest index still accepted: the number of header columns, two here, plus the slack.
  const int last = 2 + DynamicIndexSlack;
  // The first value is the nearest one to be refused. The other two are the largest an int can
  // hold: for 0x7FFFFFFF, computing index + 1 as an int would overflow, and for 0x7FFFFFFE it
  // would ask for an enormous array. The limit has to be checked before either is done.
  for (int index : {last + 1, 0x7FFFFFFE, 0x7FFFFFFF}) {
    item->SetCaptions(index, u"x");
    item->SetImageIndexes(index, 1);
    item->SetImageOverlayIndexes(index, 1);
    item->SetStateImageIndexes(index, 1);
    item->SetColumnKey(index, 1);
    item->SetDetails(index, 1);
  }
  // Refused writes must not grow an array either, so all six are still empty, not merely without
  // the new value.
  EXPECT_TRUE(data->Captions.empty() && data->ImageIndexes.empty() && data->OverlayIndexes.empty() &&
              data->StateImageIndexes.empty() && data->ColumnKeys.empty() && data->Details.empty());
  // The limit itself belongs to the accepted range: the array grows to last + 1 entries and the
  // value can be read back.
  item->SetCaptions(last, u"last");
  EXPECT_EQ(data->Captions.size(), size_t(last) + 1);
  EXPECT_EQ(item->GetCaptions(last), u"last");
}

TEST_F(DataVariantTest, StoredDetailCountsAreSharedByTheirKind) {
  auto* a = Make(kGroup, TBriskGroupStored::StaticClass());
  auto* b = Make(kGroup, TBriskGroupStored::StaticClass());
  auto* item = Make(kItem, TBriskItemStored::StaticClass());
  const int itemLines = item->GetDetailCount();
  // Taking the items' count plus 3 makes sure the two kinds differ, whatever the items start with.
  // Setting it through one group changes it for the other group too, but not for the item.
  a->SetDetailCount(itemLines + 3);
  EXPECT_EQ(b->GetDetailCount(), itemLines + 3);
  EXPECT_EQ(item->GetDetailCount(), itemLines);
}

TEST_F(DataVariantTest, StoredObjectsDrawCustomImagesThroughTheControl) {
  lv->Answers = {{"ItemImageIsCustom", 1}, {"GroupImageGetSize", 6}};
  // All three objects are made before the first operation, because Make() empties the log and
  // would drop the events gathered so far.
  auto* item = Make(kItem, TBriskItemStored::StaticClass());
  auto* group = Make(kGroup, TBriskGroupStored::StaticClass());
  auto* column = Make(kColumn, TBriskColumnStored::StaticClass());
  bool custom = false;
  item->ImageDrawIsCustom(1, custom);
  EXPECT_TRUE(custom);
  int w = 0, h = 0;
  group->ImageDrawGetSize(0, w, h);
  // Checks both sizes in one number: the answer 6 gives width 6 and height 7, so 6 * 10 + 7 is 67.
  EXPECT_EQ(w * 10 + h, 67);
  column->ImageDraw(3, nullptr, {}, nullptr);
  bool doDefault = true;
  // Drawing a group's thumbnail reaches no event, so the log below has a thumbnail entry for the
  // item alone.
  group->ThumbnailDraw(nullptr, {}, nullptr, doDefault);
  item->ThumbnailDraw(nullptr, {}, nullptr, doDefault);
  // The item's event carries the column index 1, whereas the column's draw event leaves out the
  // index 3 it was called with.
  EXPECT_EQ(lv->TakeLog(), (std::vector<std::string>{"ItemImageIsCustom " + NameOf(item) + " 1",
                                                     "GroupImageGetSize " + NameOf(group),
                                                     "ColumnImageDraw " + NameOf(column),
                                                     "ItemThumbnailDraw " + NameOf(item)}));
}

}  // namespace
}  // namespace lv::testing
