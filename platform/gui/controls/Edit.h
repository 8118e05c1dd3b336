#pragma once
// The edit boxes of the class library over the system's "Edit" window: TCustomEdit holds
// the behaviour (descendants may ask for other window styles in CreateParams, a multi-line
// window for instance), TEdit is the single-line box forms describe.
// Selection positions are byte offsets into the UTF-8 text, as the window counts them.
#include <string>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

QUORVEX_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)

class TCustomEdit : public TWinControl {
  QUORVEX_CLASS(TCustomEdit, TWinControl)

public:
  explicit TCustomEdit(TComponent* AOwner = nullptr);

  // The most the user may type, in bytes; 0 means no limit of our own.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Shown for every character when not #0; the text stays as typed.
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // Select everything when the box is entered with the keyboard.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool Modified();
  void SetModified(bool Value);

  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  std::string SelText();
  void SetSelText(std::string_view Value);
  void SelectAll();
  void Clear() { SetText(""); }

  // Told after every change of the text, the user's and the program's.
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;

private:
  std::pair<int, int> Selection();

  int FMaxLength = 0;
  bool FReadOnly = false;
  char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FModified = false;
};

class TEdit : public TCustomEdit {
  QUORVEX_CLASS(TEdit, TCustomEdit)

public:
  using TCustomEdit::TCustomEdit;

  QUORVEX_PUBLISHED_DECL
};

}  // namespace gui
