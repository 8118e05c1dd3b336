// The tree's frame: construction and destruction, the owned objects, the state set, the
// window (creation parameters, creation, window procedure, its end), loading from and
// copying between descriptions, component notifications and scaling.

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Themes.h"
#include "platform/gui/rtl/UtilWindow.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Theme.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Windows.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"
#include "tree/VTDragImage.h"
#include "tree/WorkerThread.h"
#include "tree/core/CheckImages.h"
#include "tree/core/TreeRegistry.h"

namespace vt {
using namespace gui;
using namespace win;

// Builds the tree control, runs its window and takes both down again. Other code moves the state
// set through DoStateChange, and state changes sent as window messages arrive there by way of
// WMChangeState. The header and the options are made by their accessors on first use, so code that
// may run very early or very late tests the fields FHeader and FOptions instead. WndProc offers a
// message to the header, to the tree's own drag start and then to the inherited procedure. What
// CreateWnd sets up for one window handle is undone in WMNCDestroy, while the destructor releases
// what belongs to the object.
TVirtualTreeStates DecodeWorkerStates(WPARAM Mask) {
  // The position in this array is the bit number in the mask, so the order is part of the message
  // format. A mask of 5 has bits 0 and 2 set and gives tsStopValidation and tsValidating.
  constexpr TVirtualTreeState kBits[] = {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded};
  TVirtualTreeStates states;
  for (size_t bit = 0; bit < std::size(kBits); ++bit)
    if (Mask & (WPARAM(1) << bit)) states.Include(kBits[bit]);
  return states;
}

// Neither the header nor the options are assigned in this body. Both depend on a class that a
// descendant may choose, which cannot be asked for while the base part is still being built.
TBaseVirtualTree::TBaseVirtualTree(TComponent* AOwner) : TCustomControl(AOwner) {
  if (!TreeGlobals().SetUp) SetupTreeGlobals();
  FControlStyle.Exclude(csSetCaption);
  FControlStyle += {csCaptureMouse, csOpaque, csReplicatable, csDisplayDragImage, csReflector};
  SetBounds(Left(), Top(), 200, 100);
  SetTabStop(true);
  SetParentColor(false);
  FScrollBarOptions = std::make_unique<TScrollBarOptions>(this);
  // The hit test reads FButtons[0]->Width() without a null check, so the bitmaps have to exist
  // from here on, even before anything is drawn in them.
  for (auto& button : FButtons) button = std::make_unique<TBitmap>();
  // The three links share one handler because a change in any of the lists is answered the same
  // way, with a repaint of the whole tree.
  FImageChangeLink.OnChange = Bind(this, &TBaseVirtualTree::ImageListChange);
  FStateChangeLink.OnChange = Bind(this, &TBaseVirtualTree::ImageListChange);
  FCustomCheckChangeLink.OnChange = Bind(this, &TBaseVirtualTree::ImageListChange);
  FCheckImages = CheckImageListFor(ckLightCheck);
  FBackground = std::make_unique<TPicture>();
  FColors = std::make_unique<TVTColors>(this);
  FDragImage = std::make_unique<TVTDragImage>(this);
  FDragImage->SetFadeOut(true);
  FDragImage->SetBiasBefore(0);
  FDragImage->SetBiasAfter(0);
  FDragImage->SetOpacity(200);
  FSingletonNodeArray.resize(1);
  FClipboardFormats = std::make_unique<TClipboardFormats>(this);
  AcquireWorkerThread();
  InitRootNode();
}

TBaseVirtualTree::~TBaseVirtualTree() {
  ForgetTreeId(this);  // its data objects let go of it
  // From here on the tree counts as being destroyed, which ImageListChange and Notification test
  // before they ask for a repaint.
  Destroying();
  // The field is tested rather than TreeOptionsObject() called, so no options object is built at
  // this point just to be changed and thrown away.
  if (FOptions) FOptions->MiscOptionsField().Exclude(toReadOnly);
  ReleaseWorkerThread(this);
  StopWheelPanning();
  DoCancelEdit();
  FEditLink = nullptr;
  // The registration or a drag in progress may keep the manager longer than the tree.
  if (FDragManager) FDragManager->OwnerDestroyed();
  FClipboardFormats.reset();
  RemoveAllNodes();
  // A tree deleted inside its own call leaves no record behind.
  FreeRemovedNodes();
  if (FCleanUpWindow) DeallocateHWnd(FCleanUpWindow);
  FDragImage.reset();
  FColors.reset();
  FBackground.reset();
  LinkImageList(this, FImages, nullptr, FImageChangeLink);
  LinkImageList(this, FStateImages, nullptr, FStateChangeLink);
  LinkImageList(this, FCustomCheckImages, nullptr, FCustomCheckChangeLink);
  FScrollBarOptions.reset();
  // Destroying the window runs WndProc and WMNCDestroy, which still look at the header and the
  // options. Both are therefore released after the handle; otherwise TreeOptionsObject() would
  // build a new object in the middle of the teardown.
  if (HandleAllocated()) DestroyHandle();
  FOptions.reset();
  FHeader.reset();
  FreeNodeRecord(FRoot);
  FRoot = nullptr;
  *FAlive = false;
}

// Creates the header on the first call, from the class GetHeaderClass names, and keeps ownership
// in FHeader. The field is still null while CreateWith runs, so the header's constructor must not
// come back through Header(), or it would start building a second one.
TVTHeader* TBaseVirtualTree::Header() const {
  if (!FHeader) {
    auto* self = const_cast<TBaseVirtualTree*>(this);
    FHeader.reset(self->GetHeaderClass()->CreateWith<TVTHeader>(self));
  }
  return FHeader.get();
}

// Works like Header(): built on first use, owned by the tree, and not to be called from the
// options object's own constructor.
TCustomVirtualTreeOptions* TBaseVirtualTree::TreeOptionsObject() const {
  if (!FOptions) {
    auto* self = const_cast<TBaseVirtualTree*>(this);
    FOptions.reset(self->GetOptionsClass()->CreateWith<TCustomVirtualTreeOptions>(self));
  }
  return FOptions.get();
}

TBaseVirtualTree* TBaseVirtualTree::OwnerTreeOfNode(PVirtualNode Node) {
  // The climb ends at the node that is its own next sibling, which marks the hidden root. A child
  // of a top-level node gets there in two steps. The node must be linked into a tree, since the
  // loop has no other end.
  TreeAssert(Node != nullptr, "Node must not be nil.");
  while (Node->NextSibling != Node) Node = Node->Parent;
  // In the root record the Parent field holds the tree itself and not a node, hence the cast.
  // Loops that walk up through Parent must stop at the root for the same reason.
  return reinterpret_cast<TBaseVirtualTree*>(Node->Parent);
}

// The vt:: prefix picks the free function; without it the member would call itself.
void TBaseVirtualTree::RaiseTreeError(std::string_view Message, int HelpContext) {
  vt::RaiseTreeError(Message, HelpContext);
}

// --- States ---

// A change is weighed against the states the changes being reported lead to: what a handler
// does may ask for the same change again (removing nodes invalidates the cache), which is then
// no change to report.
void TBaseVirtualTree::DoStateChange(TVirtualTreeStates Enter, TVirtualTreeStates Leave) {
  if (OnStateChange) {
    // When no report is running both pending sets are empty and this is simply FStates. Inside a
    // handler it also counts the outer change, which has been announced but not yet stored.
    const TVirtualTreeStates coming = (FStates + FReportedEnter) - FReportedLeave;
    // Only real differences lead to an event: entering tsHint while tsHint is already set leaves
    // both sets empty, and the handler is not called.
    const TVirtualTreeStates entered = Enter - coming, left = coming * Leave;
    if (!entered.Empty() || !left.Empty()) {
      // The destructor puts the pending sets back even when the handler throws, so a failed report
      // cannot distort later comparisons.
      struct TReporting {
        TVirtualTreeStates &EnterField, &LeaveField, OldEnter, OldLeave;
        ~TReporting() { EnterField = OldEnter, LeaveField = OldLeave; }
      } reporting{FReportedEnter, FReportedLeave, FReportedEnter, FReportedLeave};
      // Each pending set loses what the new change reverses, so a state is not pending for both
      // directions when a nested change turns an outer one round.
      FReportedEnter = (FReportedEnter - Leave) + Enter;
      FReportedLeave = (FReportedLeave - Enter) + Leave;
      // The handler receives the sets as requested, not the filtered ones, and FStates still holds
      // the old value while it runs.
      OnStateChange(this, Enter, Leave);
    }
  }
  // This runs with or without a handler. FStates is read again here, so nested changes survive
  // unless this change names the same state: if a handler leaves tsUseCache while it is being
  // entered, it ends up set. A state in both sets ends up left.
  FStates = (FStates + Enter) - Leave;
}

// WParam carries the states to enter and LParam those to leave. A window message is handled on the
// thread that owns the window, so OnStateChange is called there too.
void TBaseVirtualTree::WMChangeState(TMessage& Message) {
  DoStateChange(DecodeWorkerStates(Message.WParam), DecodeWorkerStates(WPARAM(Message.LParam)));
}

// --- The window ---

void TBaseVirtualTree::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  // Indexed by the scroll bar setting, so the order has to follow that enumeration: none,
  // horizontal, vertical, both.
  constexpr DWORD kScrollStyles[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= kScrollStyles[FScrollBarOptions->ScrollBars()];
  // With these class styles Windows invalidates the whole client area on every size change. They
  // are cleared otherwise, because the inherited parameters may already contain them.
  if (TreeOptionsObject()->MiscOptions().Contains(toFullRepaintOnResize))
    Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
  else
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsNone) {
    Params.Style &= ~WS_BORDER;
  } else if (Ctl3D()) {
    // The sunken edge takes the place of the thin border; leaving WS_BORDER in as well would draw
    // two frames.
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    Params.Style &= ~WS_BORDER;
  } else {
    Params.Style |= WS_BORDER;
  }
  // Indexed by the reading direction, starting with left to right, which needs no extra style. The
  // last entry changes the reading order alone and leaves scroll bar and alignment where they
  // were.
  constexpr DWORD kBiDiStyles[] = {0, WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT,
                                   WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR, WS_EX_RTLREADING};
  Params.ExStyle |= kBiDiStyles[BiDiMode()];
}

