#pragma once
// The persistent bases every object of the list view model descends from, and the group
// margins.
#include <cstdint>
#include <memory>

#include "listview/Listview.h"
#include "platform/gui/rtl/Persistent.h"

namespace gui {
class TBrush;
class TCanvas;
class TFont;
class TPen;
}  // namespace gui

namespace lv {

// Saves and restores a canvas's pen, brush and font around painting.
class TBriskCanvasStore : public gui::TObject {
  QUORVEX_CLASS(TBriskCanvasStore, gui::TObject)

public:
  TBriskCanvasStore();
  ~TBriskCanvasStore() override;

  // Copies the canvas's pen, brush and font.
  void SaveCanvas(gui::TCanvas* Canvas);
  // Gives the canvas the pen, brush and font saved last; nothing before the first save.
  void RestoreCanvas(gui::TCanvas* Canvas);

private:
  std::unique_ptr<gui::TBrush> FBrush;
  std::unique_ptr<gui::TFont> FFont;
  std::unique_ptr<gui::TPen> FPen;
};

class TBriskPersistent : public gui::TPersistent {
  QUORVEX_CLASS(TBriskPersistent, gui::TPersistent)

public:
  TBriskPersistent() = default;
};

// Knows the control it belongs to.
class TBriskOwnedPersistent : public TBriskPersistent {
  QUORVEX_CLASS(TBriskOwnedPersistent, TBriskPersistent)

public:
  using TCreateArg = TCustomBriskListview*;
  explicit TBriskOwnedPersistent(TCustomBriskListview* AOwner = nullptr) : FOwnerListview(AOwner) {}

  TCustomBriskListview* OwnerListview() const { return FOwnerListview; }

protected:
  const gui::TPersistent* GetOwner() const override { return FOwnerListview; }

private:
  TCustomBriskListview* FOwnerListview;
};

// Base of the painters: a canvas store made on first use.
class TBriskOwnedPersistentView : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskOwnedPersistentView, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  TBriskCanvasStore* CanvasStore();

private:
  std::unique_ptr<TBriskCanvasStore> FCanvasStore;
};

// A margin of a group: its size counts only while it is visible and the control shows
// group margins.
class TBriskMargin : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskMargin, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  int Size() const { return FSize; }
  // Clamped to 0..the platform's coordinate range (as cell sides are). Changes rebuild the
  // owner's layout.
  void SetSize(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int RuntimeSize() const;
  // Copies Size and Visible from another margin, silently; any other source is ignored.
  void Assign(const gui::TPersistent* Source) override;

protected:
  int FSize = 30;
  bool FVisible = false;
};

class TBriskHeaderMargin : public TBriskMargin {
  QUORVEX_CLASS(TBriskHeaderMargin, TBriskMargin)

public:
  explicit TBriskHeaderMargin(TCustomBriskListview* AOwner = nullptr) : TBriskMargin(AOwner) { FVisible = true; }
};

}  // namespace lv
