#pragma once
// TCustomVirtualExplorerCombobox: the address bar of the shell namespace. An owner-painted
// frame shows the current item's icon, its name in an embedded edit (TComboEdit) and a
// drop-down button; the button (F4, Alt+Down, a double click on the icon) opens a small
// explorer tree of the namespace, typing opens a list of matching paths, and Enter resolves
// the typed text to an item. Its current item follows explorer trees and is followed by them
// through change links.
//
// Names travel as wide text from end to end: the edit's 8-bit text is UTF-8, so setting and
// reading it never loses a character.
#include <cstdint>
#include <string>

#include "explorer/ChangeLinks.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/Timer.h"
#include "shell/PIDLManager.h"

namespace shell {
class TNamespace;
}

namespace vet {

class TComboEdit;
class TCustomVirtualExplorerTree;
class TPopupAutoCompleteDropDown;
class TPopupAutoCompleteOptions;
class TPopupExplorerDropDown;
class TPopupExplorerOptions;

// The combo box's options: threaded icons in the explorer drop-down's tree, themed drawing
// (when the platform draws themes), and the current folder selected when that tree opens.
QUORVEX_ENUM(TComboOption, coThreadedImages, coThemeAware, coSelectPathOnDropDown)
using TComboOptions = gui::TSet<TComboOption, 8>;
inline constexpr TComboOptions DefaultComboOptions{coThemeAware, coSelectPathOnDropDown};

// What the edit shows of the current item: its normal display name, or its parsing name
// (the normal name when that is empty).
QUORVEX_ENUM(TComboTextType, cttNormal, cttParsing)
// Editable text, or selection only (the content is drawn highlighted while focused and a
// refreshed text is not selected).
QUORVEX_ENUM(TComboListStyle, clsEditable, clsSelectOnly)

// The button state bits handed to OnComboDraw.
inline constexpr uint8_t cbsLinkUpdate = 0x01,  // inside a change-link update (re-entry guard)
    cbsButtonHot = 0x02,                        // the mouse is over the button
    cbsButtonPressed = 0x04,                    // the button is held down
    cbsButtonPressedOff = 0x08;                 // held down with the mouse off the button

// The stages of painting, each announced to OnComboDraw.
QUORVEX_ENUM(TComboDrawStage, cdsFrame, cdsContent)

// Asked for an item when typed text matches nothing else; a new item the handler gives is
// the combo box's to free.
using TOnComboResolvePath =
    gui::TEvent<void(gui::TObject* Sender, const std::u16string& Path, shell::TNamespace*& Namespace)>;
// Asked before the current item (nil when none) changes.
using TOnComboPathChanging = gui::TEvent<void(gui::TObject* Sender, shell::TNamespace* Current, bool& Allow)>;
// Told the new current item (nil when none).
using TOnComboPathChange = gui::TEvent<void(gui::TObject* Sender, shell::TNamespace* Namespace)>;
// Replaces the built-in "Invalid Path" message.
using TOnComboInvalidPath = gui::TEvent<void(gui::TObject* Sender, const std::u16string& Path)>;
// Before each painting stage; DefaultDraw false skips the stage's own drawing.
using TOnComboDraw =
    gui::TEvent<void(gui::TObject* Sender, gui::TCanvas* Canvas, gui::TRect ClientRect, gui::TRect ButtonRect,
                     uint8_t ButtonState, TComboDrawStage Stage, bool& DefaultDraw)>;

class TCustomVirtualExplorerCombobox : public gui::TCustomControl {
  QUORVEX_CLASS(TCustomVirtualExplorerCombobox, gui::TCustomControl)

public:
  // An inactive combo box 300 x 23 with its edit and both drop-downs (hidden).
  explicit TCustomVirtualExplorerCombobox(gui::TComponent* AOwner = nullptr);
  ~TCustomVirtualExplorerCombobox() override;

  // Makes a copy of Namespace (nil: none) the current item, unless OnPathChanging refuses or
  // its medium is not ready; when active, shows and dispatches it. The caller keeps Namespace.
  void SelectNamespace(shell::TNamespace* Namespace);
  // Opens the explorer drop-down (its loop runs until it closes), or only closes the
  // auto-complete list when that is open.
  void DropDownExplorer();

