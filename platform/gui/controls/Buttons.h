#pragma once
// The bitmap button: a push button that draws a glyph beside its caption.
#include <memory>

#include "platform/gui/controls/ButtonFace.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/OwnerDraw.h"

namespace gui {

QUORVEX_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)

class TBitBtn : public TButton {
  QUORVEX_CLASS(TBitBtn, TButton)

public:
  explicit TBitBtn(TComponent* AOwner = nullptr);
  ~TBitBtn() override;

  // The glyph holds NumGlyphs images side by side: up, disabled, down, held down. Its
  // bottom-left pixel's colour is transparent. Without a disabled image the disabled
  // button shows the up image embossed.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  // 1 to 4; a glyph whose width is a multiple (up to 4) of its height sets it.
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels from the edge to the glyph; -1 centres glyph and caption together.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // Pixels between glyph and caption; -1 centres the caption in the room left.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // A standard kind sets the caption and modal result (unless already chosen) and makes
  // OK and Yes the default, Cancel and No the cancel button; Close closes the form.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  void Click() override;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void SetButtonStyle(bool ADefault) override;

private:
  void GlyphChanged(TObject* Sender);
  void DrawItem(const win::DRAWITEMSTRUCT& Item);

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1, FSpacing = 4;
  TBitBtnKind FKind = bkCustom;
};

}  // namespace gui
