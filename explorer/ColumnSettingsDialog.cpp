/*
 * Runs the dialog that edits a list of columns: ticks for visibility, a box for the width in
 * pixels, dragging for the order. Edits are written to the TColumnData stored in the row's node or
 * move the node itself; the header is changed by whoever handles OnLiveUpdate or reads the list
 * after OK. FormCreate must set the node data size before AddColumn builds a row, and the
 * free-node handler destroys what AddColumn built.
 */
#include "explorer/ColumnSettingsDialog.h"

#include <limits>
#include <new>

#include "platform/gui/rtl/Resources.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Input.h"
#include "shell/VirtualResources.h"

extern const gui::TResourceModule QuorvexExplorerResources;

namespace vet {

using namespace gui;

TFormColumnSettings* FormColumnSettings = nullptr;

namespace {

// Widths are kept per folder as 16-bit values, so a typed width beyond that is clamped.
constexpr int kMaxWidth = std::numeric_limits<int16_t>::max();

// The width a text gives: digits only, clamped to kMaxWidth; false for anything else.
bool ParseWidth(std::string_view Text, int& Width) {
  // Width is written on success only, so a caller's value survives bad text.
  if (Text.empty()) return false;
  int value = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    // Clamping at each digit keeps the next multiplication within int: "40000" reaches 4000, then
    // 40000, and becomes 32767.
    value = std::min(kMaxWidth, value * 10 + (c - '0'));
  }
  Width = value;
  return true;
}

int TopLevelIndex(vt::TBaseVirtualTree* Tree, vt::PVirtualNode Node) {
  int index = 0;
  for (vt::PVirtualNode n = Tree->GetFirstChildNode(nullptr); n && n != Node; n = Tree->GetNextSiblingNode(n)) ++index;
  return index;
}

}  // namespace

TFormColumnSettings::TFormColumnSettings(TComponent* AOwner) : TForm(AOwner) {
  // The dialog's description lives in the explorer's own resources.
  RegisterResourceModule(QuorvexExplorerResources);
  FormColumnSettings = this;
}

TFormColumnSettings::~TFormColumnSettings() {
  // The rows' data are freed by this form's handler, and a tree frees removed rows only at its
  // clean-up or when it goes: the tree goes while the form is whole.
  delete VSTColumnNames;
  // A newer form may have taken the global pointer; it is cleared only when it still names this
  // one.
  if (FormColumnSettings == this) FormColumnSettings = nullptr;
}

void TFormColumnSettings::AfterConstruction() {
  const std::string_view name = StaticClass()->ClassName();
  if (!FindResourceHInstance(name, RT_RCDATA)) throw EResNotFound("Resource %s not found", {name});
  inherited::AfterConstruction();
  const std::pair<const char*, const void*> parts[] = {
      {"Bevel1", Bevel1},       {"Label1", Label1},       {"Label2", Label2},
      {"Label3", Label3},       {"EditPixelWidth", EditPixelWidth}, {"CheckBoxLiveUpdate", CheckBoxLiveUpdate},
      {"ButtonOk", ButtonOk},   {"ButtonCancel", ButtonCancel},     {"VSTColumnNames", VSTColumnNames},
      {"Panel1", Panel1}};
  // Methods such as FormShow use these parts without a test, so a missing one ends the
  // construction here.
  for (const auto& [part, control] : parts)
    if (!control) throw EReadError("The description of %s lacks %s", {name, part});
}

vt::PVirtualNode TFormColumnSettings::AddColumn(const std::u16string& Title, bool Visible, int Width, int ColumnIndex) {
  vt::PVirtualNode node = VSTColumnNames->AddChildNode(nullptr);
  if (!node) return nullptr;
  // The node's data area is raw memory and TColumnData holds a string, so the object is
  // constructed in place. This comes before initialisation, since the init handler reads Visible
  // from it.
  new (VSTColumnNames->GetNodeUserData(node)) TColumnData{Title, Visible, Width, ColumnIndex};
  // Initialised now, so that every row's data is freed through OnFreeNode.
  VSTColumnNames->EnsureNodeInitialized(node);
  return node;
}

TColumnData* TFormColumnSettings::ColumnData(vt::PVirtualNode Node) const {
  return Node ? static_cast<TColumnData*>(VSTColumnNames->GetNodeUserData(Node)) : nullptr;
}

void TFormColumnSettings::LiveUpdate() {
  if (CheckBoxLiveUpdate->Checked() && OnLiveUpdate) OnLiveUpdate(this);
}