  bool Active() const { return FActive; }
  virtual void SetActive(bool Value);
  TComboOptions ComboOptions() const { return FComboOptions; }
  void SetComboOptions(TComboOptions Value);
  TComboTextType TextType() const { return FTextType; }
  void SetTextType(TComboTextType Value);
  TComboListStyle ListStyle() const { return FListStyle; }
  void SetListStyle(TComboListStyle Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Bordered() const { return FBordered; }
  void SetBordered(bool Value);
  // The tree this combo box follows; it follows the tree's selection through a change link.
  TCustomVirtualExplorerTree* VirtualExplorerTree() const { return FVirtualExplorerTree; }
  void SetVirtualExplorerTree(TCustomVirtualExplorerTree* Value);

  // The current item (the combo box's own copy), nil when none.
  shell::TNamespace* CurrentNamespace() const { return FNamespace; }
  // The icon shown while there is no current item (-1: none).
  int ImageIndexOverride() const { return FImageIndexOverride; }
  void SetImageIndexOverride(int Value) { FImageIndexOverride = Value; }
  TComboEdit* ComboEdit() const { return FEdit; }
  TPopupExplorerDropDown* ExplorerDropDown() const { return FExplorerDropDown; }
  TPopupExplorerOptions* ExplorerOptions() const { return FExplorerOptions; }
  TPopupAutoCompleteDropDown* AutoCompleteDropDown() const { return FAutoCompleteDropDown; }
  TPopupAutoCompleteOptions* AutoCompleteOptions() const { return FAutoCompleteOptions; }
  // The drop-down button in client coordinates, as last painted.
  gui::TRect ButtonRect() const { return FButtonRect; }
  uint8_t ButtonState() const { return FButtonState; }
  bool Themed() const { return FThemed; }
  // The mouse is over the control or the edit has the focus.
  bool Highlighted() const { return FHighlight; }
  // The hot-tracking timer runs (from mouse entry until the cursor is seen outside).
  bool HotTracking() const { return FHotTrackTimer != nullptr; }

  // Change-link entries, called by the change dispatcher.
  void ChangeLinkChanged(gui::TObject* Server, shell::PItemIDList PIDL);
  void ChangeLinkFreeing(IVETChangeLink* Link);

  TOnComboResolvePath OnResolvePath;
  TOnComboPathChanging OnPathChanging;
  TOnComboPathChange OnPathChange;
  TOnComboInvalidPath OnInvalidPath;
  TOnComboDraw OnComboDraw;

  void Dispatch(gui::TMessage& Message) override;

protected:
  void Loaded() override;
  void SetName(std::string_view NewName) override;
  void SetEnabled(bool Value) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;

  // Tells the change dispatcher that this control moved to PIDL.
  virtual void DispatchChange(shell::PItemIDList PIDL);
  virtual TPopupAutoCompleteOptions* CreateAutoCompleteOptions();
  virtual TPopupAutoCompleteDropDown* CreateAutoCompleteDropDown();
  virtual TPopupExplorerOptions* CreateExplorerOptions();
  virtual TPopupExplorerDropDown* CreateExplorerDropDown();
  virtual void DoResolvePath(const std::u16string& Path, shell::TNamespace*& Namespace);
  virtual void DoComboDraw(gui::TCanvas* Canvas, TComboDrawStage Stage, bool& DefaultDraw);
  virtual void DoPathChange(shell::TNamespace* Namespace);
  virtual void DoPathChanging(shell::TNamespace* Current, bool& Allow);

  // The rectangles the control is laid out in (client coordinates).
  gui::TRect ContentRect();
  gui::TRect ButtonRectNow();
  gui::TRect IconRect();
  gui::TRect EditRect();

private:
  friend class TComboEdit;

  bool IsDesigning() const { return ComponentState().Contains(gui::csDesigning); }
  // The drop-downs' side (ComboDropDowns.cpp).
  bool ExplorerDropDownOpen() const;
  bool AutoCompleteOpen() const;
  void CloseExplorerDropDown();
  // Rolls the explorer drop-down down for the edit, on the current item's path.
  void RollDownExplorer();
  void CloseAutoComplete();
  void CopyFontToDropDowns();
  void FreeDropDowns();

  // Shows the current item's name in the edit (Select: selected, editable style only).
  void RefreshEditText(bool Select);
  void LayoutEdit();
  void FontChanged(gui::TObject* Sender);
  void ThemeChanged();
  void CloseThemes();
  int IconToDraw();
  void PaintFrame(gui::TCanvas* Canvas);
  void PaintContent(gui::TCanvas* Canvas);
  void EraseBackground(win::HDC DC);
  void SetHighlight(bool Value);
  void StartHotTracking();
  void StopHotTracking();
  void HotTrackTick(gui::TObject* Sender);
  void TrackButton(gui::TPoint Client);
  void MouseDown(gui::TMessage& Message);
  void MouseUp();

  gui::TTimer* FHotTrackTimer = nullptr;
  gui::TNotifyEvent FSavedFontChange;
  TCustomVirtualExplorerTree* FVirtualExplorerTree = nullptr;
  bool FThemed = false;
  win::HANDLE FComboTheme = nullptr, FEditTheme = nullptr, FButtonTheme = nullptr;
  shell::TNamespace* FNamespace = nullptr;  // owned
  int FImageIndexOverride = -1;
  gui::TRect FButtonRect{};
  uint8_t FButtonState = 0;
  TComboTextType FTextType = cttNormal;
  TComboOptions FComboOptions{};
  TPopupAutoCompleteDropDown* FAutoCompleteDropDown = nullptr;  // owned
  TPopupAutoCompleteOptions* FAutoCompleteOptions = nullptr;    // owned
  TPopupExplorerDropDown* FExplorerDropDown = nullptr;          // owned
  TPopupExplorerOptions* FExplorerOptions = nullptr;            // owned
  TComboEdit* FEdit = nullptr;                                  // owned
  TComboListStyle FListStyle = clsEditable;
  bool FFlat = false;
  bool FBordered = true;
  bool FActive = false;
  bool FHighlight = false;
};

}  // namespace vet
