// The control adapter of a skinned form on real forms: which controls it adapts and with
// which adapter, what the provider's OnSkinItem decides, how labels are treated, and how
// items are kept, renewed and removed.
#include <string>
#include <typeindex>
#include <vector>

#include "platform/gui/forms/Frames.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/PanelWnd.h"
#include "skin/forms/FrameAdapter.h"
#include "skin/forms/tests/CtrlAdapterFixture.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

// Labels get this colour before skinning, so a label that still has it was left alone. It has to
// differ from the manager's global font colour, which the test of tagged labels checks.
constexpr gui::TColor kOwnLabelColor = 0x123456;

// One form and one adapter go through both states: the first walk runs without srThirdParty and
// must leave everything alone, then only the rules change and a second walk picks the same
// controls up.
TEST_F(CtrlAdapterTest, WithoutTheThirdPartyRuleTheFormsControlsAndLabelsStayAsTheyAre) {
  manager->SetSkinningRules({srStdForms, srStdDialogs});
  ListOnly("TOutsideEdit", {0});
  // ListOnly rewrites every list, so it has to come before AddToList; in the other order the
  // button's class would be wiped out again.
  AddToList(1, "TButton");
  auto* edit = Put<TOutsideEdit>(form, {10, 10, 150, 34});
  auto* button = Put<gui::TButton>(form, {10, 50, 110, 80});
  auto* label = Put<gui::TLabel>(form, {10, 100, 110, 120});
  label->Font()->SetColor(kOwnLabelColor);
  // SkinForm walks the form at once, so the rules, the lists and the label's colour must all be
  // set before this call.
  TacCtrlAdapter& adapter = SkinForm();

  EXPECT_EQ(adapter.ItemCount(), 0);
  EXPECT_FALSE(AnswersSkinned(edit));
  EXPECT_FALSE(AnswersSkinned(button));
  EXPECT_EQ(label->Font()->Color(), kOwnLabelColor);
  EXPECT_TRUE(label->ControlStyle().Contains(gui::csOpaque));

  // The same form once the rule is there.
  manager->SetSkinningRules({srThirdParty});
  adapter.AddAllItems(nullptr);
  // The two items are the edit and the button. The label gets no item, and no list names its
  // class; the walk only changes its font colour and takes csOpaque from its style.
  EXPECT_EQ(adapter.ItemCount(), 2);
  EXPECT_TRUE(AnswersSkinned(edit));
  EXPECT_TRUE(AnswersSkinned(button));
  EXPECT_EQ(label->Font()->Color(), manager->GlobalFontColor());
  EXPECT_FALSE(label->ControlStyle().Contains(gui::csOpaque));
}

// Two ways for a late control to arrive are tried, each without and with the rule: moved in with
// its window, which the form notices by itself, and handed to the adapter directly.
TEST_F(CtrlAdapterTest, ControlsAddedLaterAreAdaptedOnlyUnderTheRule) {
  ListOnly("TOutsideEdit", {0});
  AddToList(17, "TSpeedButton");
  TacCtrlAdapter& adapter = SkinForm();
  form->Show();
  gui::TForm* other = MakeForm(gui::bsSizeable, 500, 80);
  // Both rounds share one form and adapter, and the controls of the first round stay on the form.
  // The checks therefore look up this round's controls and do not count items.
  for (const bool rule : {false, true}) {
    SCOPED_TRACE(rule ? "with the rule" : "without the rule");
    manager->SetSkinningRules(rule ? TacSkinningRules{srThirdParty} : TacSkinningRules{});
    // Moved over from another form, with its window.
    auto* moved = Put<TOutsideEdit>(other, {10, 10, 150, 34});
    // Only the parent changes here: Put made the form the owner from the start, even while the
    // edit stood on the other form.
    moved->SetParent(form);
    moved->HandleNeeded();
    session.PumpUntilIdle();
    EXPECT_EQ(AnswersSkinned(moved), rule);
    EXPECT_EQ(ItemOf(moved) != nullptr, rule);
    // Handed to the adapter one by one, as the provider does with a control inserted later.
    manager->SetSkinningRules({});
    // These two are placed while the rules are empty, so no walk started by the new window can
    // adapt them first. Otherwise the direct calls below would find the work done and prove
    // nothing.
    auto* edit = Put<TOutsideEdit>(form, {10, 50, 150, 74});
    auto* button = Put<gui::TSpeedButton>(form, {200, 50, 230, 74});
    manager->SetSkinningRules(rule ? TacSkinningRules{srThirdParty} : TacSkinningRules{});
    adapter.AddItem(edit);
    // A speed button has no window of its own, so it takes the separate path of graph items and is
    // looked up with GraphItemOf.
    adapter.AddGraphItem(button);
    EXPECT_EQ(AnswersSkinned(edit), rule);
    EXPECT_EQ(GraphItemOf(button) != nullptr, rule);
  }
}

