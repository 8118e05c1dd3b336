#pragma once
// Test-only skinned controls: each owns a TsCommonData and hands every message to
// HandleCommonMessage first, as the window procedures of skinned objects do. The painted
// ones rebuild their cache with their effective background colour whenever it is marked
// changed and copy it to the screen, so a test can read back what the skin data decided.
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/DCFills.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin::testing {

template <class Base>
class TSkinnedBase : public Base {
public:
  // Kind is set before the section so that an empty Section takes the kind's default.
  TSkinnedBase(gui::TComponent* Owner, int Kind, std::string_view Section, bool WithCache = true)
      : Base(Owner), SkinData(this, WithCache) {
    SkinData.FCtrlKind = Kind;
    if (Section.empty()) SkinData.ApplyDefaultSection();
    else SkinData.SetSkinSection(Section);
  }

  TsCommonData SkinData;
  std::vector<win::UINT> Reached;  // messages that went on to the control's own handling
  std::vector<int> Commands;       // the skin commands among them

  void WndProc(gui::TMessage& Message) override {
    if (HandleCommonMessage(Message, &SkinData)) return;
    Reached.push_back(Message.Msg);
    if (Message.Msg == SM_ALPHACMD) Commands.push_back(SkinCmdOf(Message.WParam));
    Base::WndProc(Message);
  }
};

template <class Base>
class TSkinnedPainted : public TSkinnedBase<Base> {
public:
  using TSkinnedBase<Base>::TSkinnedBase;
  int Rebuilds = 0;  // how often the cache was painted anew

protected:
  void Paint() override {
    TsCommonData& data = this->SkinData;
    data.PrepareCache();
    gui::TBitmap* cache = data.Cache();
    if (data.FBgDirty) {
      graphics::FillDCRect(cache->Canvas()->Handle(), gui::Rect(0, 0, cache->Width(), cache->Height()),
                           data.BgColorFor(data.IsHot() ? 1 : 0, nullptr));
      data.FBgDirty = false;
      ++Rebuilds;
    }
    win::BitBlt(this->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                win::SRCCOPY);
  }
};

using TSkinnedPanel = TSkinnedPainted<gui::TPanel>;
using TSkinnedControl = TSkinnedPainted<gui::TCustomControl>;
using TSkinnedForm = TSkinnedPainted<gui::TForm>;
using TSkinnedEdit = TSkinnedBase<gui::TEdit>;

}  // namespace skin::testing
