/*
 * Implements the recording side of the listview test kit: events raised by the model become text
 * lines in one ordered log, which tests drain and compare. Permission events also consult the veto
 * table, and some handlers call a test's callback once their line is stored. Every object in a
 * line is named through NameOf, which raises a file-wide counter so that caption requests caused
 * by naming stay out of the log. The fixture owns a windowless control and creates a form only
 * when a test asks for a windowed one.
 */
#include "listview/tests/ListviewTestKit.h"

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "shell/ShellModules.h"

namespace lv::testing {

namespace {
// Depth of NameOf calls in progress. Data() returns early while it is above zero; otherwise naming
// an object could log a caption event, which would name the object again.
int naming = 0;
}

std::unique_ptr<gui::TBitmap> Filled(int Width, int Height, gui::TColor Color) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(Width, Height);
  bitmap->Canvas()->Brush()->SetColor(Color);
  bitmap->Canvas()->FillRect({0, 0, Width, Height});
  return bitmap;
}

int Count(gui::TBitmap* Bitmap, const gui::TRect& R, gui::TColor Colour) {
  int n = 0;
  // Right and bottom are exclusive, so {0, 0, 10, 5} examines 50 pixels and an empty rectangle
  // gives 0.
  for (int y = R.top; y < R.bottom; ++y)
    for (int x = R.left; x < R.right; ++x) n += Bitmap->Canvas()->Pixels(x, y) == Colour;
  return n;
}

std::string NameOf(const TBriskCollectionItem* Object) {
  if (!Object) return "nil";
  ++naming;
  const std::u16string name = Object->GetDisplayName();
  --naming;
  return std::string(name.begin(), name.end());
}

bool TRecordingListview::Naming() { return naming > 0; }

std::vector<std::string> NamesOf(const TBriskCollection* Collection) {
  std::vector<std::string> names;
  for (TBriskCollectionItem* object : Collection->List()) names.push_back(NameOf(object));
  return names;
}

// The item classes must be set before anything is added, because AddGroup and AddColumn cast the
// result of Add() without checking it.
TRecordingListview::TRecordingListview(gui::TComponent* AOwner)
    : TCustomBriskListview(AOwner), ItemView(TBriskViewItem::StaticClass()), GroupGrid(THandPlacedGrid::StaticClass()) {
  Groups()->SetItemClass(TTestGroup::StaticClass());
  Header()->Columns()->SetItemClass(TTestColumn::StaticClass());
}

// Clearing here, not in the base destructor, keeps the overrides and Log alive for the freeing
// events.
TRecordingListview::~TRecordingListview() {
  Groups()->Clear(true);
  Header()->Columns()->Clear(true);
}

TTestGroup* TRecordingListview::AddGroup(const std::u16string& Caption) {
  auto* group = static_cast<TTestGroup*>(Groups()->Add());
  group->SetCaption(Caption);
  return group;
}

TTestItem* TRecordingListview::AddItem(TBriskGroup* Group, const std::u16string& Caption) {
  auto* item = static_cast<TTestItem*>(Group->Items()->Add());
  item->SetCaption(Caption);
  return item;
}

TTestColumn* TRecordingListview::AddColumn(const std::u16string& Caption) {
  auto* column = static_cast<TTestColumn*>(Header()->Columns()->Add());
  column->SetCaption(Caption);
  return column;
}

std::vector<std::string> TRecordingListview::TakeLog() {
  std::vector<std::string> log;
  log.swap(Log);
  return log;
}

// Empties the whole log: lines without the prefix are dropped, not kept for a later call.
std::vector<std::string> TRecordingListview::TakeLog(std::string_view Prefix) {
  std::vector<std::string> lines;
  for (std::string& line : TakeLog())
    if (line.starts_with(Prefix)) lines.push_back(std::move(line));
  return lines;
}

void TRecordingListview::DoScroll(int DeltaX, int DeltaY) {
  Log.push_back("Scroll " + std::to_string(DeltaX) + " " + std::to_string(DeltaY));
}

void TRecordingListview::DoItemFreeing(TBriskItem* O) {
  Tell("ItemFreeing", O);
  if (OnItemFreeing) OnItemFreeing(O);
}

void TRecordingListview::DoItemPaintText(TBriskItem* O, int Column, gui::TCanvas*) {
  Log.push_back("ItemPaintText " + NameOf(O) + " " + std::to_string(Column));
}

void TRecordingListview::DoGroupExpand(TBriskGroup* O) {
  Tell("GroupExpand", O);
  if (OnGroupExpand) OnGroupExpand(O);
}

void TRecordingListview::DoColumnVisibilityChanged(TBriskColumn* O) {
  Log.push_back("ColumnVisibilityChanged " + NameOf(O) + " update " + std::to_string(UpdateCount()));
}

// The line is both veto key and log entry, so refused requests are logged too. With
// "ItemCheckChanging a" in Vetoes, Allow becomes false for a and true for b, whatever it held
// before.
void TRecordingListview::Ask(const char* Event, TBriskCollectionItem* Object, bool& Allow) {
  std::string line = std::string(Event) + " " + NameOf(Object);
  Allow = !Vetoes.count(line);
  Log.push_back(std::move(line));
}

void TRecordingListview::Tell(const char* Event, TBriskCollectionItem* Object) {
  Log.push_back(std::string(Event) + " " + NameOf(Object));
}

void TRecordingListview::LogHotTrack(const char* Event, TBriskCollectionItem* Object, TBriskHotTrackState State,
                                     gui::TPoint P) {
  Log.push_back(std::string(Event) + " " + NameOf(Object) + " " + std::to_string(int(State)) + " (" +
                std::to_string(P.x) + "," + std::to_string(P.y) + ")");
}

// VisibleCount is a running total across groups. Entering with 3 and finding two visible items
// stores 3 in FirstVisibleIndex and leaves 5 for the next group.
void TRecordingGrid::RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) {
  static_cast<TRecordingListview*>(OwnerListview())->Log.push_back("RebuildGrid " + NameOf(OwnerGroup()));
  Previous = PrevGroup;
  FirstVisibleIndex = VisibleCount;
  for (int i = 0; i < OwnerGroup()->ItemCount(); ++i)
    if (OwnerGroup()->Items()->Items(i)->Visible()) ++VisibleCount;
}

ListviewTest::ListviewTest()
    : HeadlessAppTest({shell::CommonUtilitiesModule, shell::CommonObjectsModule}), lv(new TRecordingListview()) {}

ListviewTest::~ListviewTest() {
  delete lv;
  delete FForm;
}

// Later calls reuse the form and add another control to it.
TRecordingListview* ListviewTest::MakeWindowedListview() {
  if (!FForm) {
    FForm = new gui::TForm(nullptr);
    FForm->SetBounds(50, 50, 460, 380);
    FForm->Show();
  }
  auto* control = new TRecordingListview(FForm);
  control->SetParent(FForm);
  control->SetBounds(10, 10, 400, 300);
  control->HandleNeeded();
  // Handles messages queued by the window's creation before the test gets the control.
  session.PumpUntilIdle();
  return control;
}

}  // namespace lv::testing
