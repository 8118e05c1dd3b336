#pragma once
// The about box: the program's name, version, maker and credits, shown modally from the
// main window's "About" menu item.
#include <string_view>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/forms/Forms.h"

namespace app {

// The maker's web page that the link label opens.
inline constexpr std::string_view MakerAddress = "https://quorvex.example/";

class TAboutBox : public gui::TForm {
  QUORVEX_CLASS(TAboutBox, gui::TForm)

public:
  using TForm::TForm;
  ~TAboutBox() override;

  gui::TPanel* Panel1 = nullptr;
  gui::TImage* ProgramIcon = nullptr;
  gui::TLabel* ProductName = nullptr;
  gui::TLabel* Version = nullptr;
  gui::TLabel* Label4 = nullptr;
  gui::TLabel* Copyright = nullptr;
  gui::TLabel* Comments = nullptr;
  gui::TLabel* Label2 = nullptr;
  gui::TLabel* Label3 = nullptr;
  gui::TLabel* Label1 = nullptr;
  gui::TButton* OKButton = nullptr;

  void Label4Click(gui::TObject* Sender);

  QUORVEX_PUBLISHED_DECL
};

extern TAboutBox* AboutBox;

}  // namespace app