void TBaseVirtualTree::CreateWnd() {
  DoStateChange({tsWindowCreating});
  inherited::CreateWnd();
  DoStateChange({}, {tsWindowCreating});
  // The state has to be settled before ApplyExplorerTheme is called, since that method returns
  // without effect unless tsUseThemes is set.
  if (ThemeServices()->ThemesEnabled() && TreeOptionsObject()->PaintOptions().Contains(toThemeAware)) {
    DoStateChange({tsUseThemes});
    ApplyExplorerTheme();
  } else {
    DoStateChange({}, {tsUseThemes});
  }
  Header()->UpdateMetrics();
  if (Header()->Options().Contains(hoAutoResize)) Header()->AdjustAutoSize(false);
  PrepareBitmaps(true, true);
  // The registration belongs to the window handle, so it is repeated for each new window.
  // WMNCDestroy revokes it under the same condition.
  if (!IsDesigning() && TreeOptionsObject()->MiscOptions().Contains(toAcceptOLEDrop)) RegisterDropTarget();
  RefreshScrollBars(true);
  UpdateHeaderRect();
}

// Applies the theme when states, options, system and handle all allow it, and otherwise does
// nothing. It has no branch that takes a theme away again.
void TBaseVirtualTree::ApplyExplorerTheme() {
  if (FStates.Contains(tsUseThemes) && TreeOptionsObject()->PaintOptions().Contains(toUseExplorerTheme) &&
      TreeGlobals().IsWinVistaOrAbove && HandleAllocated())
    SetWindowTheme(Handle(), u"explorer", nullptr);
}