// When several lists name a class, the one with the lowest number decides: with lists 1 and 3 the
// edit gets the button adapter, not the check box one.
TEST_F(CtrlAdapterTest, TheFirstListNamingTheClassChoosesTheAdapter) {
  const struct {
    const char* name;
    // An initializer_list does not own its numbers. They live as long as the table only because
    // the rows are initialized in place; a list assigned later would dangle.
    std::initializer_list<int> kinds;
    // The name as written in the lists, which need not be the control's class name: the row with
    // another letter case shows that the comparison is case-sensitive.
    const char* listedAs;
    std::type_index adapter;  // typeid(void): no adapter
    // What IsControlSkinnable should say of a control not yet adapted. It is kept apart from the
    // adapter column because the row for list 17 alone is accepted and still gets no item.
    bool accepted;
  } cases[] = {
      {"edits and buttons", {0, 1}, "TOutsideEdit", typeid(TacEditWnd), true},
      {"buttons and check boxes", {1, 3}, "TOutsideEdit", typeid(TacBtnWnd), true},
      {"check boxes and panels", {3, 8}, "TOutsideEdit", typeid(TacCheckBoxWnd), true},
      {"panels and speed buttons", {8, 17}, "TOutsideEdit", typeid(TacPanelWnd), true},
      // A windowed control named only as a speed button is taken, but nothing adapts it.
      {"speed buttons only", {17}, "TOutsideEdit", typeid(void), true},
      {"another letter case", {0}, "TOutsideedit", typeid(void), false},
      {"no list", {}, "TOutsideEdit", typeid(void), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListOnly(c.listedAs, c.kinds);
    // Put and SkinForm work on the fixture's form and provider members, so each round points them
    // at a fresh form that carries nothing over from the previous row.
    form = MakeForm(gui::bsSizeable);
    auto* edit = Put<TOutsideEdit>(form, {10, 10, 150, 34});
    TacCtrlAdapter& adapter = SkinForm();
    TacAdapterItem* item = ItemOf(edit);
    if (c.adapter == typeid(void)) {
      EXPECT_EQ(item, nullptr);
      EXPECT_EQ(adapter.ItemCount(), 0);
      EXPECT_FALSE(AnswersSkinned(edit));
    } else {
      ASSERT_NE(item, nullptr);
      ASSERT_NE(item->FAdapter, nullptr);
      // Dereferencing inside typeid gives the adapter's actual class, so an adapter of a derived
      // class would not pass as its base.
      EXPECT_EQ(std::type_index(typeid(*item->FAdapter)), c.adapter);
      EXPECT_EQ(item->FAdapter->Handle, edit->Handle());
      // Item and adapter share one skin data object: the item holds it and the adapter only points
      // to it, so a section set through one is seen through the other.
      EXPECT_EQ(item->FAdapter->CommonData, item->FSkinData.get());
      EXPECT_TRUE(AnswersSkinned(edit));
    }
    // Asked again, an adapted control is no longer skinnable.
    EXPECT_EQ(adapter.IsControlSkinnable(edit), c.accepted && c.adapter == typeid(void));
    // The controls and the provider are owned by the form and go with it. The adapter and item
    // found in this round must not be used after this.
    delete form;
  }
}

TEST_F(CtrlAdapterTest, OnSkinItemVetoesControlsAndNamesTheSectionOfWindowedOnes) {
  ListOnly("TOutsideEdit", {0});
  AddToList(17, "TSpeedButton");
  auto* vetoed = Put<TOutsideEdit>(form, {10, 10, 150, 34});
  auto* panelLike = Put<TOutsideEdit>(form, {10, 50, 150, 74});
  auto* plain = Put<TOutsideEdit>(form, {10, 90, 150, 114});
  auto* flat = Put<gui::TSpeedButton>(form, {200, 10, 240, 40});
  flat->SetFlat(true);
  auto* raised = Put<gui::TSpeedButton>(form, {250, 10, 290, 40});
  auto* vetoedLabel = Put<gui::TLabel>(form, {200, 60, 300, 80});
  vetoedLabel->Font()->SetColor(kOwnLabelColor);
  std::vector<gui::TComponent*> asked;
  // The provider is made by hand instead of through SkinForm, because the handler must be in place
  // before PrepareForm runs the walk that asks it.
  provider = new TsSkinProvider(form);
  provider->OnSkinItem = [&](gui::TComponent* Item, bool& CanBeAdded, std::string& Section) {
    asked.push_back(Item);
    if (Item == vetoed || Item == vetoedLabel) CanBeAdded = false;
    // All three are given the same section, but only the edit will keep it; the two speed buttons
    // are here to show that the answer is ignored for them.
    if (Item == panelLike || Item == flat || Item == raised) Section = "PANEL";
  };
  provider->PrepareForm();

  EXPECT_EQ(ItemOf(vetoed), nullptr);
  EXPECT_FALSE(AnswersSkinned(vetoed));
  ASSERT_NE(ItemOf(panelLike), nullptr);
  EXPECT_EQ(ItemOf(panelLike)->FSkinData->SkinSection(), "PANEL");
  // Read through the adapter as well, since that is the data the adapter refers to when it works
  // for the control.
  EXPECT_EQ(ItemOf(panelLike)->FAdapter->CommonData->SkinSection(), "PANEL");
  ASSERT_NE(ItemOf(plain), nullptr);
  EXPECT_EQ(ItemOf(plain)->FSkinData->SkinSection(), "EDIT") << "the adapter's own default";
  // Speed buttons take the section of their look, whatever the event said.
  ASSERT_NE(GraphItemOf(flat), nullptr);
  // The section follows the Flat property: the flat button gets SPEEDBUTTON_SMALL and the raised
  // one SPEEDBUTTON, neither of them the PANEL named by the event.
  EXPECT_EQ(GraphItemOf(flat)->FSkinData->SkinSection(), "SPEEDBUTTON_SMALL");
  ASSERT_NE(GraphItemOf(raised), nullptr);
  EXPECT_EQ(GraphItemOf(raised)->FSkinData->SkinSection(), "SPEEDBUTTON");
  EXPECT_TRUE(AnswersSkinned(raised));
  EXPECT_EQ(vetoedLabel->Font()->Color(), kOwnLabelColor);
  EXPECT_TRUE(vetoedLabel->ControlStyle().Contains(gui::csOpaque));
  // Only presence is checked, not the order or number of the calls. The vetoed edit is in the list
  // too: a veto is an answer to the question, so it must have been asked.
  for (gui::TComponent* control : std::initializer_list<gui::TComponent*>{vetoed, panelLike, plain, flat})
    EXPECT_NE(std::find(asked.begin(), asked.end(), control), asked.end()) << control->ClassName();
}

// In these rows tag 98 protects a label only where its parent is also its owner, be that the form
// or a panel. A label owned by the form but standing on a panel is recoloured in spite of the tag.
TEST_F(CtrlAdapterTest, LabelsTaggedToStayKeepTheirLookOnTheFormButNotOnAPanel) {
  auto* panel = Put<gui::TPanel>(form, {200, 10, 400, 200});
  auto* panelOwned = new gui::TPanel(form);  // owns a label of its own
  panelOwned->SetBounds(10, 200, 180, 280);
  panelOwned->SetParent(form);
  panelOwned->HandleNeeded();
  const struct {
    const char* name;
    gui::TWinControl* parent;
    gui::TComponent* owner;
    // The rows with 97 and 0 show that it is the value 98 that counts, not just having a tag.
    int32_t tag;
    bool recolored;
  } cases[] = {
      {"owned by the form, on the form, tag 98", form, form, 98, false},
      {"owned by the form, on the form", form, form, 0, true},
      {"owned by the form, on the form, tag 97", form, form, 97, true},
      {"owned by the form, on a panel, tag 98", panel, form, 98, true},
      {"owned by the form, on a panel", panel, form, 0, true},
      {"owned by its panel, tag 98", panelOwned, panelOwned, 98, false},
      {"owned by its panel", panelOwned, panelOwned, 0, true},
  };
  std::vector<gui::TLabel*> labels;
  for (const auto& c : cases) {
    // Each label is 16 high and starts 20 below the one before, so none overlap on a shared
    // parent: the label with index 3 spans 70 to 86.
    auto* label = Put<gui::TLabel>(c.parent, {10, 10 + 20 * int(labels.size()), 120, 26 + 20 * int(labels.size())},
                                   c.owner);
    label->SetTag(c.tag);
    label->Font()->SetColor(kOwnLabelColor);
    labels.push_back(label);
  }
  // The walk reads tag, owner and parent as it meets each label, so all labels must be complete by
  // now; no later walk corrects them.
  SkinForm();
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(labels[i]->Font()->Color(), cases[i].recolored ? manager->GlobalFontColor() : kOwnLabelColor);
    EXPECT_EQ(labels[i]->ControlStyle().Contains(gui::csOpaque), !cases[i].recolored);
  }
  // Without this difference the colour comparison above would hold for kept and recoloured labels
  // alike.
  EXPECT_NE(manager->GlobalFontColor(), kOwnLabelColor);
}

