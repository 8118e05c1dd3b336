#pragma once
// TacComboBoxWnd: the adapter of a combo box: its frame, its own drawn drop-down button
// ("COMBOBTN" with the "COMBOBOX" arrow), the text of a drop-down list, and the list that
// drops down, which gets a TacComboListWnd of its own the first time the box is asked for
// the list's colours.
#include <map>

#include "skin/adapters/EditWnd.h"

namespace skin {

class TacComboListWnd;

// The combo box's style: 1 simple, 2 drop-down, 3 drop-down list.
int ComboStyle(win::HWND Wnd);

class TacComboBoxWnd : public TacEditWnd {
public:
  TacComboBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacComboBoxWnd() override;

  void SkinWndProc(gui::TMessage& Message) override;
  // The drop-down button in window coordinates (empty for a simple box).
  virtual void GetButtonRect(gui::TRect& R);

  win::HWND ListHandle = nullptr;
  TacComboListWnd* ListAdapter = nullptr;
  bool ListOpening = false;

  // The button and its arrow into the DC; RepaintComboButton into the window's DC.
  void PaintComboButton(win::HDC DC);
  void RepaintComboButton();
  // The shown text into the cache image.
  void DrawComboText();
  // The cache image of a simple box: its edit's height and the frame.
  void BuildSimpleComboCache();
  int ComboGlyphHeight() const;

protected:
  // The button's place for a button Width pixels wide: 2 pixels inside the window's right
  // edge, or its left one for right-to-left reading, as high as the window less 2 each side.
  void ButtonRectOfWidth(int Width, gui::TRect& R) const;

private:
  void WMPaint(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  void WMCtlColorListBox(gui::TMessage& Message);
  // The list adapter detached and freed; with Border the list gets a plain frame back.
  void FreeListAdapter(bool Border);
  // The brush of a colour for the list, kept until the skin changes or the adapter goes.
  win::HBRUSH ListBrush(gui::TColor Color);
  void FreeListBrushes();
  // Invalidates and updates the whole window of an owner control.
  void RepaintControl();
  // The item's text, however long.
  std::string ItemText(int Index) const;

  std::map<gui::TColor, win::HBRUSH> FListBrushes;
};

class TacComboListWnd : public TacEditWnd {
public:
  using TacEditWnd::TacEditWnd;

  // The drop-down list's adapter as the combo box's adapter makes it.
  static TacComboListWnd* CreateForCombo(win::HWND List, bool Simple, bool HasItems, std::string_view Section,
                                         TsSkinManager* Manager, TsCommonData* Data);

  void SkinWndProc(gui::TMessage& Message) override;

  bool ListShown = false;
  bool SimpleBox = false;

protected:
  // Visual styles go off only for a list that has items to show.
  bool KeepsVisualStyles(bool Repaint) const override { return !Repaint; }

private:
  // The cache before each paint: a plain box in the list's colours, or the skin's for a
  // simple box.
  void PrepareListCache();
  void WMNCPaint(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  void WMLButtonUp(gui::TMessage& Message);
};

}  // namespace skin
