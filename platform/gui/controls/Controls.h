#pragma once
// Controls: TControl (a rectangle on its parent that draws and takes the mouse),
// TWinControl (a control with a window of its own, created on demand, holding children),
// TGraphicControl and TCustomControl (the two with a canvas to paint on) and
// TControlCanvas.
//
// Every message a control gets runs through WindowProc (a replaceable handler that starts
// as WndProc), then Dispatch, which hands it to the handler for its number; a class's
// Dispatch handles its own messages and passes the rest to inherited::Dispatch, and what
// nobody handles reaches DefaultHandler. A windowed control's window procedure is a thunk
// into MainWndProc; DefaultHandler calls the procedure the window class had (DefWndProc),
// so others can subclass the window with SetWindowLongPtr(GWLP_WNDPROC) as usual.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowClass.h"

namespace gui {

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TReader;

QUORVEX_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
QUORVEX_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind, 8>;
inline constexpr TAnchors AnchorAlign[] = {
    {akLeft, akTop}, {akLeft, akTop, akRight}, {akLeft, akRight, akBottom}, {akLeft, akTop, akBottom},
    {akRight, akTop, akBottom}, {akLeft, akTop, akRight, akBottom}, {akLeft, akTop}};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag, 8>;

enum TControlStyleFlag : uint8_t {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleFlag, 32>;
enum TControlStateFlag : uint8_t {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy,
  csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateFlag, 16>;

// Mouse cursors: the screen's cursor list (TScreen::Cursors) holds one per value.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
                         crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                         crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                         crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                         crHandPoint = -21, crSizeAll = -22;
// The type of Cursor properties: integers that form descriptions write as "crHourGlass".
const TTypeInfo* CursorTypeInfo();

// What a modal form answers: the id of the button that closed it (message-box ids).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7, mrAll = mrNo + 1, mrNoToAll = mrAll + 1, mrYesToAll = mrNoToAll + 1;

QUORVEX_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
QUORVEX_ENUM(TDragMode, dmManual, dmAutomatic)
QUORVEX_ENUM(TDragKind, dkDrag, dkDock)
QUORVEX_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
QUORVEX_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom)
using TBevelEdges = TSet<TBevelEdge, 8>;
QUORVEX_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
QUORVEX_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
QUORVEX_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
             imSHanguel, imHanguel)
using TImeName = std::string;

// The class library's own drag and drop (DragObjects.h): what a drag carries, and the CM_DRAG
// message that asks the controls it passes (WParam a TDragMessage, LParam a TDragRec*).
class TDragObject;
class TDragImageList;
QUORVEX_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
QUORVEX_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget)
struct TDragRec {
  TPoint Pos;  // the mouse, screen coordinates
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;  // the control the drag is over (set for all but dmFindTarget)
  bool Docking = false;
};

// Size limits of a control (0: no limit), kept whenever it is sized. A maximum set below the
// minimum lowers the minimum to it; a minimum set above the maximum raises the maximum.
// Negative values mean no limit.
class TSizeConstraints : public TPersistent {
  QUORVEX_CLASS(TSizeConstraints, TPersistent)

public:
  explicit TSizeConstraints(TControl* Control = nullptr) : FControl(Control) {}
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value) { SetLimit(FMinHeight, FMaxHeight, Value, true); }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { SetLimit(FMinWidth, FMaxWidth, Value, true); }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { SetLimit(FMinHeight, FMaxHeight, Value, false); }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { SetLimit(FMinWidth, FMaxWidth, Value, false); }
  // Width and height brought within the limits.
  void Constrain(int& Width, int& Height) const;
  void Assign(const TPersistent* Source) override;

  QUORVEX_PUBLISHED_DECL

protected:
  const TPersistent* GetOwner() const override;

private:
  void SetLimit(int& Min, int& Max, int Value, bool IsMax);
  void Changed();

  TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// The mouse: drag threshold, wheel lines and the pointer's screen position.
class TMouse {
public:
  // Pixels the pointer moves with a button down before a drag starts.
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value; }
  // Lines one wheel notch scrolls (the system's setting).
  int WheelScrollLines() const;
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& Value);

private:
  int FDragThreshold = 5;
};
extern TMouse* Mouse;

using TWndMethod = TEvent<void(TMessage& Message)>;
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelEvent = TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TStartDragEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDockEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDockEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDragOverEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;