TEST_F(CtrlAdapterTest, ASecondWalkAddsNothingAndKeepsEveryAdapter) {
  ListOnly("TOutsideEdit", {0});
  AddToList(1, "TButton");
  AddToList(17, "TSpeedButton");
  auto* panel = Put<gui::TPanel>(form, {200, 10, 400, 200});
  auto* edit = Put<TOutsideEdit>(form, {10, 10, 150, 34});
  auto* nested = Put<TOutsideEdit>(panel, {10, 10, 150, 34});
  auto* button = Put<gui::TButton>(panel, {10, 50, 110, 80});
  auto* speed = Put<gui::TSpeedButton>(panel, {10, 100, 40, 130});
  TacCtrlAdapter& adapter = SkinForm();
  // The three are the two edits and the button. The panel is in no list and gets no item, yet the
  // walk goes down into it and finds the controls there.
  ASSERT_EQ(adapter.ItemCount(), 3);
  ASSERT_EQ(adapter.GraphItemCount(), 1);
  // The addresses are remembered because the counts alone would not reveal an adapter that was
  // thrown away and made anew for the same control.
  const TacMainWnd* adapters[] = {ItemOf(edit)->FAdapter.get(), ItemOf(nested)->FAdapter.get(),
                                  ItemOf(button)->FAdapter.get()};
  const TacSpeedButtonHandler* handler = GraphItemOf(speed)->ButtonHandler.get();

  adapter.AddAllItems(nullptr);
  // Every way in is repeated: a walk of the whole form, a walk starting at the panel, and each
  // control by itself. All must recognise what already has a live adapter.
  adapter.AddAllItems(panel);
  for (gui::TWinControl* control : std::initializer_list<gui::TWinControl*>{edit, nested, button})
    adapter.AddItem(control);
  adapter.AddGraphItem(speed);

  EXPECT_EQ(adapter.ItemCount(), 3);
  EXPECT_EQ(adapter.GraphItemCount(), 1);
  EXPECT_EQ(ItemOf(edit)->FAdapter.get(), adapters[0]);
  EXPECT_EQ(ItemOf(nested)->FAdapter.get(), adapters[1]);
  EXPECT_EQ(ItemOf(button)->FAdapter.get(), adapters[2]);
  EXPECT_EQ(GraphItemOf(speed)->ButtonHandler.get(), handler);
  // Indexes outside the list give nil on both sides; with three items the valid ones are 0 to 2.
  EXPECT_EQ(adapter.GetItem(-1), nullptr);
  EXPECT_EQ(adapter.GetItem(3), nullptr);
}

