#pragma once
// Controls and forms that answer the skin command as skinned ones would and keep the
// sub-commands that reached them, for the tests of the senders and broadcasts.
#include <functional>
#include <vector>

#include "graphics/DCFills.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messages.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin::testing {

template <class Base>
class TRecording : public Base {
public:
  using Base::Base;

  win::LRESULT IsSkinned = 0;     // the answer to SMC_ISSKINNED
  win::LRESULT Reply = 0;         // the answer to every other sub-command
  std::vector<int> Received;      // the sub-commands other than SMC_ISSKINNED, in order
  gui::TColor PaintColor = -1;    // when set, WM_PAINT with a DC fills the control with it
  int Paints = 0;
  std::function<void()> OnPaint;  // runs while the control paints
  std::vector<bool> Redraws;      // WM_SETREDRAW, in order

  // Windowed controls only: lets the window go, as when it is being recreated.
  void DropWindow() { this->DestroyHandle(); }

  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD) {
      const int command = SkinCmdOf(Message.WParam);
      if (command == SMC_ISSKINNED) {
        Message.Result = IsSkinned;
        return;
      }
      Received.push_back(command);
      Message.Result = Reply;
      return;
    }
    if (Message.Msg == win::WM_SETREDRAW) Redraws.push_back(Message.WParam != 0);
    if (Message.Msg == win::WM_PAINT && Message.WParam && PaintColor != -1) {
      ++Paints;
      graphics::FillDCRect(reinterpret_cast<win::HDC>(Message.WParam), gui::Rect(0, 0, this->Width(), this->Height()),
                           PaintColor);
      if (OnPaint) OnPaint();
      return;
    }
    Base::WndProc(Message);
  }
};

using TRecControl = TRecording<gui::TCustomControl>;
using TRecGraphic = TRecording<gui::TGraphicControl>;
using TRecForm = TRecording<gui::TForm>;

}  // namespace skin::testing
