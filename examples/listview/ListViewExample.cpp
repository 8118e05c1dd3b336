// A list view model in a window: two groups of items that keep their captions in memory.
// The model lays the items out in each group's grid; the window's Paint hands each group's
// caption strip and every visible item to their painters, since the model brings no painting
// loop of its own.
//
//   listview_example [--once]
//
// Opens on the X display in $DISPLAY (QUORVEX_DISPLAY=headless: the in-memory display).
// --once paints the window once, prints what it shows and ends.
#include <array>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "listview/Groups.h"
#include "listview/Item.h"
#include "listview/Listview.h"
#include "listview/PaintInfo.h"
#include "listview/Startup.h"
#include "listview/StoredObjects.h"
#include "listview/ViewClasses.h"
#include "platform/display/Display.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"

namespace gui {

// The modules this program starts, in order; each is finalised in reverse at the end.
std::span<const TModule> ProgramModules() {
  static const std::array modules = {
      FormsModule,                   // the application object, the screen and the forms
      shell::CommonUtilitiesModule,  // the shell's entry points, which the drawing kit binds
      shell::CommonObjectsModule,    // the shared symbol font and the check-box bounds
      lv::BriskListviewModule,       // the alpha blender and the model's item, group and column classes
  };
  return modules;
}

}  // namespace gui

namespace {

// The model's control with the painting it leaves to its owner: the window's background, each
// group's header margin, then each visible item, through the painters of their views.
class TItemsView : public lv::TCustomBriskListview {
public:
  using TCustomBriskListview::TCustomBriskListview;

  int Painted() const { return FPainted; }

protected:
  void Paint() override {
    gui::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    for (int i = 0; i < Groups()->Count(); ++i) {
      lv::TBriskGroup* group = Groups()->Groups(i);
      if (group->Visible()) group->View()->Paint(group, lv::emkHeader, canvas, group->BoundsRectTopMargin());
    }
    FPainted = 0;
    for (lv::TBriskItem* item = Groups()->FirstVisibleItem(); item; item = Groups()->NextVisibleItem(item)) {
      item->Paint(nullptr, false, ClientRect(), canvas);
      ++FPainted;
    }
  }

private:
  int FPainted = 0;
};

void AddGroup(TItemsView& View, const std::u16string& Caption, int Items) {
  auto* group = static_cast<lv::TBriskGroup*>(View.Groups()->Add());
  group->SetCaption(Caption);
  for (int i = 1; i <= Items; ++i) {
    const std::string caption = "Item " + std::to_string(i);
    group->Items()->Add()->SetCaption(std::u16string(caption.begin(), caption.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  gui::SetCommandLine(argc, argv);
  const bool once = argc == 2 && std::string_view(argv[1]) == "--once";
  if (argc > 2 || (argc == 2 && !once)) {
    std::fprintf(stderr, "usage: listview_example [--once]\n");
    return 1;
  }
  if (!display::Initialize()) return 1;
  int status = 0;
  try {
    gui::InitializeModules();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetCaption("List view");
    form->SetBounds(100, 100, 480, 360);

    auto* view = new TItemsView(form);
    view->SetParent(form);
    view->SetAlign(gui::alClient);
    view->SetColor(gui::clWindow);
    view->Groups()->SetItemClass(lv::TBriskGroupStored::StaticClass());
    // Group captions show in the groups' header margins, which show only when asked for.
    view->SetShowGroupMargins(true);
    view->PaintInfoGroup()->HeaderMargin()->SetVisible(true);
    view->BeginUpdate();
    AddGroup(*view, u"Pictures", 12);
    AddGroup(*view, u"Documents", 5);
    view->EndUpdate();

    if (once) {
      form->Show();
      gui::Application->ProcessMessages();
      std::printf("listview: %d groups, %d items, %d painted\n", view->Groups()->Count(),
                  view->Groups()->ItemCount(), view->Painted());
    } else {
      gui::Application->Run();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "listview_example: %s\n", e.what());
    status = 1;
  }
  gui::FinalizeModules();
  display::Finalize();
  return status;
}
