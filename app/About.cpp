#include "app/About.h"

#include <algorithm>
#include <array>

#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/WindowPos.h"

namespace app {

TAboutBox* AboutBox = nullptr;

TAboutBox::~TAboutBox() {
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::Label4Click(gui::TObject*) {
  // The address goes to the shell as a zero-terminated text of at most 80 characters.
  std::array<char, 80> address{};
  std::copy_n(MakerAddress.begin(), std::min(MakerAddress.size(), address.size() - 1), address.begin());
  win::ShellExecute(Handle(), "open", address.data(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

}  // namespace app
