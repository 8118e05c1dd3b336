#pragma once
// The list box of the class library over the system's "ListBox" window.
#include <memory>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/StringList.h"

namespace gui {

QUORVEX_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed)

// Paints one item of an lbOwnerDrawFixed list on the list's Canvas.
using TDrawItemEvent = TEvent<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TListBox : public TWinControl {
  QUORVEX_CLASS(TListBox, TWinControl)

public:
  explicit TListBox(TComponent* AOwner = nullptr);
  ~TListBox() override;

  // The items; changes show in the window at once (kept in order when Sorted).
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // The chosen item (the focused one when several may be chosen), -1 for none.
  int ItemIndex();
  void SetItemIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // With MultiSelect: Shift and Ctrl extend the selection (else every click toggles).
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  int SelCount();
  bool Selected(int Index);
  void SetSelected(int Index, bool Value);
  int ItemHeight();
  void SetItemHeight(int Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int TopIndex();
  void SetTopIndex(int Value);
  // Draws on the window's DC while OnDrawItem runs.
  TCanvas* Canvas() const { return FCanvas.get(); }
  void Clear() { FItems->Clear(); }

  TDrawItemEvent OnDrawItem;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  void ItemsChanged(TObject* Sender);
  void DrawItem(const void* DrawItemStruct);

  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TCanvas> FCanvas;
  std::vector<bool> FSelected;  // kept while there is no window
  int FItemIndex = -1;
  int FItemHeight = 13;
  int FTopIndex = 0;
  bool FMultiSelect = false, FExtendedSelect = true, FSorted = false;
  TListBoxStyle FStyle = lbStandard;
};

}  // namespace gui