// A frame the walk accepts gets one frame adapter of its own, and its controls their items; one
// vetoed gets nothing, its controls still adapted.
TEST_F(CtrlAdapterTest, AFrameGetsAFrameAdapterAndItsControlsTheirAdapters) {
  ListOnly("TOutsideEdit", {0});
  // The accepted round must come first: it creates the provider, and the vetoed round sets its
  // handler on that same provider.
  for (const bool vetoed : {false, true}) {
    SCOPED_TRACE(vetoed ? "vetoed" : "accepted");
    gui::TCustomFrame* frame = nullptr;
    // The provider's walks run as the frame comes (the form hears of its window): veto first.
    if (vetoed)
      provider->OnSkinItem = [&](gui::TComponent* Item, bool& CanBeAdded, std::string&) {
        // The handler sees the frame variable by reference. It is nil until NewFrame returns and
        // names the frame from then on, before the frame gets a parent or a window.
        if (Item == frame) CanBeAdded = false;
      };
    frame = gui::NewFrame<gui::TFrame>(form);
    frame->SetBounds(10, 10, 200, 120);
    frame->SetParent(form);
    frame->HandleNeeded();
    auto* edit = Put<TOutsideEdit>(frame, {10, 10, 150, 34}, frame);
    if (!vetoed) SkinForm();
    Adapter().AddAllItems(nullptr);  // a second walk adds no second adapter
    std::vector<TsFrameAdapter*> frameAdapters;
    // The frame adapter is a component owned by the frame, not an entry in the form adapter's
    // items, so it is searched for here and ItemOf finds nothing for the frame.
    for (int i = 0; i < frame->ComponentCount(); ++i)
      if (auto* a = dynamic_cast<TsFrameAdapter*>(frame->Components(i))) frameAdapters.push_back(a);
    if (vetoed) {
      EXPECT_TRUE(frameAdapters.empty());
    } else {
      ASSERT_EQ(frameAdapters.size(), 1u);
      EXPECT_EQ(frameAdapters[0]->SkinData()->SkinSection(), "GROUPBOX");
      EXPECT_EQ(SendSkinCmdToControl(frame, SMC_ISSKINNED, 0), 1);
    }
    EXPECT_EQ(ItemOf(frame), nullptr);
    ASSERT_NE(ItemOf(edit), nullptr);
    EXPECT_NE(ItemOf(edit)->FAdapter, nullptr);
    delete frame;
  }
}

