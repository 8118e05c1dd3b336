#pragma once
// A second text in the title bar, beside the form's caption or in its place.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace skin {

class TsSkinProvider;

class TacAddedTitle : public gui::TPersistent {
  QUORVEX_CLASS(TacAddedTitle, gui::TPersistent)

public:
  TacAddedTitle();
  ~TacAddedTitle() override;

  // Its colour starts as clNone: the title section's text colour is used then.
  gui::TFont* Font() const { return FFont.get(); }
  // Takes Value's attributes and repaints, even when nothing differs.
  void SetFont(gui::TFont* Value);
  const std::string& Text() const { return FText; }
  void SetText(std::string_view Value);
  bool ShowMainCaption() const { return FShowMainCaption; }
  void SetShowMainCaption(bool Value);

  // Set by the provider that owns this object.
  TsSkinProvider* OwnerProvider = nullptr;

  QUORVEX_PUBLISHED_DECL

private:
  // Repaints the owner's frame, unless it is being read from its form description.
  void Changed();

  bool FShowMainCaption = true;
  std::string FText;
  std::unique_ptr<gui::TFont> FFont;
};

}  // namespace skin
