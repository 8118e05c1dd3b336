// The published properties of the stored classes: names, defaults and what a stored form
// description of a new object holds; the setters behind them; the task panel's window.
#include <gtest/gtest.h>

#include <functional>

#include "listview/StoredObjects.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Paint.h"

namespace lv::testing {
namespace {

// "Name=default" for each published property of Class ("Name" without a default), in order.
std::string Described(gui::TClass Class) {
  std::string text;
  // The result follows the order of GetPropInfos, so the expected texts below fix the order of the
  // properties as well as their names.
  for (const gui::TPropInfo* prop : gui::GetPropInfos(Class)) {
    if (!text.empty()) text += " ";
    text += prop->Name();
    // A default is read as an integer whatever the property's type, so booleans and enumerations
    // print as numbers: "Visible=1", "Alignment=0". std::get throws if a default holds another
    // type.
    if (const auto& value = prop->DefaultValue()) text += "=" + std::to_string(std::get<int64_t>(*value));
  }
  return text;
}

// The properties a stored description of Object holds.
std::string Stored(gui::TObject* Object) {
  std::string text;
  for (const gui::TPropInfo* prop : gui::GetPropInfos(Object->ClassType())) {
    // A read-only property cannot be set again when a description is read. Properties of class
    // kind are exempt, because their content belongs to the object they refer to.
    if (!prop->Writable() && prop->Kind() != gui::tkClass) continue;
    if (!gui::IsStoredProp(Object, prop)) continue;
    const gui::TPropValue value = prop->GetValue(Object);
    // A property without a default passes this check whatever its value, which is why Position is
    // listed even for a new column.
    if (prop->DefaultValue() && value == *prop->DefaultValue()) continue;
    // An empty string counts as nothing to store. Caption has no default, so without this line it
    // would appear for each new object that publishes it.
    if (const auto* s = std::get_if<std::u16string>(&value); s && s->empty()) continue;
    if (!text.empty()) text += " ";
    text += prop->Name();
  }
  return text;
}

TEST_F(ListviewTest, StoredClassesPublishTheirPropertiesWithTheirDefaults) {
  const struct {
    gui::TClass cls;
    const char* properties;
  } cases[] = {
      {TBriskItemStored::StaticClass(),
       "Bold=0 Caption Checked=0 Enabled=1 Ghosted=0 ImageIndex=-1 ImageOverlayIndex=-1 Selected=0 StateImageIndex=-1 "
       "Tag=0 Visible=1"},
      {TBriskGroupStored::StaticClass(),
       "Caption Bold=0 Checked=0 Cut=0 Enabled=1 Expanded=1 ImageIndex=-1 ImageOverlayIndex=-1 Tag=0 Visible=1 Items"},
      {TBriskGroupTaskPanel::StaticClass(),
       "Caption Bold=0 Checked=0 Cut=0 Enabled=1 Expanded=1 ImageIndex=-1 ImageOverlayIndex=-1 Tag=0 Visible=1 "
       "Height=200 TaskWindowCreated"},
      {TBriskColumnStored::StaticClass(),
       "Alignment=0 AutoSizeOnDblClk=1 AutoSortOnClick=1 AutoSpring=0 AutoToggleSortGlyph=1 BkGndColor=536870911 Bold=0 "
       "Caption Checked=0 Clickable=1 Color DropDownButton Enabled=1 ImageIndex=-1 ImageOverlayIndex=-1 Position "
       "Selected=0 SortDirection=0 Width=50 Visible=1"},
      {TBriskColumnDropDownButton::StaticClass(), "AlwaysShow=0 Enabled=1 Menu Visible=0"},
  };
  // The class name is added to the message because all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(Described(c.cls), c.properties) << c.cls->ClassName();
}

TEST_F(ListviewTest, ANewStoredObjectsDescriptionHoldsOnlyWhatHasNoDefault) {
  lv->Groups()->SetItemClass(TBriskGroupStored::StaticClass());
  lv->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
  auto* group = static_cast<TBriskGroupStored*>(lv->Groups()->Add());
  auto* item = static_cast<TBriskItemStored*>(group->Items()->Add());
  auto* column = static_cast<TBriskColumnStored*>(lv->Header()->Columns()->Add());
  // Changing the item class affects only later calls to Add: the group made above stays a
  // TBriskGroupStored and the next one is a task panel. The casts here are unchecked, so each must
  // match the class in force when its object was added.
  lv->Groups()->SetItemClass(TBriskGroupTaskPanel::StaticClass());
  auto* panel = static_cast<TBriskGroupTaskPanel*>(lv->Groups()->Add());
  // A new group starts checked.
  EXPECT_EQ(Stored(group), "Checked Items");
  EXPECT_EQ(Stored(item), "");
  EXPECT_EQ(Stored(column), "Color DropDownButton Position");
  EXPECT_EQ(Stored(column->DropDownButton()), "Menu");
  // Checked is published with default 0, and a new group holds 1, so it is the one value that
  // differs.
  EXPECT_EQ(Stored(panel), "Checked");
  // A height of 100 is kept in the description, and reads back as 100.
  panel->SetHeight(100);
  // The published default of Height is 200. A height of 100 differs from it and must be stored, or
  // the panel would come back with the default height.
  EXPECT_EQ(Stored(panel), "Checked Height");
  auto* other = static_cast<TBriskGroupTaskPanel*>(lv->Groups()->Add());
  // The height is copied by property name, not through SetHeight, so the published getter and
  // setter are what is tested.
  gui::SetOrdProp(other, "Height", gui::GetOrdProp(panel, "Height"));
  EXPECT_EQ(other->Height(), 100);
}

TEST_F(ListviewTest, ColumnPropertiesReachTheirSettings) {
  lv->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
  auto* a = static_cast<TBriskColumnStored*>(lv->Header()->Columns()->Add());
  auto* b = static_cast<TBriskColumnStored*>(lv->Header()->Columns()->Add());
  // Without paint settings of its own a column shares the control's.
  gui::SetOrdProp(a, "Color", gui::clRed);
  // Only column a was given the colour. Column b and the control show it too because all three
  // read the same paint settings.
  EXPECT_EQ(b->Color(), gui::clRed);
  EXPECT_EQ(lv->PaintInfoColumn()->Color(), gui::clRed);
  gui::SetEnumProp(a, "SortDirection", "esdDescending");
  EXPECT_EQ(a->SortDirection(), esdDescending);
  // Moving b to position 0 pushes a, which was added first, from 0 to 1; the positions stay
  // distinct.
  gui::SetOrdProp(b, "Position", 0);
  EXPECT_EQ(a->Position(), 1);
  // A negative width is not refused but raised to 0.
  gui::SetOrdProp(a, "Width", -5);
  EXPECT_EQ(a->Width(), 0);
  // The button is an object with published properties of its own, so the property is set on the
  // button, not on the column.
  gui::SetOrdProp(a->DropDownButton(), "AlwaysShow", 1);
  EXPECT_TRUE(a->DropDownButton()->AlwaysShow());
}

TEST_F(ListviewTest, AnAlignmentChangeRepaintsTheHeaderAndABackgroundColourChangeTheControl) {
  TRecordingListview* control = MakeWindowedListview();
  control->SetView(elsReport);
  // The header has to be shown, since the first repaint expected below is exactly its strip.
  control->Header()->SetVisible(true);
  control->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
  auto* column = static_cast<TBriskColumnStored*>(control->Header()->Columns()->Add());
  const win::HWND window = control->WindowHandle();
  // The area a change leaves to repaint; nothing for an unchanged value.
  auto dirtied = [&](const std::function<void()>& change) {
    // Pumping until idle lets earlier changes finish painting, so the update region read
    // afterwards belongs to this change alone.
    session.PumpUntilIdle();
    change();
    win::RECT dirty{};
    return win::GetUpdateRect(window, &dirty, false) ? dirty : win::RECT{};
  };
  // Left is the alignment a new column already has, so setting it must leave nothing to repaint.
  EXPECT_EQ(dirtied([&] { column->SetAlignment(gui::taLeftJustify); }), win::RECT{});
  // The whole header strip is expected, from edge to edge, not just the column's own part of it.
  EXPECT_EQ(dirtied([&] { column->SetAlignment(gui::taCenter); }),
            (win::RECT{0, 0, control->ClientWidth(), control->Header()->Height()}));
  EXPECT_EQ(dirtied([&] { column->SetBkGndColor(column->BkGndColor()); }), win::RECT{});
  EXPECT_EQ(dirtied([&] { column->SetBkGndColor(gui::clYellow); }), control->ClientRect());
}

TEST_F(ListviewTest, TheTaskWindowFollowsExpansionAndGoesFirst) {
  lv->Groups()->SetItemClass(TBriskGroupTaskPanel::StaticClass());
  auto* panel = static_cast<TBriskGroupTaskPanel*>(lv->Groups()->Add());
  EXPECT_FALSE(panel->TaskWindowCreated());
  panel->SetExpanded(false);  // no window yet: nothing to size
  struct TWatch : gui::TControl {
    // The destructor writes through this pointer, so the flag must outlive the window. That holds
    // here because the group, and the window with it, is deleted before the test ends.
    bool* Freed;
    explicit TWatch(bool* F) : gui::TControl(nullptr), Freed(F) {}
    ~TWatch() override { *Freed = true; }
  };
  bool freed = false;
  auto* window = new TWatch(&freed);
  // The height of 30 differs from both heights expected later, 120 and 0, so those can only have
  // been set by the panel.
  window->SetBounds(0, 0, 80, 30);
  panel->SetTaskWindow(window);
  EXPECT_TRUE(panel->TaskWindowCreated());
  EXPECT_TRUE(gui::GetOrdProp(panel, "TaskWindowCreated"));
  // The panel is still collapsed from the call above, so the new height is checked only after it
  // is expanded.
  panel->SetHeight(120);
  panel->SetExpanded(true);
  EXPECT_EQ(window->Height(), 120);
  panel->SetExpanded(false);
  EXPECT_EQ(window->Height(), 0);
  // The window was created without an owner and the test never deletes it, so the flag shows that
  // removing the group frees it. The window and panel pointers must not be used after this.
  lv->Groups()->Delete(0);
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace lv::testing
