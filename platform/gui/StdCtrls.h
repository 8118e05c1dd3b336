#pragma once
// Standard controls of the class library over the system's windows: the combo box.
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Published.h"
#include "platform/gui/StringList.h"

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

  // Told when the user chose another item (not when the program sets ItemIndex).
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Style).Default(csDropDown), QUORVEX_PROPERTY(ItemIndex).Default(-1),
                    QUORVEX_READONLY(Items), QUORVEX_PROPERTY(Hint), QUORVEX_PROPERTY(ShowHint),
                    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(true),
                    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Visible).Default(true),
                    QUORVEX_EVENT(OnChange), QUORVEX_EVENT(OnDropDown), QUORVEX_EVENT(OnCloseUp))

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  void ItemsChanged(TObject* Sender);

  TComboBoxStyle FStyle = csDropDown;
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
};

}  // namespace gui