TEST_F(CtrlAdapterTest, AnAdapterDetachedByANewWindowIsRenewed) {
  ListOnly("TOutsideEdit", {0});
  // A control can lose its window and get a new one while its item stays. These are the three
  // occasions on which the item can get a working adapter again.
  enum TRenewal { ByParentNotification, ByWalk, ByAddingAgain };
  const struct {
    const char* name;
    TRenewal renewal;
  } cases[] = {{"the form hears of the new window", ByParentNotification},
               {"next walk", ByWalk},
               {"added again, as a control inserted later is", ByAddingAgain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = MakeForm(gui::bsSizeable);
    auto* edit = Put<TOutsideEdit>(form, {10, 10, 150, 34});
    TacCtrlAdapter& adapter = SkinForm();
    TacAdapterItem* old = ItemOf(edit);
    ASSERT_NE(old, nullptr);
    const win::HWND before = edit->Handle();
    // On a hidden form this destroys the window without making the next one. The adapter dies with
    // the window, while its item remains in the list.
    edit->RecreateWnd();
    ASSERT_FALSE(edit->HandleAllocated()) << "a hidden form's control makes its window when asked";
    ASSERT_FALSE(old->Alive()) << "the old window took its adapter along";
    // Without the rule the form's own walk leaves the new window alone.
    if (c.renewal != ByParentNotification) manager->SetSkinningRules({});
    // Asking for the handle is what creates the new window here, so this check is also a step of
    // the test and cannot be dropped. The rule comes back only after it, for the renewals that
    // must not happen through the form.
    ASSERT_NE(edit->Handle(), before);
    manager->SetSkinningRules({srThirdParty});
    if (c.renewal == ByWalk) adapter.AddAllItems(nullptr);
    if (c.renewal == ByAddingAgain) {
      EXPECT_EQ(ItemOf(edit), old);
      adapter.AddItem(edit);
      EXPECT_EQ(ItemOf(edit), old) << "the item itself is kept";
    }

    // Whichever way the renewal came, the dead entry must not be left beside a new one for the
    // same control.
    EXPECT_EQ(adapter.ItemCount(), 1);
    ASSERT_NE(ItemOf(edit), nullptr);
    ASSERT_TRUE(ItemOf(edit)->Alive());
    EXPECT_EQ(ItemOf(edit)->FAdapter->Handle, edit->Handle());
    EXPECT_TRUE(AnswersSkinned(edit));
    delete form;
  }
}

// Dead entries standing side by side are the hard case: a loop that steps forward after each
// removal would skip the one that slid into the freed place.
TEST_F(CtrlAdapterTest, NeighbouringDeadItemsGoInOnePass) {
  ListOnly("TOutsideEdit", {0});
  AddToList(17, "TSpeedButton");
  const struct {
    const char* name;
    // Positions in the adapter's item lists. The same positions are killed among the edits and
    // among the speed buttons.
    std::vector<int> dead;
  } cases[] = {
      {"none", {}},          {"first two", {0, 1}}, {"middle two", {1, 2}},   {"last three", {1, 2, 3}},
      {"all", {0, 1, 2, 3}}, {"last", {3}},         {"every other", {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = MakeForm(gui::bsSizeable);
    std::vector<TOutsideEdit*> edits;
    std::vector<gui::TSpeedButton*> buttons;
    for (int i = 0; i < 4; ++i) {
      edits.push_back(Put<TOutsideEdit>(form, {10, 10 + 30 * i, 150, 34 + 30 * i}));
      buttons.push_back(Put<gui::TSpeedButton>(form, {200, 10 + 30 * i, 230, 34 + 30 * i}));
    }
    TacCtrlAdapter& adapter = SkinForm();
    ASSERT_EQ(adapter.ItemCount(), 4);
    ASSERT_EQ(adapter.GraphItemCount(), 4);
    // The items in array order: the walk added them in the order of the controls.
    std::vector<gui::TControl*> order, graphOrder;
    for (int i = 0; i < 4; ++i) {
      order.push_back(adapter.GetItem(i)->FControl);
      graphOrder.push_back(adapter.GetGraphItem(i)->FControl);
    }
    // A speed button has no window to lose, so its adapter is ended by the skin removal message,
    // addressed with the manager that skinned it.
    const gui::TMessage removeSkin{SM_ALPHACMD, MakeSkinCmdWParam(SMC_REMOVESKIN),
                                   reinterpret_cast<win::LPARAM>(manager.get()), 0};
    for (int i : c.dead) {
      static_cast<gui::TWinControl*>(order[size_t(i)])->RecreateWnd();
      graphOrder[size_t(i)]->Perform(removeSkin.Msg, removeSkin.WParam, removeSkin.LParam);
      // Dying does not shorten the lists, so the positions stay valid throughout this loop; only
      // RemoveDeadItems takes entries out.
      ASSERT_FALSE(adapter.GetItem(i)->Alive());
      ASSERT_FALSE(adapter.GetGraphItem(i)->Alive());
    }

    adapter.RemoveDeadItems();
    // With 1 and 2 dead, two items are left: those from positions 0 and 3, now at 0 and 1.
    const int alive = 4 - int(c.dead.size());
    ASSERT_EQ(adapter.ItemCount(), alive);
    ASSERT_EQ(adapter.GraphItemCount(), alive);
    // The living keep their order.
    std::vector<gui::TControl*> living, graphLiving;
    for (int i = 0; i < 4; ++i)
      if (std::find(c.dead.begin(), c.dead.end(), i) == c.dead.end()) {
        living.push_back(order[size_t(i)]);
        graphLiving.push_back(graphOrder[size_t(i)]);
      }
    for (int i = 0; i < alive; ++i) {
      EXPECT_EQ(adapter.GetItem(i)->FControl, living[size_t(i)]);
      EXPECT_TRUE(adapter.GetItem(i)->Alive());
      EXPECT_EQ(adapter.GetGraphItem(i)->FControl, graphLiving[size_t(i)]);
    }
    delete form;
  }
}

TEST_F(CtrlAdapterTest, ControlsFreedWhileTheFormLivesLeaveDeadItems) {
  ListOnly("TOutsideEdit", {0});
  AddToList(17, "TSpeedButton");
  // Owned by a panel: the form's provider is not told when they go.
  auto* panel = Put<gui::TPanel>(form, {200, 10, 400, 200});
  // The third argument makes the panel the owner in place of the form.
  auto* speed = Put<gui::TSpeedButton>(panel, {10, 10, 40, 40}, panel);
  auto* kept = Put<gui::TSpeedButton>(panel, {50, 10, 80, 40}, panel);
  auto* edit = Put<TOutsideEdit>(panel, {10, 60, 150, 84}, panel);
  TacCtrlAdapter& adapter = SkinForm();
  ASSERT_EQ(adapter.GraphItemCount(), 2);
  ASSERT_EQ(adapter.ItemCount(), 1);
  delete speed;
  delete edit;
  adapter.RemoveDeadItems();
  EXPECT_EQ(adapter.ItemCount(), 0);
  ASSERT_EQ(adapter.GraphItemCount(), 1);
  // The dead button stood in the list with the living one; the survivor is now at position 0,
  // whichever place it had.
  EXPECT_EQ(adapter.GetGraphItem(0)->FControl, kept);
  // Made after the provider, these go before it with the form.
  Put<gui::TSpeedButton>(form, {10, 200, 40, 230});
  Put<TOutsideEdit>(form, {60, 200, 200, 224});
  adapter.AddAllItems(nullptr);
  // The button kept on the panel and the new one on the form.
  EXPECT_EQ(adapter.GraphItemCount(), 2);
  // No check follows: the test is that the form can be destroyed while the adapter still holds
  // items whose controls are freed before the provider.
  delete form;
}

TEST_F(CtrlAdapterTest, DeleteItemMovesTheLastItemIntoTheFreedPlace) {
  ListOnly("TOutsideEdit", {0});
  std::vector<TOutsideEdit*> edits;
  for (int i = 0; i < 3; ++i) edits.push_back(Put<TOutsideEdit>(form, {10, 10 + 30 * i, 150, 34 + 30 * i}));
  TacCtrlAdapter& adapter = SkinForm();
  ASSERT_EQ(adapter.ItemCount(), 3);
  // The controls are remembered before the deletion, because afterwards the positions no longer
  // tell which item was which.
  gui::TControl* first = adapter.GetItem(0)->FControl;
  gui::TControl* last = adapter.GetItem(2)->FControl;

  // With three items, 3 is just past the end and -1 before the start; both calls must change
  // nothing.
  adapter.DeleteItem(3);
  adapter.DeleteItem(-1);
  EXPECT_EQ(adapter.ItemCount(), 3);
  // Items 0, 1, 2 become 2, 1: the last one fills the gap. Unlike RemoveDeadItems, this does not
  // keep the order, so an index held across the call may mean another control.
  adapter.DeleteItem(0);
  ASSERT_EQ(adapter.ItemCount(), 2);
  EXPECT_EQ(adapter.GetItem(0)->FControl, last);
  // The freed item gave the control its own procedure back.
  EXPECT_FALSE(AnswersSkinned(first));
  EXPECT_TRUE(AnswersSkinned(last));
}

// An edit that counts one message.
class TCountingEdit : public TOutsideEdit {
  QUORVEX_CLASS(TCountingEdit, TOutsideEdit)

public:
  using TOutsideEdit::TOutsideEdit;
  static constexpr win::UINT kCounted = win::WM_USER + 77;
  int Count = 0;

protected:
  // The count rises only when the message really arrives at the control's own procedure; it is
  // then passed on as usual.
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == kCounted) ++Count;
    TOutsideEdit::WndProc(Message);
  }
};

TEST_F(CtrlAdapterTest, MessagesPassedOnReachOnlyControlsWithALiveAdapter) {
  ListOnly("TCountingEdit", {0});
  std::vector<TCountingEdit*> edits;
  for (int i = 0; i < 3; ++i) edits.push_back(Put<TCountingEdit>(form, {10, 10 + 30 * i, 150, 34 + 30 * i}));
  TacCtrlAdapter& adapter = SkinForm();
  ASSERT_EQ(adapter.ItemCount(), 3);
  // The middle edit now has an item with a dead adapter and no window, and nothing here asks for
  // its handle, so it is not renewed before the message is sent.
  edits[1]->RecreateWnd();

  gui::TMessage message{TCountingEdit::kCounted, 1, 2, 0};
  provider->SendToAdapter(message);
  EXPECT_EQ(edits[0]->Count, 1);
  EXPECT_EQ(edits[1]->Count, 0);
  EXPECT_EQ(edits[2]->Count, 1);
}

TEST_F(CtrlAdapterTest, OurOwnControlsAndControlsWithoutWindowOrParentGetNoItem) {
  ListOnly("TOutsideEdit", {0});
  auto* own = Put<TOutsideEdit>(form, {10, 10, 150, 34});
  // The tag must be set before SkinForm. The class is listed and the edit has both parent and
  // window, so the tag alone keeps it out.
  own->SetTag(OwnWindowTag);
  // Owned by the form but without a parent, so the walk can meet it only as a component. The
  // orphan below is in the same state and is handed to AddItem directly.
  auto* windowless = new TOutsideEdit(form);
  windowless->SetBounds(10, 50, 140, 24);
  auto* orphan = new TOutsideEdit(form);
  TacCtrlAdapter& adapter = SkinForm();
  EXPECT_EQ(adapter.ItemCount(), 0);
  EXPECT_FALSE(adapter.IsControlSkinnable(own));
  EXPECT_FALSE(adapter.IsControlSkinnable(windowless));
  adapter.AddItem(orphan);
  adapter.AddItem(nullptr);
  EXPECT_EQ(adapter.ItemCount(), 0);
  EXPECT_FALSE(AnswersSkinned(own));
}

class CtrlAdapterHook : public DialogHookTest {
protected:
  // Here the hook supplies the provider, not the test, so srStdForms is needed beside the rule
  // that lets the controls be adapted.
  CtrlAdapterHook() { manager->SetSkinningRules({srStdForms, srThirdParty}); }
};

TEST_F(CtrlAdapterHook, AFormTheHookSkinsHasItsControlsAdapted) {
  // Only list 0 is rewritten. The button is found through what the other lists already hold, while
  // the check box is expected to be in none of them.
  manager->ThirdParty()->SetKindText(0, "TOutsideEdit");
  manager->FillClassLists(false);
  auto* form = new gui::TForm(gui::Application);
  form->SetBounds(100, 80, 320, 240);
  auto* edit = new TOutsideEdit(form);
  edit->SetBounds(10, 10, 140, 24);
  edit->SetParent(form);
  auto* button = new gui::TButton(form);
  button->SetBounds(10, 50, 100, 30);
  button->SetParent(form);
  auto* unlisted = new gui::TCheckBox(form);
  unlisted->SetBounds(10, 100, 100, 20);
  unlisted->SetParent(form);
  form->Show();
  // The form gets its provider and the controls their adapters while it is shown and its messages
  // are handled, so nothing can be checked before this.
  session.PumpUntilIdle();

  ASSERT_NE(ProviderOf(form), nullptr);
  EXPECT_TRUE(Skinned(edit->Handle()));
  EXPECT_TRUE(Skinned(button->Handle()));
  EXPECT_FALSE(Skinned(unlisted->Handle()));
  EXPECT_EQ(SectionOf(button->Handle()), "BUTTON");
  delete form;
}

}  // namespace
}  // namespace skin::testing