// Digits replace the row's width; empty or other text leaves it alone, beeps and puts the old
// number back in the box.
void TFormColumnSettings::StoreWidth(vt::PVirtualNode Node) {
  TColumnData* data = ColumnData(Node);
  if (!data) return;
  int width = 0;
  if (ParseWidth(EditPixelWidth->Text(), width)) {
    data->Width = width;
    return;
  }
  win::MessageBeep(0);
  EditPixelWidth->SetText(std::to_string(data->Width));
}

void TFormColumnSettings::FormCreate(TObject*) { VSTColumnNames->SetNodeDataSize(int(sizeof(TColumnData))); }

void TFormColumnSettings::FormShow(TObject*) {
  SetCaption(win::Utf16ToUtf8(shell::STR_COLUMN_SETTINGS));
  Label1->SetCaption(win::Utf16ToUtf8(shell::STR_COLUMN_SETTINGS_HINT));
  Label2->SetCaption(win::Utf16ToUtf8(shell::STR_COLUMN_WIDTH_LABEL));
  Label3->SetCaption(win::Utf16ToUtf8(shell::STR_PIXELS_WIDE));
  CheckBoxLiveUpdate->SetCaption(win::Utf16ToUtf8(shell::STR_LIVEUPDATE));
  ButtonOk->SetCaption(win::Utf16ToUtf8(shell::STR_OK));
  ButtonCancel->SetCaption(win::Utf16ToUtf8(shell::STR_CANCEL));
  VSTColumnNames->SetCheckImageKind(vt::ckXP);
}

void TFormColumnSettings::FormResize(TObject*) {
  // Resizes come while the description is read, before every part is there.
  if (!Label2 || !Label3 || !EditPixelWidth || !CheckBoxLiveUpdate) return;
  // In a form 400 wide, with Label2, the box and Label3 taking 100, 50 and 60, the row is 210 and
  // they start at 87, 191 and 245.
  const int row = Label2->Width() + Label3->Width() + EditPixelWidth->Width();
  Label2->SetLeft((Width() - row) / 2 - 8);
  EditPixelWidth->SetLeft(Label2->Left() + Label2->Width() + 4);
  Label3->SetLeft(EditPixelWidth->Left() + EditPixelWidth->Width() + 4);
  CheckBoxLiveUpdate->SetLeft(Label2->Left());
}

void TFormColumnSettings::FormKeyPress(TObject*, char& Key) {
  // Enter in the width box is left to that box's own handler, which stores the width without
  // closing the dialog.
  if (Key == '\r' && ActiveControl() != EditPixelWidth) {
    ButtonOk->Click();
    Key = 0;
  } else if (Key == 27) {
    ButtonCancel->Click();
    Key = 0;
  }
}

// LiveUpdate tests the box, so ticking it sends the list as it stands; clearing it sends nothing
// and undoes nothing.
void TFormColumnSettings::CheckBoxLiveUpdateClick(TObject*) { LiveUpdate(); }

void TFormColumnSettings::EditPixelWidthExit(TObject*) {
  StoreWidth(VSTColumnNames->GetFirstSelectedNode());
  LiveUpdate();
}

void TFormColumnSettings::EditPixelWidthKeyPress(TObject*, char& Key) {
  if (Key == '\r') {
    StoreWidth(VSTColumnNames->GetFirstSelectedNode());
    LiveUpdate();
    Key = 0;
  } else if ((Key < '0' || Key > '9') && Key != '\b') {
    // Zeroing the key swallows it. This filters typed characters only; ParseWidth checks the whole
    // text when it is stored.
    win::MessageBeep(0);
    Key = 0;
  }
}

void TFormColumnSettings::VSTColumnNamesChecking(vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TCheckState& NewState,
                                                 bool& Allowed) {
  // The row is updated before LiveUpdate, because ApplySettings reads Visible from the data and
  // not the node's check state, which is still the old one here.
  if (TColumnData* data = ColumnData(Node)) data->Visible = NewState == vt::csCheckedNormal;
  Allowed = true;
  LiveUpdate();
}

void TFormColumnSettings::VSTColumnNamesDragAllowed(vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TColumnIndex,
                                                    bool& Allowed) {
  Allowed = true;
  FDragNode = Node;
}

void TFormColumnSettings::VSTColumnNamesDragOver(vt::TBaseVirtualTree*, TObject*, TShiftState, TDragState, TPoint,
                                                 vt::TDropMode, uint32_t&, bool& Accept) {
  Accept = true;
}

