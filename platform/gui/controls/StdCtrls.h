#pragma once
// Standard controls of the class library over the system's windows: the combo box, the
// push button, check box and radio button (over "Button"), the scroll bar (over
// "ScrollBar"), and the group box, a container that draws its own frame.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/StringList.h"

namespace gui {

QUORVEX_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

class TComboBox : public TWinControl {
  QUORVEX_CLASS(TComboBox, TWinControl)

public:
  explicit TComboBox(TComponent* AOwner = nullptr);
  ~TComboBox() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // The items; changes show in the window at once.
  TStrings* Items() const { return FItems.get(); }
  // The chosen item, -1 for none; a bad index chooses none.
  int ItemIndex();
  void SetItemIndex(int Value);
  bool DroppedDown();
  void SetDroppedDown(bool Value);
  // Text (Text/SetText) is what the edit of csDropDown and csSimple holds, which the user
  // may type freely, and the chosen item's of csDropDownList (where setting it chooses the
  // item that is it). The edit's selection is in bytes of the UTF-8 text.
  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  std::string SelText();
  void SetSelText(std::string_view Value);

  // Told when the user chose another item or typed in the edit (not when the program sets
  // ItemIndex or Text).
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;

private:
  void ItemsChanged(TObject* Sender);
  bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }
  std::pair<int, int> Selection();
  void Select(int From, int To);

  TComboBoxStyle FStyle = csDropDown;
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
};

QUORVEX_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
QUORVEX_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
             scEndScroll)
using TScrollEvent = TEvent<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Caption text as the button controls draw it: in `Color`, or embossed (a highlight copy
// under a shadow one) when disabled.
void DrawButtonCaption(win::HDC DC, const std::string& Text, win::RECT Rect, win::UINT Format, bool Enabled,
                       win::COLORREF Color);

// What the controls over the system's "Button" share: the window class, and clicks coming
// back as BN_CLICKED.
class TButtonControl : public TWinControl {
  QUORVEX_CLASS(TButtonControl, TWinControl)

public:
  explicit TButtonControl(TComponent* AOwner = nullptr);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // The user clicked (mouse, Space or BM_CLICK).
  virtual void Clicked() { Click(); }
};

class TButton : public TButtonControl {
  QUORVEX_CLASS(TButton, TButtonControl)

public:
  explicit TButton(TComponent* AOwner = nullptr);

  // Enter in the form clicks the default button (unless another button has the focus);
  // Escape clicks the cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Clicking sets the parent form's ModalResult to this (when not mrNone).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // Makes the button the one Enter clicks (shown by a dark frame) or not.
  virtual void SetButtonStyle(bool ADefault);

  bool FActive = false;  // the button Enter clicks now

private:
  bool FDefault = false, FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TCheckBox : public TButtonControl {
  QUORVEX_CLASS(TCheckBox, TButtonControl)

public:
  explicit TCheckBox(TComponent* AOwner = nullptr);

  // Changing the state (by the user or the program) runs OnClick.
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  // Clicks cycle through the grayed state too.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // Where the text is: right of the box (taRightJustify) or left of it.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Clicked() override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

// Radio buttons with the same parent form a group: checking one unchecks the others.
class TRadioButton : public TButtonControl {
  QUORVEX_CLASS(TRadioButton, TButtonControl)

public:
  explicit TRadioButton(TComponent* AOwner = nullptr);

  // Becoming checked runs OnClick.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Clicked() override { SetChecked(true); }

private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

// A container with an etched frame and its caption in the frame's top edge.
class TGroupBox : public TCustomControl {
  QUORVEX_CLASS(TGroupBox, TCustomControl)

public:
  explicit TGroupBox(TComponent* AOwner = nullptr);

  QUORVEX_PUBLISHED_DECL

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

private:
  int CaptionHeight();
};

class TScrollBar : public TWinControl {
  QUORVEX_CLASS(TScrollBar, TWinControl)

public:
  explicit TScrollBar(TComponent* AOwner = nullptr);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  // Kept within Min..Max - PageSize + 1; a change runs OnChange.
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  // Sets all three at once; raises EInvalidOperation when AMax < AMin.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  // Told of each scroll request with the position it leads to, which the handler may change.
  TScrollEvent OnScroll;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  void Scrolled(TScrollCode Code);
  void UpdateWindow();
  int LastPosition() const;

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
};

}  // namespace gui
