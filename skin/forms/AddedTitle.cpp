/*
 * Keeps an extra title-bar text and its font, and passes changes made through the setters to the
 * owning provider as a frame repaint.
 */
#include "skin/forms/AddedTitle.h"

#include "skin/forms/SkinProvider.h"

namespace skin {

TacAddedTitle::TacAddedTitle() : FFont(std::make_unique<gui::TFont>()) { FFont->SetColor(gui::clNone); }

TacAddedTitle::~TacAddedTitle() = default;

void TacAddedTitle::SetFont(gui::TFont* Value) {
  FFont->Assign(Value);
  Changed();
}

void TacAddedTitle::SetText(std::string_view Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TacAddedTitle::SetShowMainCaption(bool Value) {
  if (FShowMainCaption == Value) return;
  FShowMainCaption = Value;
  Changed();
}

void TacAddedTitle::Changed() {
  // OwnerProvider is null until the owner sets it, so values assigned earlier are stored without a
  // repaint.
  if (!OwnerProvider || OwnerProvider->ComponentState().Contains(gui::csLoading)) return;
  OwnerProvider->RepaintFrameNow();
}

QUORVEX_PUBLISHED_DEF(TacAddedTitle, QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(Text), QUORVEX_PROPERTY(ShowMainCaption).Default(true))

}  // namespace skin