void TFormColumnSettings::VSTColumnNamesDragDrop(vt::TBaseVirtualTree* Sender, TObject*, win::IDataObject*,
                                                 const std::vector<win::WORD>&, TShiftState, TPoint, uint32_t& Effect,
                                                 vt::TDropMode) {
  // Only rows of this list move, and only onto another row; drops from elsewhere do nothing.
  const vt::PVirtualNode target = Sender->DropTargetNode();
  const vt::PVirtualNode dragged = std::exchange(FDragNode, nullptr);
  // The level test keeps the list flat, as ApplySettings walks top-level rows only. The dragged
  // row takes the target's place: in A, B, C, D, moving A onto C inserts after it, giving B, C, A,
  // D; moving D onto B inserts before it, giving A, D, B, C.
  if (target && dragged && target != dragged && Sender->GetNodeLevel(dragged) == 0 && Sender->GetNodeLevel(target) == 0) {
    const bool before = TopLevelIndex(Sender, dragged) < TopLevelIndex(Sender, target);
    Sender->MoveNodeTo(dragged, target, before ? vt::amInsertAfter : vt::amInsertBefore, false);
    LiveUpdate();
  }
  // Whatever happened above, the drag source is told that no data was taken.
  Effect = win::DROPEFFECT_NONE;
}

void TFormColumnSettings::VSTColumnNamesFocusChanging(vt::TBaseVirtualTree*, vt::PVirtualNode OldNode,
                                                      vt::PVirtualNode NewNode, vt::TColumnIndex, vt::TColumnIndex,
                                                      bool& Allowed) {
  // Saves the box for the row being left before its text is replaced by the new row's width. No
  // live update is sent; the width reaches the tree with the next one or with OK.
  StoreWidth(OldNode);
  const TColumnData* data = ColumnData(NewNode);
  EditPixelWidth->SetText(data ? std::to_string(data->Width) : std::string());
  Allowed = true;
}

void TFormColumnSettings::VSTColumnNamesFreeNode(vt::TBaseVirtualTree*, vt::PVirtualNode Node) {
  // Counterpart of the placement new in AddColumn: it frees the title's string, while the node's
  // memory stays the tree's.
  if (TColumnData* data = ColumnData(Node)) data->~TColumnData();
}

void TFormColumnSettings::VSTColumnNamesGetText(vt::TBaseVirtualTree*, vt::PVirtualNode Node, vt::TColumnIndex,
                                                vt::TVSTTextType, std::u16string& CellText) {
  if (const TColumnData* data = ColumnData(Node)) CellText = data->Title;
}

void TFormColumnSettings::VSTColumnNamesInitNode(vt::TBaseVirtualTree* Sender, vt::PVirtualNode, vt::PVirtualNode Node,
                                                 vt::TVirtualNodeInitStates&) {
  Sender->SetNodeCheckType(Node, vt::ctCheckBox);
  if (const TColumnData* data = ColumnData(Node))
    Sender->SetNodeCheckState(Node, data->Visible ? vt::csCheckedNormal : vt::csUncheckedNormal);
}

// Registers the parts and handlers by member name; AfterConstruction checks that the parts were
// filled in.
QUORVEX_PUBLISHED_DEF(TFormColumnSettings,
    QUORVEX_FIELD(Bevel1), QUORVEX_FIELD(Label2), QUORVEX_FIELD(Label3), QUORVEX_FIELD(Label1),
    QUORVEX_FIELD(EditPixelWidth), QUORVEX_FIELD(CheckBoxLiveUpdate), QUORVEX_FIELD(ButtonOk),
    QUORVEX_FIELD(ButtonCancel), QUORVEX_FIELD(VSTColumnNames), QUORVEX_FIELD(Panel1),
    QUORVEX_METHOD(FormCreate), QUORVEX_METHOD(FormShow), QUORVEX_METHOD(FormResize),
    QUORVEX_METHOD(FormKeyPress), QUORVEX_METHOD(CheckBoxLiveUpdateClick),
    QUORVEX_METHOD(EditPixelWidthExit), QUORVEX_METHOD(EditPixelWidthKeyPress),
    QUORVEX_METHOD(VSTColumnNamesChecking), QUORVEX_METHOD(VSTColumnNamesDragAllowed),
    QUORVEX_METHOD(VSTColumnNamesDragOver), QUORVEX_METHOD(VSTColumnNamesDragDrop),
    QUORVEX_METHOD(VSTColumnNamesFocusChanging), QUORVEX_METHOD(VSTColumnNamesFreeNode),
    QUORVEX_METHOD(VSTColumnNamesGetText), QUORVEX_METHOD(VSTColumnNamesInitNode))

}  // namespace vet
