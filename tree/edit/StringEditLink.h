#pragma once
// TStringEditLink: the string tree's default edit link. It shows the cell's text in a
// TVTEdit over the cell and hands an accepted text back through SetCellText.
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/rtl/InterfacedObject.h"
#include "tree/EditLink.h"

namespace vt {

class TCustomVirtualStringTree;
class TVTEdit;

class TStringEditLink : public gui::Implements<gui::TInterfacedObject, IVTEditLink> {
  QUORVEX_CLASS(TStringEditLink, gui::TInterfacedObject)

public:
  TStringEditLink();
  ~TStringEditLink() override;

  bool StartEditing() override;
  bool CancelEditing() override;
  bool FinishEditing() override;
  gui::TRect GetEditorBounds() override;
  // False, storing nothing, for a tree that is not a string tree.
  bool BindToCell(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) override;
  void ForwardMessage(gui::TMessage& Message) override;
  // At least 30 wide (a right-aligned cell grows to the left), within the tree's client width;
  // the text is laid out where the tree paints the cell's text.
  void SetEditorBounds(gui::TRect R) override;

  // Nil once the tree has freed the editor with itself.
  TVTEdit* Editor() const { return FEdit; }
  TCustomVirtualStringTree* Tree() const { return FTree; }
  PVirtualNode Node() const { return FNode; }
  TColumnIndex Column() const { return FColumn; }
  gui::TAlignment EditorAlignment() const { return FAlignment; }
  gui::TRect CellTextRect() const { return FTextBounds; }
  // Set once the edit is being finished or cancelled.
  bool Closing() const { return FStopping; }

private:
  friend class TVTEdit;
  TVTEdit* FEdit;
  TCustomVirtualStringTree* FTree = nullptr;
  PVirtualNode FNode = nullptr;
  TColumnIndex FColumn = NoColumn;
  gui::TAlignment FAlignment = gui::taLeftJustify;
  gui::TRect FTextBounds{};
  bool FStopping = false;
};

}  // namespace vt
