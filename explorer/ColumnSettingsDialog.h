#pragma once
// The column settings dialog that "More ..." of the column menu opens: every column of the
// tree as a row with a check box (visible or not), rows reordered by dragging them, the
// selected row's width typed in pixels, and, with "LiveUpdate" checked, each change shown in
// the tree at once. The form comes from its stored description TFORMCOLUMNSETTINGS.
//
// A width text is stored when Enter is pressed in the edit, when the edit loses the focus and
// when another row is focused. Only digits can be typed; a text that still is not a number
// (pasted, or emptied) is refused with a beep and the row keeps its width.
#include <cstdint>
#include <string>

#include "platform/gui/controls/Bevel.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "tree/StringTree.h"

namespace vet {

// What a row of the dialog's list stands for.
struct TColumnData {
  std::u16string Title;
  bool Visible = false;
  int32_t Width = 0;
  int32_t ColumnIndex = 0;  // in the tree's column collection
};

class TFormColumnSettings : public gui::TForm {
  QUORVEX_CLASS(TFormColumnSettings, gui::TForm)

public:
  explicit TFormColumnSettings(gui::TComponent* AOwner = nullptr);
  ~TFormColumnSettings() override;

  // Reads the description; EResNotFound when there is none, EReadError when it lacks a part
  // the dialog works with.
  void AfterConstruction() override;

  // Adds a row (checked when Visible) at the end of the list.
  vt::PVirtualNode AddColumn(const std::u16string& Title, bool Visible, int Width, int ColumnIndex);
  // The data of a row of the list; nullptr for nil.
  TColumnData* ColumnData(vt::PVirtualNode Node) const;

  // Runs with the form as sender whenever a change should show in the tree and LiveUpdate is
  // checked.
  gui::TNotifyEvent OnLiveUpdate;

  gui::TBevel* Bevel1 = nullptr;
  gui::TLabel* Label2 = nullptr;
  gui::TLabel* Label3 = nullptr;
  gui::TLabel* Label1 = nullptr;
  gui::TEdit* EditPixelWidth = nullptr;
  gui::TCheckBox* CheckBoxLiveUpdate = nullptr;
  gui::TButton* ButtonOk = nullptr;
  gui::TButton* ButtonCancel = nullptr;
  vt::TVirtualStringTree* VSTColumnNames = nullptr;
  gui::TPanel* Panel1 = nullptr;

  void FormCreate(gui::TObject* Sender);
  void FormShow(gui::TObject* Sender);
  void FormResize(gui::TObject* Sender);
  void FormKeyPress(gui::TObject* Sender, char& Key);
  void CheckBoxLiveUpdateClick(gui::TObject* Sender);
  void EditPixelWidthExit(gui::TObject* Sender);
  void EditPixelWidthKeyPress(gui::TObject* Sender, char& Key);
  void VSTColumnNamesChecking(vt::TBaseVirtualTree* Sender, vt::PVirtualNode Node, vt::TCheckState& NewState,
                              bool& Allowed);
  void VSTColumnNamesDragAllowed(vt::TBaseVirtualTree* Sender, vt::PVirtualNode Node, vt::TColumnIndex Column,
                                 bool& Allowed);
  void VSTColumnNamesDragOver(vt::TBaseVirtualTree* Sender, gui::TObject* Source, gui::TShiftState Shift,
                              gui::TDragState State, gui::TPoint Pt, vt::TDropMode Mode, uint32_t& Effect,
                              bool& Accept);
  void VSTColumnNamesDragDrop(vt::TBaseVirtualTree* Sender, gui::TObject* Source, win::IDataObject* DataObject,
                              const std::vector<win::WORD>& Formats, gui::TShiftState Shift, gui::TPoint Pt,
                              uint32_t& Effect, vt::TDropMode Mode);
  void VSTColumnNamesFocusChanging(vt::TBaseVirtualTree* Sender, vt::PVirtualNode OldNode, vt::PVirtualNode NewNode,
                                   vt::TColumnIndex OldColumn, vt::TColumnIndex NewColumn, bool& Allowed);
  void VSTColumnNamesFreeNode(vt::TBaseVirtualTree* Sender, vt::PVirtualNode Node);
  void VSTColumnNamesGetText(vt::TBaseVirtualTree* Sender, vt::PVirtualNode Node, vt::TColumnIndex Column,
                             vt::TVSTTextType TextType, std::u16string& CellText);
  void VSTColumnNamesInitNode(vt::TBaseVirtualTree* Sender, vt::PVirtualNode ParentNode, vt::PVirtualNode Node,
                              vt::TVirtualNodeInitStates& InitialStates);

  QUORVEX_PUBLISHED_DECL

private:
  void LiveUpdate();
  // Stores the edit's text as Node's width (see the file comment).
  void StoreWidth(vt::PVirtualNode Node);
  vt::PVirtualNode FDragNode = nullptr;
};

// The dialog while one exists, else nullptr.
extern TFormColumnSettings* FormColumnSettings;

}  // namespace vet
