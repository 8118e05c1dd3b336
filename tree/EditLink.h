#pragma once
// IVTEditLink: how the tree reaches the editor of an in-place edit. The tree binds a link to
// a cell, places and shows it, and then has it either accept (FinishEditing) or discard
// (CancelEditing) the edit. The link is counted: the tree holds it while the edit runs.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/com/Unknown.h"
#include "tree/TreeTypes.h"

namespace vt {

class TBaseVirtualTree;

struct IVTEditLink : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("2BE3EAFA-5ACB-45B4-9D9A-B58BCC496E17");

  // Shows the editor with the keyboard focus; false refuses the edit.
  virtual bool StartEditing() = 0;
  // Discards the edit and hides the editor; true when it did so.
  virtual bool CancelEditing() = 0;
  // Hands the result to the tree and hides the editor; true when it did so.
  virtual bool FinishEditing() = 0;
  // Attaches to the cell and loads its content; false refuses the edit.
  virtual bool BindToCell(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) = 0;
  // The editor's rectangle in the tree's client coordinates.
  virtual gui::TRect GetEditorBounds() = 0;
  virtual void ForwardMessage(gui::TMessage& Message) = 0;
  virtual void SetEditorBounds(gui::TRect R) = 0;

protected:
  ~IVTEditLink() = default;
};

}  // namespace vt
