#pragma once
// TacListViewWnd: the adapter of a list view. The list body takes the skin's colours through
// the list-view messages, the frame and bars come from the edit adapter, and in report view
// the column header is hooked: a second window procedure paints every column from
// "COLHEADER", with the column under the mouse hot, the pressed one pressed and the skin's
// arrows for sorted columns. Thumb drags scroll the list by whole items (report) or columns
// (list).
#include <vector>

#include "skin/adapters/EditWnd.h"

namespace skin {

// Views as the list view's ViewStyle numbers them.
inline constexpr int lvsIcon = 0, lvsSmallIcon = 1, lvsList = 2, lvsReport = 3;

class TacListViewWnd : public TacEditWnd {
public:
  TacListViewWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacListViewWnd() override;

  void SaveOwnParams() override;
  void RestoreOwnParams() override;
  void RestoreOwnColors() override;
  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;

  // The view: the owner control's ViewStyle, or the raw window's LVM_GETVIEW turned into it.
  int ListViewStyle() const;
  // The header paints from the skin's "COLHEADER", else its "BUTTON"; with neither it keeps
  // its own drawing.
  bool SkinHasHeaderSection() const;
  // The header's window procedure while hooked.
  win::LRESULT HeaderWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  // One column (-2: the empty area right of the last one) into the DC (0: the header's DC).
  void PaintHeaderItem(const gui::TRect& R, int Column, win::HDC DC);
  // Every column; DC 0 paints each into the header's own DC.
  void PaintHeader(win::HDC DC);
  // The header's column indexes in the order they are shown (that of a drag-and-drop
  // header, else their own), at most 4096 of them.
  std::vector<int> ShownColumns() const;
  // The rectangle of column Index in the header's client area, cut to the header's reach.
  gui::TRect ColumnRect(int Index) const;
  // The position of the column under the screen point; -2 for none.
  int ColumnAtPoint(win::POINT Screen) const;

  win::HWND HeaderHandle = nullptr;
  win::WNDPROC HeaderProcInstance = nullptr;
  win::WNDPROC OldHeaderProc = nullptr;
  gui::TColor SavedTextBkColor = 0;
  int PressedColumn = -1;
  int HotColumn = -1;

protected:
  bool MakesOwnerOpaque() const override { return false; }

private:
  void HookHeader(win::HWND Header);
  // The old procedure goes back only while the header's is still this adapter's: a
  // procedure installed over it later keeps its place.
  void UnhookHeader();
  void ThumbScroll(gui::TMessage& Message);
  void AfterInherited(const gui::TMessage& Message);
  void HandleHeaderMessage(gui::TMessage& Message);
  win::LRESULT CallOldHeaderProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  // The header whose chain holds HeaderProcInstance while OldHeaderProc is set.
  win::HWND HookedHeader = nullptr;
};

}  // namespace skin