void TBaseVirtualTree::RedrawWithFrame() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_VALIDATE | RDW_FRAME);
}

// The header sees every message while it tracks, and the rest once the tree's own drag
// handling has passed on them; it never sees one message twice.
void TBaseVirtualTree::WndProc(TMessage& Message) {
  // Nodes removed while the message runs stay allocated until it returns.
  TCallScope call(*this);
  // Messages during construction come before the header exists (and before a descendant
  // could name its class).
  TVTHeader* header = FHeader.get();
  bool headerAsked = false, handled = false;
  // While the header tracks the mouse it comes first, ahead of the drag start below, which would
  // otherwise swallow the button messages.
  if (header && !(header->States() * HeaderTrackingStates).Empty()) {
    headerAsked = true;
    handled = header->HandleHeaderMessage(Message);
  }
  if (!handled && !IsDesigning() && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
      DragMode() == dmAutomatic && DragKind() == dkDrag) {
    // The tree decides about dragging itself; the class library's automatic start stays out.
    if (!IsControlMouseMsg(Message)) {
      // The inherited procedure normally sets this flag, but it is bypassed here, so the flag is
      // set by hand before the message goes straight to its handler.
      FControlState.Include(csLButtonDown);
      Dispatch(Message);
    }
    // This holds even when IsControlMouseMsg returned true, because the message has then already
    // gone to a child control.
    handled = true;
  }
  if (!handled && header && !headerAsked) handled = header->HandleHeaderMessage(Message);
  if (handled) return;
  // Reached only if the header left the message alone. A press outside the client area does not go
  // through the client mouse handlers, so focus is taken here.
  if ((Message.Msg == WM_NCLBUTTONDOWN || Message.Msg == WM_NCRBUTTONDOWN || Message.Msg == WM_NCMBUTTONDOWN) &&
      !Focused() && CanFocus())
    SetFocus();
  inherited::WndProc(Message);
}