// The shift state of a key message's key data (Alt from bit 29, the rest from the keyboard)
// and of a mouse message's key flags.
TShiftState KeyDataToShiftState(win::LPARAM KeyData);
TShiftState KeysToShiftState(win::WPARAM Keys);

class TControl : public TComponent {
  QUORVEX_CLASS(TControl, TComponent)

public:
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;

  // Sends a message straight to WindowProc and answers its result.
  win::LRESULT Perform(win::UINT Msg, win::WPARAM WParam = 0, win::LPARAM LParam = 0);
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& Rect) { SetBounds(Rect.left, Rect.top, RectWidth(Rect), RectHeight(Rect)); }
  TRect ClientRect() { return GetClientRect(); }
  int ClientWidth() { return RectWidth(GetClientRect()); }
  virtual void SetClientWidth(int Value);
  int ClientHeight() { return RectHeight(GetClientRect()); }
  virtual void SetClientHeight(int Value);
  // The client area's top-left corner on the screen.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& Point);
  TPoint ScreenToClient(const TPoint& Point);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // Caption and Text are one value, read and written through WM_GETTEXT and WM_SETTEXT.
  std::string Text();
  void SetText(std::string_view Value);
  std::string Caption() { return Text(); }
  void SetCaption(std::string_view Value) { SetText(Value); }
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string_view Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  bool MouseCapture();
  void SetMouseCapture(bool Value);

  virtual void Invalidate();
  // Paints now what is invalid (Update), or everything (Repaint, Refresh).
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }

  virtual void Click();
  virtual void DblClick();

  // Reading order; a control with ParentBiDiMode follows its parent's (CM_BIDIMODECHANGED).
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  // Whether the control lays itself out from the right.
  virtual bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(const TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // The constraints changed: the control is sized within them.
  virtual void ConstraintsChanged() { SetBounds(FLeft, FTop, FWidth, FHeight); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value) { FAutoSize = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  // Scales position, size and (unless inherited) the font by M / D, as a form does when its
  // description was made at another pixel density.
  virtual void ChangeScale(int M, int D);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TContextPopupEvent OnContextPopup;
  TMouseWheelEvent OnMouseWheel;
  // A class-library drag of this control: Immediate starts it now, otherwise once the mouse
  // has moved more than Threshold pixels (the mouse's drag threshold when negative). The
  // mouse belongs to the drag until a button is released (drop) or Escape is pressed.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: dropped where the mouse is (when the target accepts), or not.
  void EndDrag(bool Drop);
  bool Dragging() const;
  // A class-library drag is over this control at client point (X, Y): Accept starts true
  // when OnDragOver is assigned, which may refuse; DragDrop takes the drop.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);

  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDockEvent OnStartDock;
  TEndDockEvent OnEndDock;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

protected:
  virtual TRect GetClientRect();
  virtual void SetZOrder(bool TopMost);
  // Moves the control to Position (clamped) among its parent's children of its kind, 0 being
  // the bottom; windowed controls move their window just below the sibling now above them.
  virtual void SetZOrderPosition(int Position);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Resize();
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Asks the parent to lay out its aligned and anchored children again.
  void RequestAlign();
  void UpdateAnchorRules();
  // Invalidates the control's rectangle on its parent.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  // Stored rules of published Color and Font: only a control's own colour and font are stored.
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  // The message handlers of TControl.
  void WMMouseButton(TMessage& Message, TMouseButton Button, bool Down, bool Double);
  void WMMouseMove(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMHitTest(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);
  // A wheel notch for this control (CM_MOUSEWHEEL: WParam and LParam as WM_MOUSEWHEEL's, the
  // point in screen coordinates): fires OnMouseWheel; a handled notch answers 1.
  void CMMouseWheel(TMessage& Message);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  // A class-library drag starts (OnStartDrag may give the drag object) or was cancelled.
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DragCanceled() {}
  // A class-library drag of this control ended on Target (null: nowhere, refused or
  // cancelled) at its client point (X, Y): fires OnEndDrag.
  virtual void AfterDragEnd(TObject* Target, int X, int Y);
  // The images a drag of this control shows under the mouse; none by default.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // CM_DRAG: over and drop through DragOver and DragDrop; a find-target answers the control
  // the drag would land on (as a TControl* in the result).
  void CMDrag(TMessage& Message);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  std::string FText;  // the text of a control without a window (and of a window not made yet)
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentFont = true;
  bool FParentColor = true;
  TColor FColor = clWindow;
  bool FAnchorMove = false;

  QUORVEX_PUBLISHED_DECL

private:
  friend class TWinControl;
  friend class TBaseDragControlObject;
  friend class TDragControlObject;
  friend class TDragTracker;
  void FontChanged(TObject* Sender);

  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  std::unique_ptr<TFont> FFont;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  int FHelpContext = 0;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FAutoSize = false;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
};

// What CreateParams describes for the window a control makes.
struct TCreateParams {
  std::string Caption;
  win::DWORD Style = 0;
  win::DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  win::HWND WndParent = nullptr;
  void* Param = nullptr;
  win::WNDCLASSA WindowClass{};
  std::string WinClassName;
};

class TWinControl : public TControl {
  QUORVEX_CLASS(TWinControl, TControl)

public:
  explicit TWinControl(TComponent* AOwner = nullptr);
  ~TWinControl() override;

  // The window, made now if there is none yet.
  win::HWND Handle();
  win::HWND WindowHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window and makes it again with the current CreateParams, keeping the
  // control's state; nothing when there is no window.
  void RecreateWnd();

  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  // Graphic children first, then windowed ones, each in insertion order. EListError for a
  // bad index.
  TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The visible child under a client point (enabled ones only unless AllowDisabled),
  // windowed ones too when AllowWinControls.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  void Broadcast(TMessage& Message);
  TControl* FindChildControl(std::string_view ControlName) const;

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  int TabOrder() const;
  void SetTabOrder(int Value);
  virtual bool CanFocus();
  bool Focused() const;
  virtual void SetFocus();
  // Focuses the next (or previous) control that can take the focus, after CurControl.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  // The windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List);

  bool Showing() const { return FShowing; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  win::HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(win::HWND Value);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TBrush* Brush() const { return FBrush.get(); }

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign() { AlignControl(nullptr); }
  // Moves every child by the deltas (the content scrolls; anchors keep their rules).
  void ScrollBy(int DeltaX, int DeltaY);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TPoint ClientOrigin() override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetParent(TWinControl* AParent) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // A child control's position among its parent's children of its kind (SetZOrderPosition).
  void SetChildOrder(TComponent* Child, int Order) override;

  // The sunken 3-D look; a control with ParentCtl3D follows its parent's (CM_CTL3DCHANGED).
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  bool IsCtl3DStored() const { return !FParentCtl3D; }
  // Bevels drawn in the non-client area when BevelKind is not bkNone; they take BevelWidth
  // (doubled with both an inner and an outer cut) on each of BevelEdges.
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Input-method settings, kept for the description.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const TImeName& ImeName() const { return FImeName; }
  void SetImeName(std::string_view Value) { FImeName = Value; }
  void ChangeScale(int M, int D) override;

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

protected:
  virtual void CreateParams(TCreateParams& Params);
  // Takes another window class (a system control) as the one to build on: its procedure
  // becomes DefWndProc.
  void CreateSubClass(TCreateParams& Params, const char* ClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void CreateHandle();
  void DestroyHandle();
  // The window procedure's entry: WindowProc, with exceptions handed to the application.
  void MainWndProc(TMessage& Message);
  void UpdateShowing();
  void UpdateControlState();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void AlignControl(TControl* AControl);
  virtual void AdjustClientRect(TRect& Rect);
  TRect GetClientRect() override;
  void SetZOrder(bool TopMost) override;
  void SetZOrderPosition(int Position) override;
  // Paints through DefaultHandler (a system control draws itself); TCustomControl paints its canvas.
  virtual void PaintWindow(win::HDC DC);
  void PaintHandler(TMessage& Message);
  void PaintControls(win::HDC DC, TControl* First);
  void NotifyControls(win::UINT Msg);
  virtual void KeyDown(win::WORD& Key, TShiftState Shift);
  virtual void KeyUp(win::WORD& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter();
  virtual void DoExit();
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  // Whether a window of these styles would have a menu bar (forms with a menu).
  virtual bool HasMenuBar() const { return false; }
  // Whether Message is a mouse message for a graphic child's area (then handled by it).
  bool IsControlMouseMsg(TMessage& Message);

  win::WNDPROC FDefWndProc = nullptr;

private:
  friend class TControl;
  friend class TCustomForm;
  static win::LRESULT ObjectWndProc(void* Data, win::HWND hwnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  static win::LRESULT InitWndProc(win::HWND hwnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  void RemoveFocus(bool Removing);
  void UpdateBounds();
  void FixupTabList();
  void UpdateTabOrder(int Value);
  void Insert(TControl* AControl);
  void Remove(TControl* AControl);
  // The window that precedes Control's in z-order among the windowed siblings.
  win::HWND PrecedingWindow(TWinControl* Control) const;
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  void WMKey(TMessage& Message);
  void WMReflect(TMessage& Message, win::HWND Control);
  void WMWindowPosChanged(TMessage& Message);
  void WMChildContextMenu(TMessage& Message);
  // Offers the notch to the control (CM_MOUSEWHEEL); an unhandled one goes on to the parent.
  void WMMouseWheel(TMessage& Message);
  void CMCtlColor(TMessage& Message);
  void CMColorChangedWin(TMessage& Message);
  void CMFontChangedWin(TMessage& Message);
  void CMEnabledChangedWin(TMessage& Message);
  void CMVisibleChangedWin(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void CNKeyUp(TMessage& Message);
  void CNChar(TMessage& Message);
  void CMChildKey(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMRecreateWnd(TMessage& Message);

  win::HWND FHandle = nullptr;
  win::WNDPROC FObjectInstance = nullptr;
  win::HWND FParentWindow = nullptr;
  std::vector<TControl*> FControls;        // children without a window
  std::vector<TWinControl*> FWinControls;  // windowed children
  std::vector<TWinControl*> FTabList;      // windowed children in tab order
  std::unique_ptr<TBrush> FBrush;
  int FTabOrder = -1;  // as read from a description, until the tab list is put in order
  bool FTabStop = false;
  bool FShowing = false;
  bool FDoubleBuffered = false;
  int FAlignLevel = 0;
  int FBorderWidth = 0;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised, FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;

  // The bevels' share of the non-client area and their drawing.
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void BevelsChanged();
  TRect BevelSizes() const;
  void CMCtl3DChanged(TMessage& Message);
  void CMParentCtl3DChanged(TMessage& Message);
  void CMBiDiModeChangedWin(TMessage& Message);
};

// A canvas on a control: a windowed control's window, or the part of the parent's window a
// graphic control covers. Drawing outside painting gets a device context of its own.
class TControlCanvas : public TCanvas {
  QUORVEX_CLASS(TControlCanvas, TCanvas)

public:
  ~TControlCanvas() override { FreeHandle(); }
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  // Gives back the context the canvas got for itself.
  void FreeHandle();
  // Gives back the contexts of every control canvas not locked; after each message.
  static void FreeDeviceContexts();
  // Draws on DC (a paint context) for the duration of paint, then lets it go.
  template <class PaintFn>
  void PaintOn(win::HDC DC, PaintFn paint);

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  win::HDC FDeviceContext = nullptr;
  win::HWND FWindowHandle = nullptr;
};

template <class PaintFn>
void TControlCanvas::PaintOn(win::HDC DC, PaintFn paint) {
  struct Guard {
    TControlCanvas* canvas;
    ~Guard() {
      canvas->SetHandle(nullptr);
      canvas->Unlock();
    }
  };
  Lock();
  FreeHandle();
  SetHandle(DC);
  Guard guard{this};
  paint();
}

// A control without a window, painted by its parent.
class TGraphicControl : public TControl {
  QUORVEX_CLASS(TGraphicControl, TControl)

public:
  explicit TGraphicControl(TComponent* AOwner = nullptr);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  void Dispatch(TMessage& Message) override;

protected:
  virtual void Paint() {}

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
  QUORVEX_CLASS(TCustomControl, TWinControl)

public:
  explicit TCustomControl(TComponent* AOwner = nullptr);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  void Dispatch(TMessage& Message) override;

protected:
  virtual void Paint() {}
  void PaintWindow(win::HDC DC) override;

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// The control whose window this is (a class-library window), or null.
TWinControl* FindControl(win::HWND Handle);
// The control under a screen point that a class-library drag would drop on: a graphic child
// of the window there (enabled ones only unless AllowDisabled), else that window's control.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The form a control sits on (its top-most parent, when that is a form), or null.
TCustomForm* GetParentForm(TControl* Control);

}  // namespace gui
