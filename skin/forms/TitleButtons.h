#pragma once
// The user's title buttons (TitleButtons of a skin provider) and the custom title icon.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Published.h"
#include "skin/forms/CaptionButton.h"

namespace gui {
class THintWindow;
}

namespace skin {

class TsSkinProvider;

class TsTitleButton : public gui::TCollectionItem {
  QUORVEX_CLASS(TsTitleButton, gui::TCollectionItem)

public:
  explicit TsTitleButton(gui::TCollection* Collection = nullptr);
  ~TsTitleButton() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // A copy of Value; an empty glyph shows none.
  gui::TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(gui::TBitmap* Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string_view Value) { FHint = Value; }
  const std::string& Name() const { return FName; }
  void SetName(std::string_view Value) { FName = Value; }
  bool UseSkinData() const { return FUseSkinData; }
  void SetUseSkinData(bool Value) { FUseSkinData = Value; }
  bool Visible() const { return FVisible; }
  // A change repaints the provider's frame at once.
  void SetVisible(bool Value);
  gui::TMouseEvent OnMouseDown;
  gui::TMouseEvent OnMouseUp;

  // Copies everything but Visible into another title button; anything else is the class
  // library's assignment error.
  void AssignTo(gui::TPersistent* Dest) const override;

  // A hint window at the cursor while the button is hot; nothing for an empty hint.
  void ShowHint();
  void HideHint();
  bool HintShown() const { return FHintWindow != nullptr; }
  void DoMouseDown(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y);
  void DoMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y);

  TsSkinProvider* Provider() const;
  TacCaptionButton BtnData;

  QUORVEX_PUBLISHED_DECL

protected:
  std::string GetDisplayName() const override { return FName; }

private:
  bool FEnabled = true;
  std::unique_ptr<gui::TBitmap> FGlyph;
  std::string FHint;
  std::string FName = "TsTitleButton";
  bool FUseSkinData = true;
  bool FVisible = true;
  gui::THintWindow* FHintWindow = nullptr;
};

class TsTitleButtons : public gui::TOwnedCollection {
  QUORVEX_CLASS(TsTitleButtons, gui::TOwnedCollection)

public:
  explicit TsTitleButtons(TsSkinProvider* Owner);
  TsTitleButton* Add() { return static_cast<TsTitleButton*>(TCollection::Add()); }
  TsTitleButton* Items(int Index) const { return static_cast<TsTitleButton*>(TCollection::Items(Index)); }
  TsSkinProvider* Provider() const { return FProvider; }

private:
  TsSkinProvider* FProvider;
};

// A title button's glyph with its top-left at (X, Y): a 32-bit glyph copied with its
// transparency, any other pasted without the colour of its bottom-left pixel.
void DrawTitleGlyph(gui::TBitmap* Target, gui::TBitmap* Glyph, int X, int Y);

// A glyph that replaces the form icon in the title; sizes of 0 follow the caption height.
class TsTitleIcon : public gui::TPersistent {
  QUORVEX_CLASS(TsTitleIcon, gui::TPersistent)

public:
  TsTitleIcon();
  ~TsTitleIcon() override;
  gui::TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(gui::TBitmap* Value) { FGlyph->Assign(Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }

  QUORVEX_PUBLISHED_DECL

private:
  std::unique_ptr<gui::TBitmap> FGlyph;
  int FHeight = 0;
  int FWidth = 0;
};

}  // namespace skin