// Runs for each window that ends, also when the tree lives on and gets another one. It therefore
// releases what is tied to the window and leaves nodes and settings alone.
void TBaseVirtualTree::WMNCDestroy(TMessage& Message) {
  InterruptValidation();
  StopTimer(ChangeTimer);
  StopTimer(StructureChangeTimer);
  if (!IsDesigning() && TreeOptionsObject()->MiscOptions().Contains(toAcceptOLEDrop)) RevokeDropTarget();
  if (FDottedBrush) {
    DeleteObject(FDottedBrush);
    // The field is cleared so that a later window does not use, or delete a second time, a brush
    // that is gone.
    FDottedBrush = nullptr;
  }
  if (FStates.Contains(tsInAnimation)) TreeGlobals().StopHintAnimations = true;
  inherited::Dispatch(Message);
}

void TBaseVirtualTree::StopTimer(uintptr_t ID) {
  // The test keeps the call from creating a window merely to stop a timer in it. KillTimer on a
  // timer that is not running just fails, so callers need not know whether it was started.
  if (HandleAllocated()) KillTimer(WindowHandle(), ID);
}

// --- Copying, loading and notifications ---

void TBaseVirtualTree::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TBaseVirtualTree*>(Source);
  // A source of another class and a read-only target both go to the inherited method, before any
  // property of the tree has been touched.
  if (!source || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return inherited::Assign(Source);
  auto* from = const_cast<TBaseVirtualTree*>(source);
  SetAlign(from->Align());
  SetAnchors(from->Anchors());
  SetAutoScrollDelay(from->AutoScrollDelay());
  SetAutoScrollInterval(from->AutoScrollInterval());
  SetAutoSize(from->AutoSize());
  SetBackground(from->Background());
  SetBevelEdges(from->BevelEdges());
  SetBevelInner(from->BevelInner());
  SetBevelKind(from->BevelKind());
  SetBevelOuter(from->BevelOuter());
  SetBevelWidth(from->BevelWidth());
  SetBiDiMode(from->BiDiMode());
  SetBorderStyle(from->BorderStyle());
  SetBorderWidth(from->BorderWidth());
  SetChangeDelay(from->ChangeDelay());
  SetCheckImageKind(from->CheckImageKind());
  SetColor(from->Color());
  SetColors(from->Colors());
  SetConstraints(from->Constraints());
  SetCtl3D(from->Ctl3D());
  SetDefaultNodeHeight(from->DefaultNodeHeight());
  SetDefaultPasteMode(from->DefaultPasteMode());
  SetDragCursor(from->DragCursor());
  SetDragImageKind(from->DragImageKind());
  SetDragKind(from->DragKind());
  SetDragMode(from->DragMode());
  SetEnabled(from->Enabled());
  SetFont(from->Font());
  SetHeader(from->Header());
  SetHintAnimation(from->HintAnimation());
  SetHintMode(from->HintMode());
  SetHotCursor(from->HotCursor());
  SetImages(from->Images());
  SetImeMode(from->ImeMode());
  SetImeName(from->ImeName());
  SetIndent(from->Indent());
  SetMargin(from->Margin());
  SetNodeAlignment(from->NodeAlignment());
  // Node height and data size come before the root node count, because the nodes that count
  // creates are laid out with them. The count is all that is taken from the nodes; their children
  // and data are not copied.
  SetNodeDataSize(from->NodeDataSize());
  TreeOptionsObject()->Assign(from->TreeOptionsObject());
  // Setting a colour, font or similar property switches off the matching parent flag in the class
  // library, so the flags are copied after the values.
  SetParentBiDiMode(from->ParentBiDiMode());
  SetParentColor(from->ParentColor());
  SetParentCtl3D(from->ParentCtl3D());
  SetParentFont(from->ParentFont());
  SetParentShowHint(from->ParentShowHint());
  SetPopupMenu(from->PopupMenu());
  SetRootNodeCount(from->RootNodeCount());
  SetScrollBarOptions(from->ScrollBarOptions());
  SetShowHint(from->ShowHint());
  SetStateImages(from->StateImages());
  SetTabOrder(from->TabOrder());
  SetTabStop(from->TabStop());
  SetVisible(from->Visible());
  SetSelectionCurveRadius(from->SelectionCurveRadius());
  SetSelectionBlendFactor(from->SelectionBlendFactor());
}

