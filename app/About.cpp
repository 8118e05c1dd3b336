/*
 * Opens the maker's web page through the shell when the label is clicked, and keeps the global
 * pointer from outliving its box.
 */
#include "app/About.h"

#include <algorithm>
#include <array>

#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/WindowPos.h"

namespace app {

TAboutBox* AboutBox = nullptr;

TAboutBox::~TAboutBox() {
  // A box that is not the current one leaves the pointer alone.
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::Label4Click(gui::TObject*) {
  // The address goes to the shell as a zero-terminated text of at most 80 characters.
  std::array<char, 80> address{};
  // At most 79 characters are copied, so the zero-filled array's last byte stays as terminator.
  std::copy_n(MakerAddress.begin(), std::min(MakerAddress.size(), address.size() - 1), address.begin());
  win::ShellExecute(Handle(), "open", address.data(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

QUORVEX_PUBLISHED_DEF(TAboutBox,
    QUORVEX_FIELD(Panel1), QUORVEX_FIELD(ProgramIcon), QUORVEX_FIELD(ProductName),
    QUORVEX_FIELD(Version), QUORVEX_FIELD(Label4), QUORVEX_FIELD(Copyright), QUORVEX_FIELD(Comments),
    QUORVEX_FIELD(Label2), QUORVEX_FIELD(Label3), QUORVEX_FIELD(Label1), QUORVEX_FIELD(OKButton),
    QUORVEX_METHOD(Label4Click))

}  // namespace app
