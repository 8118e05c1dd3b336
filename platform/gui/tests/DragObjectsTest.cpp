// The class library's own drag and drop, driven by injected input: the start after the
// threshold, what each control passed is told (CM_DRAG), cursors, the drop, the endings
// (refused, Escape, released early, EndDrag, the source going away), drag objects of the
// application, the drag image on the screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/DragObjects.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Cursor.h"

namespace gui::testing {
namespace {
using namespace win;

using Log = std::vector<std::string>;

// Gives components their own name and other objects their class name. That is why a log line ends
// in "from source" when the library supplies the drag object, but in "from TMyDragObject" when the
// application does.
std::string NameOf(TObject* Object) {
  if (!Object) return "nil";
  if (auto* component = dynamic_cast<TComponent*>(Object)) return component->Name();
  return std::string(Object->ClassName());
}

// A box that logs how its drags end and may show drag images.
class TDragBox : public TTestBox {
  QUORVEX_CLASS(TDragBox, TTestBox)

public:
  using TTestBox::TTestBox;
  // Must be set before a drag can be cancelled, since DragCanceled dereferences it unchecked; Box
  // does so for each box.
  std::shared_ptr<Log> Events;
  TDragImageList* Images = nullptr;

protected:
  // Logs before calling the inherited method; the expected logs want this line ahead of the
  // "source end nil" one.
  void DragCanceled() override {
    Events->push_back(Name() + " canceled");
    inherited::DragCanceled();
  }
  // Null by default, so drags carry no image unless a test sets Images. The list is not owned here
  // and has to outlive the drag.
  TDragImageList* GetDragImages() override { return Images; }
};

// A drag object of the application's own.
class TMyDragObject : public TDragObject {
  QUORVEX_CLASS(TMyDragObject, TDragObject)

public:
  explicit TMyDragObject(std::shared_ptr<Log> Events) : FEvents(std::move(Events)) {}
  // Logs the outcome, with Accepted printed as 1 or 0. When this object runs the drag, its line
  // stands where the source's OnEndDrag line would otherwise be.
  void Finished(TObject* Target, int X, int Y, bool Accepted) override {
    FEvents->push_back("object finished " + NameOf(Target) + " " + std::to_string(X) + "," + std::to_string(Y) +
                       " " + std::to_string(Accepted));
  }

private:
  std::shared_ptr<Log> FEvents;
};

// Lays out source, target and label with gaps between them, so that form point 150,150 lies over
// the bare form. Client positions in the expected logs follow from these bounds: a point in the
// target is 190 further right when measured in the source.
class DragObjects : public GuiTest {
protected:
  DragObjects() {
    form = NewForm<TForm>(Application);
    form->SetName("form");
    form->SetBounds(40, 40, 400, 300);
    source = Box("source", Bounds(10, 10, 100, 50));
    target = Box("target", Bounds(200, 10, 100, 50));
    label = new TLabel(form);
    label->SetName("label");
    label->SetAutoSize(false);
    label->SetBounds(200, 150, 80, 30);
    label->SetParent(form);
    source->SetDragMode(dmAutomatic);
    // Leaves the drag object parameter untouched, so the library uses its own and handlers see the
    // source control as Source.
    source->OnStartDrag = [events = events](TObject* Sender, TDragObject*&) {
      events->push_back(NameOf(Sender) + " start");
    };
    source->OnEndDrag = [events = events](TObject* Sender, TObject* Target, int X, int Y) {
      events->push_back(NameOf(Sender) + " end " + NameOf(Target) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    // Here to show that an automatic drag swallows the press: if the control received it, the
    // extra line would break the exact log comparison in the first test.
    source->OnMouseDown = [events = events](TObject*, TMouseButton, TShiftState, int, int) {
      events->push_back("source mouse down");
    };
    Accepting(target, true);
    Accepting(label, true);
    form->Show();
    session.PumpUntilIdle();
  }
  TDragBox* Box(const std::string& Name, TRect Bounds) {
    auto* box = new TDragBox(form);
    box->SetName(Name);
    box->SetBoundsRect(Bounds);
    box->SetParent(form);
    box->Events = events;
    return box;
  }
  // Logs the drag's passes over Control, which accepts them when Accept says so.
  void Accepting(TControl* Control, bool Accept) {
    // Indexed by TDragState, so the order has to match the enumeration: enter, leave, move.
    static const char* const states[] = {"enter", "leave", "move"};
    // Accept is captured by value. Calling Accepting again replaces both handlers, which is how a
    // test changes a control's answer.
    Control->OnDragOver = [events = events, Accept](TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                                   bool& Accepted) {
      events->push_back(NameOf(Sender) + " " + states[State] + " " + std::to_string(X) + "," + std::to_string(Y) +
                        " from " + NameOf(Source));
      Accepted = Accept;
    };
    // Set even for a refusing control, so that a wrongly delivered drop would show up in the log.
    Control->OnDragDrop = [events = events](TObject* Sender, TObject* Source, int X, int Y) {
      events->push_back(NameOf(Sender) + " drop " + std::to_string(X) + "," + std::to_string(Y) + " from " +
                        NameOf(Source));
    };
  }
  POINT At(TControl* Control, int X, int Y) {
    const TPoint p = Control->ClientToScreen({X, Y});
    return {p.x, p.y};
  }
  // Presses in the source and moves far enough to start dragging over the form.
  void StartDragging() {
    // The button stays down when this returns; the caller must end the drag and release it.
    session.MoveMouse(At(source, 50, 25));
    session.Press(0);
    session.MoveMouse(At(source, 53, 27));  // within the threshold
    session.MoveMouse(At(form, 150, 150));
  }
  HCURSOR CursorOf(TCursor Cursor) { return Screen->Cursors(Cursor); }

  // Initialized before the constructor body runs, so the handlers can copy it there. They hold
  // shared copies because this member is destroyed before the GuiTest base, while controls may
  // still have their handlers.
  std::shared_ptr<Log> events = std::make_shared<Log>();
  TForm* form;
  TDragBox* source;
  TDragBox* target;
  TLabel* label;
};

TEST_F(DragObjects, AnAutomaticDragTellsEachControlItPassesAndDropsOnTheOneThatAccepts) {
  session.MoveMouse(At(source, 50, 25));
  session.Press(0);
  session.MoveMouse(At(source, 53, 27));
  EXPECT_EQ(*events, Log{"source start"});  // the press went to the drag, not to the control
  EXPECT_TRUE(source->Dragging());
  // The drag object already exists, but a move of 3,2 is within the threshold, so no control has
  // become the target.
  EXPECT_EQ(DragObject()->DragTarget(), nullptr);

  session.MoveMouse(At(form, 150, 150));  // the form refuses: it has no OnDragOver
  // DragTarget is the control under the mouse even when it refuses; the refusal shows in the
  // cursor.
  EXPECT_EQ(DragObject()->DragTarget(), form);
  EXPECT_EQ(GetCursor(), CursorOf(crNoDrop));
  session.MoveMouse(At(target, 10, 10));
  EXPECT_EQ(GetCursor(), CursorOf(crDrag));
  // Pressing and releasing the key each cause another pass at the unchanged position, hence two
  // "move 10,10" lines.
  session.KeyDown(VK_CONTROL);  // the target is asked again
  session.KeyUp(VK_CONTROL);
  session.MoveMouse(At(label, 5, 6));  // a control without a window
  session.MoveMouse(At(target, 20, 15));
  session.Release(0);

  // A leave is reported in the coordinates of the control being left. Label point 5,6 is form
  // point 205,156, which in the target at 200,10 is 5,146. Going back to target point 20,15, form
  // point 220,25, gives 20,-125 in the label at 200,150.
  const Log expected = {"source start",
                        "target enter 10,10 from source",
                        "target move 10,10 from source",
                        "target move 10,10 from source",
                        "target leave 5,146 from source",  // where the mouse is then
                        "label enter 5,6 from source",
                        "label leave 20,-125 from source",
                        "target enter 20,15 from source",
                        "target drop 20,15 from source",
                        "source end target 20,15"};
  EXPECT_EQ(*events, expected);
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(DragObject(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragObjects, EachWayOfEndingWithoutADropCancels) {
  // Without a drop the end position is in the source's coordinates and the target is nil. Target
  // point 30,20 is form point 230,30, so the source at 10,10 reports 220,20; label point 3,3 gives
  // 193,143.
  const struct {
    const char* name;
    std::function<void()> end;
    Log tail;  // the last events
  } cases[] = {
      {"released over a refusing control",
       [this] {
         Accepting(target, false);
         session.MoveMouse(At(target, 30, 20));
         session.Release(0);
       },
       {"target enter 30,20 from source", "target leave 30,20 from source", "source canceled", "source end nil 220,20"}},
      {"Escape",
       [this] {
         session.MoveMouse(At(target, 30, 20));
         session.Key(VK_ESCAPE);
         // The drag is already over, but the button is still down. The release must add nothing,
         // because the tail is compared with the very last events.
         session.Release(0);
       },
       {"target enter 30,20 from source", "target leave 30,20 from source", "source canceled", "source end nil 220,20"}},
      {"released before the threshold",
       [this] {
         session.Release(0);
       },
       {"source start", "source canceled", "source end nil 50,25"}},
      {"ended by the source",
       [this] {
         session.MoveMouse(At(target, 30, 20));
         source->EndDrag(false);
         session.Release(0);
       },
       {"target enter 30,20 from source", "target leave 30,20 from source", "source canceled", "source end nil 220,20"}},
      {"cancelled by the application",
       [this] {
         session.MoveMouse(At(label, 3, 3));
         CancelDrag();
         session.Release(0);
       },
       {"label enter 3,3 from source", "label leave 3,3 from source", "source canceled", "source end nil 193,143"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events->clear();
    // Undoes the refusal that the first case leaves on the target.
    Accepting(target, true);
    session.MoveMouse(At(source, 50, 25));
    session.Press(0);
    // Matches the case by its name, so renaming that case means changing this string too.
    if (std::string(c.name) != "released before the threshold") session.MoveMouse(At(form, 150, 150));
    c.end();
    // Guards the iterator arithmetic below, which would step before the start of a shorter log.
    ASSERT_GE(events->size(), c.tail.size());
    EXPECT_EQ(Log(events->end() - std::ptrdiff_t(c.tail.size()), events->end()), c.tail);
    // Searches the whole log, since a drop before the compared tail would otherwise go unnoticed.
    EXPECT_EQ(std::count_if(events->begin(), events->end(), [](const std::string& e) { return e.find(" drop ") != e.npos; }), 0);
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(DragObjects, EndDragWithDropDropsOnTheAcceptingTarget) {
  StartDragging();
  session.MoveMouse(At(target, 40, 30));
  // Drops while the button is still held. The end is reported in the target's coordinates, unlike
  // that of a cancelled drag.
  source->EndDrag(true);
  ASSERT_GE(events->size(), 2u);
  EXPECT_EQ(Log(events->end() - 2, events->end()), (Log{"target drop 40,30 from source", "source end target 40,30"}));
  session.Release(0);
  EXPECT_EQ(events->back(), "source end target 40,30");
}

TEST_F(DragObjects, TheApplicationsDragObjectIsTheSourceAndIsToldTheEnd) {
  TMyDragObject mine(events);
  // Replaces the fixture's handler, so no "source start" line is expected in this test.
  source->OnStartDrag = [&mine](TObject*, TDragObject*& Object) { Object = &mine; };
  StartDragging();
  EXPECT_EQ(DragObject(), &mine);
  // DragPos is in screen coordinates, while DragTargetPos below is relative to the target's client
  // area.
  EXPECT_EQ(mine.DragPos(), (TPoint{At(form, 150, 150).x, At(form, 150, 150).y}));
  session.MoveMouse(At(target, 12, 13));
  EXPECT_EQ(mine.DragTarget(), target);
  EXPECT_EQ(mine.DragTargetPos(), (TPoint{12, 13}));
  session.Release(0);
  EXPECT_EQ(*events, (Log{"target enter 12,13 from TMyDragObject", "target drop 12,13 from TMyDragObject",
                          "object finished target 12,13 1"}));
  // The object is a local of this test, so its final state can still be read after the drag has
  // ended.
  EXPECT_TRUE(mine.Dropped());
  EXPECT_FALSE(mine.Cancelling());
}

TEST_F(DragObjects, ASourceGoingAwayEndsTheDragQuietly) {
  StartDragging();
  session.MoveMouse(At(target, 5, 5));
  events->clear();
  // The target still gets its leave, naming the source, but neither the cancel nor the end event
  // is logged. The later move and release must find no drag to continue.
  delete source;
  EXPECT_EQ(*events, Log{"target leave 5,5 from source"});
  EXPECT_EQ(DragObject(), nullptr);
  session.MoveMouse(At(target, 6, 6));
  session.Release(0);
  EXPECT_EQ(events->size(), 1u);
}

TEST_F(DragObjects, TheDragImageFollowsTheMouseOverControlsThatShowIt) {
  TDragImageList images;
  images.SetWidth(8);
  images.SetHeight(8);
  TBitmap red;
  red.SetSize(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect({0, 0, 8, 8});
  images.Add(&red, nullptr);
  // Image 0 with its hot spot at 2,3. The next call fails because the list holds one image, and it
  // must leave this setting intact, as the pixel checks below rely on it.
  ASSERT_TRUE(images.SetDragImage(0, 2, 3));
  EXPECT_FALSE(images.SetDragImage(1, 0, 0));
  source->Images = &images;
  // The image is drawn over controls that have this style; the form lacks it, so the image is
  // hidden there.
  target->SetControlStyle(target->ControlStyle() + TControlStyle{csDisplayDragImage});

  // Pixels are stored row by row with red in bits 16 to 23, whereas COLORREF keeps red in the
  // lowest byte. 0xFF0000 in the surface thus becomes RGB(255, 0, 0).
  const auto screen = [&](POINT P) {
    const Surface& s = session.Display().Screen();
    const uint32_t p = s.pixels[size_t(P.y) * size_t(s.width) + size_t(P.x)];
    return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  };
  const POINT over = At(target, 40, 30);
  // Must not be red already, or the checks for the image would prove nothing. It is compared again
  // at the end to show that the background is restored.
  const COLORREF before = screen({over.x, over.y});
  ASSERT_NE(before, RGB(255, 0, 0));
  StartDragging();
  EXPECT_TRUE(images.Dragging());
  EXPECT_NE(screen({At(form, 150, 150).x, At(form, 150, 150).y}), RGB(255, 0, 0));  // the form hides it
  session.MoveMouse(over);
  // With the hot spot at 2,3 the 8 by 8 image spans -2 to 5 across and -3 to 4 down from the
  // mouse. The checks take both corners and then the first pixel diagonally outside.
  EXPECT_EQ(screen({over.x - 2, over.y - 3}), RGB(255, 0, 0));  // the image's corner at the hot spot
  EXPECT_EQ(screen({over.x + 5, over.y + 4}), RGB(255, 0, 0));
  EXPECT_NE(screen({over.x + 6, over.y + 5}), RGB(255, 0, 0));
  session.Release(0);
  EXPECT_FALSE(images.Dragging());
  EXPECT_EQ(screen({over.x, over.y}), before);
}

}  // namespace
}  // namespace gui::testing
