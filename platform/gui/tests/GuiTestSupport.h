#pragma once
// What the tests of controls and forms share: a headless display with a fresh application
// per test, a small panel-like control of our own (TTestBox) that publishes a property of
// each kind the stored descriptions use, and input helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/gui/rtl/Collection.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Windows.h"

extern const gui::TResourceModule QuorvexGuiTestResources;

namespace gui::testing {

class TTestBoxItem : public TCollectionItem {
  QUORVEX_CLASS(TTestBoxItem, TCollectionItem)

public:
  using TCollectionItem::TCollectionItem;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value) { FCaption = Value; }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Caption))

private:
  std::string FCaption;
};

// A framed box that paints its colour and caption, holds children, and when clicked can
// close its modal form with a result.
class TTestBox : public TCustomControl {
  QUORVEX_CLASS(TTestBox, TCustomControl)

public:
  explicit TTestBox(TComponent* AOwner = nullptr)
      : TCustomControl(AOwner), FItems(std::make_unique<TOwnedCollection>(this, TTestBoxItem::StaticClass())) {
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 100, 50);
    FParentColor = false;
    FColor = clBtnFace;
    Brush()->SetColor(clBtnFace);
  }

  TCollection* Items() const { return FItems.get(); }
  const std::vector<uint8_t>& Glyph() const { return FGlyph; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  std::vector<std::string> Events;  // what happened to the box, in order

  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_MOUSEENTER) Events.push_back("mouse enter");
    if (Message.Msg == CM_MOUSELEAVE) Events.push_back("mouse leave");
    inherited::Dispatch(Message);
  }
  void Click() override {
    inherited::Click();
    if (FModalResult != mrNone)
      if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
                    QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Color).Default(clBtnFace),
                    QUORVEX_READONLY(Items), QUORVEX_PROPERTY(ModalResult).Default(0),
                    QUORVEX_PROPERTY(ParentColor).Default(false), QUORVEX_PROPERTY(ShowHint).Default(false),
                    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(TabStop).Default(false),
                    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnEnter),
                    QUORVEX_EVENT(OnExit), QUORVEX_EVENT(OnKeyDown), QUORVEX_EVENT(OnMouseDown))

protected:
  void DefineProperties(TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    Filer->DefineBinaryProperty("Glyph", Bind(this, &TTestBox::ReadGlyph), Bind(this, &TTestBox::WriteGlyph),
                                !FGlyph.empty());
  }
  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->Pen()->SetColor(clBlack);
    canvas->Rectangle(ClientRect());
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(4, 4, Caption());
  }
  void DoEnter() override {
    Events.push_back("enter");
    inherited::DoEnter();
  }
  void DoExit() override {
    Events.push_back("exit");
    inherited::DoExit();
  }

private:
  void ReadGlyph(TStream& Stream) {
    FGlyph.resize(size_t(Stream.Size()));
    Stream.ReadBuffer(FGlyph.data(), int64_t(FGlyph.size()));
  }
  void WriteGlyph(TStream& Stream) { Stream.WriteBuffer(FGlyph.data(), int64_t(FGlyph.size())); }

  std::unique_ptr<TOwnedCollection> FItems;
  std::vector<uint8_t> FGlyph;
  TModalResult FModalResult = mrNone;
};

// Each test gets a headless display and an application of its own (HeadlessApp.h), with the
// test controls registered and the tests' own resources.
class GuiTest : public HeadlessAppTest {
protected:
  GuiTest() {
    RegisterClasses({TTestBox::StaticClass()});
    RegisterResourceModule(QuorvexGuiTestResources);
  }
};

}  // namespace gui::testing
