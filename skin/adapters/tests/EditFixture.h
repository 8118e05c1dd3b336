#pragma once
// Edit-family adapters on the host form: class-library controls with skin data of their own
// or raw child windows, adapted after they are shown, and the bar state the adapter keeps
// against the window's own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gui/rtl/Published.h"
#include "platform/win/user/ScrollBars.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin::testing {

class EditFamilyTest : public AdapterPixelTest {
protected:
  explicit EditFamilyTest(kit::TSkin Skin = kit::FullSkin(), bool Textured = true)
      : AdapterPixelTest(std::move(Skin), Textured) {}
  // The adapters borrow the skin datas: they go first.
  ~EditFamilyTest() override {
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
    datas.clear();
  }

  // Adapts the window (of Control when given, which then gets skin data of its own) with
  // the section, and paints it.
  template <class T>
  T* Adapt(win::HWND Wnd, gui::TControl* Control = nullptr, std::string_view Section = "") {
    TsCommonData* data = nullptr;
    if (Control) {
      datas.push_back(std::make_unique<TsCommonData>(Control, true));
      data = datas.back().get();
    }
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, data, manager.get(), Section);
    adapters.push_back(adapter);
    Settle(Wnd);
    session.PumpUntilIdle();
    return adapter;
  }
public:
  // A class-library control on the host form.
  template <class T>
  T* Control(const gui::TRect& R) {
    auto* control = new T(host);
    control->SetParent(host);
    control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    return control;
  }
protected:
  // Frees one of the fixture's adapters before the test ends.
  void Free(TacMainWnd* Adapter) {
    std::erase(adapters, Adapter);
    delete Adapter;
  }

  const TsGeneralData& SectionOf(const TacMainWnd* Adapter) const {
    return manager->Skin().Sections[size_t(Adapter->CommonData->FSectionIndex)];
  }
  // The bar as the adapter last read it agrees with the window's scroll state.
  static void ExpectBarInStep(TacScrollWnd* Adapter, int Bar) {
    win::SCROLLINFO own{sizeof(win::SCROLLINFO), win::SIF_ALL, 0, 0, 0, 0, 0};
    win::GetScrollInfo(Adapter->Handle, Bar, &own);
    const win::SCROLLINFO& kept = (Bar == win::SB_VERT ? Adapter->VertBar : Adapter->HorzBar)->ScrollInfo;
    EXPECT_EQ(kept.nMax, own.nMax);
    EXPECT_EQ(kept.nPage, own.nPage);
    EXPECT_EQ(kept.nPos, own.nPos);
  }

  std::vector<std::unique_ptr<TsCommonData>> datas;
};

}  // namespace skin::testing