void TBaseVirtualTree::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("Columns", Bind(this, &TBaseVirtualTree::ReadColumns), Bind(this, &TBaseVirtualTree::WriteColumns),
                        ColumnsStored(Filer));
  // Older descriptions kept every option in one set; it is read, never written.
  Filer->DefineProperty("Options", Bind(this, &TBaseVirtualTree::ReadOldOptions), nullptr, false);
}

void TBaseVirtualTree::Loaded() {
  inherited::Loaded();
  // While a description loads, the root's ChildCount may be a bare number with no node records
  // behind it; this state marks that case.
  if (FStates.Contains(tsNeedRootCountUpdate) && FRoot->ChildCount != 0) {
    DoStateChange({}, {tsNeedRootCountUpdate});
    TVTMiscOptions& misc = TreeOptionsObject()->MiscOptionsField();
    // The option is lifted through the field for the time the nodes are made and put back
    // afterwards, so a read-only tree still gets its stored root nodes.
    const bool readOnly = misc.Contains(toReadOnly);
    misc.Exclude(toReadOnly);
    const uint32_t count = FRoot->ChildCount;
    // With a stored count of 5, the root claims five children that do not exist. Going back to 0
    // lets SetNodeChildCount see five nodes to add instead of none.
    FRoot->ChildCount = 0;
    BeginTreeUpdate();
    SetNodeChildCount(FRoot, count);
    EndTreeUpdate();
    if (readOnly) misc.Include(toReadOnly);
  }
  Updating();
  Header()->Loaded();
  if (Header()->Options().Contains(hoAutoResize)) Header()->AdjustAutoSize(true);
  Updated();
}

void TBaseVirtualTree::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != this) {
    // A tree on its way out drops its references but does not ask for painting.
    const bool repaint = !IsDestroying();
    if (AComponent == FImages) {
      FImages = nullptr;
      if (repaint) Invalidate();
    } else if (AComponent == FStateImages) {
      FStateImages = nullptr;
      if (repaint) Invalidate();
    } else if (AComponent == FCustomCheckImages) {
      FCustomCheckImages = nullptr;
      // The kind changes without its setter; the list in use must not stay the freed one.
      FCheckImageKind = ckSystemDefault;
      FCheckImages = GetCheckImageListFor(ckSystemDefault);
      if (repaint) Invalidate();
    } else if (AComponent == PopupMenu()) {
      SetPopupMenu(nullptr);
    } else if (FHeader) {
      // The field is tested instead of calling Header(), so a component that goes away does not
      // cause a header to be created.
      FHeader->ForgetComponent(AComponent);
    }
  }
  inherited::Notification(AComponent, Operation);
}

void TBaseVirtualTree::ImageListChange(TObject*) {
  if (!IsDestroying()) Invalidate();
}

// --- Class-library dynamic operations ---

void TBaseVirtualTree::ChangeScale(int M, int D) {
  inherited::ChangeScale(M, D);
  // During loading the scaling is skipped unless tsNeedScale asks for it. Equal factors change
  // nothing.
  if (M != D && TreeOptionsObject()->AutoOptions().Contains(toAutoChangeScale) &&
      (!IsLoading() || FStates.Contains(tsNeedScale))) {
    // MulDiv keeps the product in 64 bits and rounds to the nearest: a height of 18 scaled by
    // 120/96 is 22.5 and becomes 23.
    FDefaultNodeHeight = uint32_t(MulDiv(int(FDefaultNodeHeight), M, D));
    Header()->ChangeScale(M, D);
  }
}

void TBaseVirtualTree::DoStartDrag(TDragObject*& DragObject) {
  inherited::DoStartDrag(DragObject);
  // A drag object that exists after the inherited call was supplied from outside, and the state
  // records this for the rest of the drag.
  if (DragObject) DoStateChange({tsUserDragObject});
}

void TBaseVirtualTree::DragCanceled() {
  inherited::DragCanceled();
  DragFinished();
}

// Also asks the parent form, since a control on a hidden or disabled form cannot take the focus.
// WndProc relies on this before it calls SetFocus.
bool TBaseVirtualTree::CanFocus() {
  bool result = inherited::CanFocus();
  if (result && !IsDesigning())
    if (TCustomForm* form = GetParentForm(this)) result = form->Enabled() && form->Visible();
  return result;
}

void TBaseVirtualTree::NotifyDesignerModified() {}

}  // namespace vt
