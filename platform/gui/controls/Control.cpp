// TControl: bounds, parent, appearance, text, mouse and the message path every control shares.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/DragObjects.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// The control that holds the mouse without a window of its own; its parent has the capture.
TControl* captureControl = nullptr;

// One row of the table that ties a cursor value to its identifier. Both converters in
// CursorTypeInfo scan the same rows.
struct CursorIdent {
  TCursor Value;
  const char* Name;
};
// A cursor added here can be both read and written by name. The scans stop at the first match, so
// of two rows with one value only the first name would be written out.
constexpr CursorIdent kCursorIdents[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"},         {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},     {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},   {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},   {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"}, {crNo, "crNo"},             {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"}};

}  // namespace

// Builds the type description the published Cursor property uses. The lambda initialises a static,
// so the constants are registered once, on the first call, and later calls return the same
// pointer.
const TTypeInfo* CursorTypeInfo() {
  static const TTypeInfo* info = [] {
    // Static as well, because the registration and the returned pointer both refer to this object
    // after the lambda has ended.
    static const TTypeInfo type = typinfo_detail::MakeType(tkInteger, "TCursor", -32768, 32767);
    RegisterIntegerConsts(
        &type,
        [](std::string_view ident, int32_t& value) {
          for (const CursorIdent& c : kCursorIdents)
            if (SameText(ident, c.Name)) return value = c.Value, true;
          // An unknown name leaves value untouched and reports false.
          return false;
        },
        [](int32_t value, std::string& ident) {
          for (const CursorIdent& c : kCursorIdents)
            if (c.Value == value) return ident = c.Name, true;
          // A number without a row, such as a custom cursor, has no name and is reported as false.
          return false;
        });
    return &type;
  }();
  return info;
}

// Shift and Ctrl come from GetKeyState, where a negative result (the high bit) means the key is
// down. Alt comes from bit 29 of the key message's own LParam.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState shift;
  if (GetKeyState(int(VK_SHIFT)) < 0) shift.Include(ssShift);
  if (GetKeyState(int(VK_CONTROL)) < 0) shift.Include(ssCtrl);
  if (KeyData & 0x20000000) shift.Include(ssAlt);
  return shift;
}

// The wParam of a mouse message carries Shift, Ctrl and the buttons but not Alt, so Alt is asked
// from the keyboard state. Keys = 5 (MK_LBUTTON 1 + MK_SHIFT 4) gives ssShift and ssLeft.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState shift;
  if (Keys & MK_SHIFT) shift.Include(ssShift);
  if (Keys & MK_CONTROL) shift.Include(ssCtrl);
  if (Keys & MK_LBUTTON) shift.Include(ssLeft);
  if (Keys & MK_RBUTTON) shift.Include(ssRight);
  if (Keys & MK_MBUTTON) shift.Include(ssMiddle);
  if (GetKeyState(int(VK_MENU)) < 0) shift.Include(ssAlt);
  return shift;
}

// Climbs to the root of the parent chain and tests only that one: a form placed inside another
// parent is passed over for the outermost. A null control, or a root that is not a form, gives
// nullptr.
TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return Control && Control->InheritsFrom(TCustomForm::StaticClass()) ? static_cast<TCustomForm*>(Control) : nullptr;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // Perform calls WindowProc and not WndProc directly, so a handler put in its place sees the
  // message first.
  WindowProc = Bind(this, &TControl::WndProc);
  // Changing a property of the font object counts as setting the control's own font, since
  // FontChanged then clears FParentFont.
  FFont->OnChange = Bind(this, &TControl::FontChanged);
}

// Withdraws the control from everything that may still point to it before its memory goes: the
// application, the capture, a running drag and last the parent's list.
TControl::~TControl() {
  if (Application) Application->ControlDestroyed(this);
  // MouseCapture dereferences captureControl, so a stale pointer here would be followed after the
  // control is gone.
  if (captureControl == this) captureControl = nullptr;
  detail::DragControlDestroyed(this);
  SetParent(nullptr);
}

// Sends a message straight to this control and waits for the answer, so it works without a window.
// Result starts at 0, which is what the caller gets when nobody handles the message.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

// The filter in front of Dispatch. Key messages are offered to the parent form, which can consume
// them; mouse messages may be renumbered, start a drag or update the button state. What is left
// goes on to Dispatch.
void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
    if (TCustomForm* form = GetParentForm(this); form && form->WantChildKey(this, Message)) return;
  } else if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    // Without double clicks a second click is just another press.
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK))
      Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    // The number may just have been lowered by 2, the distance from double click to press for each
    // of the three buttons: WM_RBUTTONDBLCLK 0x0206 becomes WM_RBUTTONDOWN 0x0204. The cases here
    // and in Dispatch then see a plain press.
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // An automatic drag takes the press: the drag decides what the mouse does from here.
        if (FDragMode == dmAutomatic && FDragKind == dkDrag && !ComponentState().Contains(csDesigning)) {
          // Returning here keeps the press from Dispatch, so it sets no click state and raises no
          // OnMouseDown by this path.
          BeginDrag(false);
          return;
        }
        FControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP: FControlState.Exclude(csLButtonDown); break;
    }
  }
  Dispatch(Message);
}

// Folds the nine button messages into WMMouseButton with button, direction and double flag, and
// routes the notifications to their handlers. Numbers not listed, such as CM_TEXTCHANGED or the
// text messages, fall to DefaultHandler; a derived class adds its own by overriding this.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: return WMMouseButton(Message, mbLeft, true, false);
    case WM_LBUTTONDBLCLK: return WMMouseButton(Message, mbLeft, true, true);
    case WM_LBUTTONUP: return WMMouseButton(Message, mbLeft, false, false);
    case WM_RBUTTONDOWN: return WMMouseButton(Message, mbRight, true, false);
    case WM_RBUTTONDBLCLK: return WMMouseButton(Message, mbRight, true, true);
    case WM_RBUTTONUP: return WMMouseButton(Message, mbRight, false, false);
    case WM_MBUTTONDOWN: return WMMouseButton(Message, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK: return WMMouseButton(Message, mbMiddle, true, true);
    case WM_MBUTTONUP: return WMMouseButton(Message, mbMiddle, false, false);
    case WM_MOUSEMOVE: return WMMouseMove(Message);
    case CM_ENABLEDCHANGED: return CMEnabledChanged(Message);
    case CM_VISIBLECHANGED: return CMVisibleChanged(Message);
    case CM_FONTCHANGED: return CMFontChanged(Message);
    case CM_COLORCHANGED: return CMColorChanged(Message);
    case CM_PARENTFONTCHANGED: return CMParentFontChanged(Message);
    case CM_PARENTCOLORCHANGED: return CMParentColorChanged(Message);
    case CM_PARENTSHOWHINTCHANGED: return CMParentShowHintChanged(Message);
    case CM_HITTEST: return CMHitTest(Message);
    case WM_CONTEXTMENU: return WMContextMenu(Message);
    case CM_PARENTBIDIMODECHANGED: return CMParentBiDiModeChanged(Message);
    case CM_MOUSEWHEEL: return CMMouseWheel(Message);
    case CM_DRAG: return CMDrag(Message);
  }
  DefaultHandler(Message);
}

// A control without a window keeps its text itself.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      // With no room even for the terminator nothing is written and Result stays as it was.
      if (!buffer || Message.WParam == 0) return;
      // WParam is the buffer size including the terminator: with "Hello" and a size of 4, three
      // characters are copied and 3 is returned.
      const size_t n = std::min(FText.size(), size_t(Message.WParam) - 1);
      std::copy_n(FText.data(), n, buffer);
      buffer[n] = '\0';
      Message.Result = LRESULT(n);
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); return;
    // A null pointer sets an empty text.
    case WM_SETTEXT: FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : ""; return;
  }
}

// Asks by message instead of reading FText, so a control that answers these messages differently
// is read correctly too. The size passed counts the terminator, which lands on the string's own
// closing null; the resize trims to what was really copied.
std::string TControl::Text() {
  std::string text(size_t(Perform(WM_GETTEXTLENGTH)), '\0');
  if (!text.empty()) text.resize(size_t(Perform(WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void TControl::SetText(std::string_view Value) {
  if (Text() == Value) return;
  // A string_view need not end in a null, but WM_SETTEXT takes a C string, hence the copy.
  const std::string text(Value);
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Perform(CM_TEXTCHANGED);
}

// Limits are applied before the comparison, so a request that the constraints bring back to the
// current size changes nothing and sends no messages.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Must run before the fields change, as it invalidates the old rectangle; the Invalidate below
  // covers the new one. IsOpaque is false so that the uncovered background is erased.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED);
  RequestAlign();
  // OnResize is held back while the control is loading from a stream.
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

// FWidth - client.right is what lies outside the client area and is kept. With a width of 200 and
// a client width of 192, a Value of 300 gives a width of 308.
void TControl::SetClientWidth(int Value) {
  const TRect client = GetClientRect();
  SetBounds(FLeft, FTop, FWidth - client.right + Value, FHeight);
}

void TControl::SetClientHeight(int Value) {
  const TRect client = GetClientRect();
  SetBounds(FLeft, FTop, FWidth, FHeight - client.bottom + Value);
}

// Adds up the offsets along the parent chain: with the parent's client area at (100, 50) on the
// screen and this control at (10, 20), the result is (110, 70). Without a parent there is no
// screen position, so it throws.
TPoint TControl::ClientOrigin() {
  if (!FParent) throw EInvalidOperation("Control '%s' has no parent window", {Name()});
  const TPoint origin = FParent->ClientOrigin();
  return {origin.x + FLeft, origin.y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
  const TPoint origin = ClientOrigin();
  return {Point.x + origin.x, Point.y + origin.y};
}

// The inverse of ClientToScreen, with the same need for a parent.
TPoint TControl::ScreenToClient(const TPoint& Point) {
  const TPoint origin = ClientOrigin();
  return {Point.x - origin.x, Point.y - origin.y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // Replaces the anchors set before with those belonging to the alignment.
  SetAnchors(AnchorAlign[Value]);
  // Turning between a horizontal and a vertical edge swaps the sides.
  const auto vertical = [](TAlign a) { return a == alLeft || a == alRight; };
  const auto edge = [](TAlign a) { return a != alNone && a != alClient && a != alCustom; };
  // A 200 x 20 control going from alTop to alLeft becomes 20 x 200. While loading, the sides are
  // left as they are.
  if (!ComponentState().Contains(csLoading) && edge(old) && edge(Value) && vertical(old) != vertical(Value))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  // Needed also when no sides were swapped, because then SetBounds has not asked for it.
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

// Takes the snapshot from which anchoring works: a reference value per axis and the parent's
// client size at that moment. It has to be retaken when bounds, anchors or parent change.
void TControl::UpdateAnchorRules() {
  if (FAnchorMove || ComponentState().Contains(csLoading)) return;
  // Left and top anchors need no correction when the parent is resized; a zero parent size marks
  // that there is no snapshot.
  if (FAnchors == TAnchors{akLeft, akTop}) {
    FOriginalParentSize = {0, 0};
    return;
  }
  // What stays fixed: the distance to an anchored edge, or the centre between two free ones.
  if (FAnchors.Contains(akRight)) FAnchorRules.x = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else FAnchorRules.x = FLeft + FWidth / 2;
  // The vertical axis follows the same scheme. Both edges anchored keep the height, the bottom
  // alone keeps the top, and otherwise the middle is stored: top 10 and height 80 give 50.
  if (FAnchors.Contains(akBottom)) FAnchorRules.y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else FAnchorRules.y = FTop + FHeight / 2;
  if (FParent) {
    const TRect client = FParent->GetClientRect();
    FOriginalParentSize = {client.right, client.bottom};
  }
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // FVisible is already changed here, as the handler reads it to decide whether the background
  // needs erasing. The parent realigns afterwards.
  Perform(CM_VISIBLECHANGED, WPARAM(Value));
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// Leaves the old parent before entering the new one. The link itself is left to RemoveControl and
// InsertControl; a null AParent only detaches.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // The anchor snapshot holds the size of the parent's client area, so it has to be taken again
    // for the new parent.
    UpdateAnchorRules();
    Perform(CM_PARENTBIDIMODECHANGED);
    Perform(CM_PARENTCTL3DCHANGED);
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Only a window control can be a parent. Null or another kind of component is ignored, so this
  // call cannot detach the control.
  if (auto* parent = dynamic_cast<TWinControl*>(Value); parent && parent != FParent) SetParent(parent);
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

// Turning the flag off keeps the present font. Turning it on makes CMParentFontChanged fetch the
// parent's.
void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // An explicit color ends the inheritance. Setting the color the control already has returns
  // earlier and leaves the flag alone.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

// The free notification makes the menu report its destruction to Notification, which then clears
// the pointer. The old menu is released from this first.
void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::MouseCapture() {
  TWinControl* owner = FindControl(GetCapture());
  // The window with the capture may hold it for a child without a window. Then only that child
  // answers true, and the parent itself answers false.
  if (owner && captureControl && captureControl->Parent() == owner) return captureControl == this;
  return owner == this;
}

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  ReleaseCapture();
  // Cleared together with the system capture, or the old control would still pass for the holder
  // once its parent captures for itself.
  captureControl = nullptr;
  if (!Value) return;
  // A control without a window captures through its parent's.
  TControl* target = this;
  if (!dynamic_cast<TWinControl*>(this)) {
    // Without a parent there is no window to capture with; the earlier capture has been released
    // all the same.
    if (!FParent) return;
    captureControl = this;
    target = FParent;
  }
  SetCapture(static_cast<TWinControl*>(target)->Handle());
}

// The control is drawn on its parent's window, so its bounds are invalidated there, in the
// parent's coordinates. The background is erased only if neither the control nor the parent is
// opaque.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !(IsOpaque || FParent->ControlStyle().Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  // What shows through a control that is not opaque must be painted first, so it takes the way
  // through the parent's normal painting.
  if (!FControlStyle.Contains(csOpaque)) {
    Invalidate();
    Update();
    return;
  }
  const WindowDc dc(FParent->Handle());
  // Confines the direct painting to this control's rectangle on the parent's device context.
  IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
  FParent->PaintControls(dc, this);
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  const auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The list runs from bottom to top, so the end is the topmost place.
  list.insert(TopMost ? list.end() : list.begin(), this);
  InvalidateControl(FVisible, true);
}

void TControl::SetZOrderPosition(int Position) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  const auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The clamp uses the list without this control: of three controls two remain, so a Position of 7
  // becomes 2, the top, and a negative one becomes 0, the bottom.
  list.insert(list.begin() + std::clamp(Position, 0, int(list.size())), this);
  InvalidateControl(FVisible, true);
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::Resize() { OnResize(this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseDown(this, Button, Shift, X, Y); }
void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

// Runs default handling first, then capture, then clicks, and last the plain mouse events, so
// OnClick comes before OnMouseUp of the same release.
void TControl::WMMouseButton(TMessage& Message, TMouseButton Button, bool Down, bool Double) {
  DefaultHandler(Message);
  const TShiftState shift = KeysToShiftState(Message.WParam) + (Double ? TShiftState{ssDouble} : TShiftState{});
  if (Button == mbLeft) {
    // Capturing from press to release brings the release here even when the mouse has left the
    // control.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(Down);
    // A double click does not set csClicked, so the release that follows it raises no further
    // OnClick.
    if (Down && FControlStyle.Contains(csClickEvents)) {
      if (Double) DblClick();
      else FControlState.Include(csClicked);
    }
    if (!Down && FControlState.Contains(csClicked)) {
      // Cleared wherever the release happens; one outside the client area cancels the click.
      // PtInRect leaves out the right and bottom edges: at a width of 80, x = 79 counts and x = 80
      // does not.
      FControlState.Exclude(csClicked);
      const TRect client = GetClientRect();
      const TPoint p = Message.Pos();
      if (PtInRect(&client, p)) Click();
    }
  }
  // csNoStdEvents silences only the plain mouse events; clicks have been raised above.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  if (Down) MouseDown(Button, shift, Message.XPos(), Message.YPos());
  else MouseUp(Button, shift, Message.XPos(), Message.YPos());
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

// Passes true for visible so that hiding invalidates as well. A control just hidden counts as not
// opaque, since the background has to replace it.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

// A nonzero WParam means that LParam brings the font; otherwise it is read from the parent, which
// must then exist.
void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont) return;
  SetFont(Message.WParam ? reinterpret_cast<const TFont*>(Message.LParam) : FParent->Font());
  // SetFont may run FontChanged, which clears the flag, so the inheritance is restored here.
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  SetColor(Message.WParam ? TColor(Message.LParam) : FParent->Color());
  // SetColor cleared the flag; without this line the control would follow its parent only once.
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

// csReadingState is set exactly while the inherited reading runs, and is cleared on an exception
// too before it is passed on.
void TControl::ReadState(TReader* Reader) {
  FControlState.Include(csReadingState);
  try {
    inherited::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // Inherited values are fetched after reading, when the ParentColor, ParentFont and
  // ParentShowHint flags have their streamed values; each handler does nothing if its flag is off.
  if (FParent) {
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    Perform(CM_PARENTSHOWHINTCHANGED);
  }
}

void TControl::Loaded() {
  inherited::Loaded();
  // Has to follow the inherited call, as UpdateAnchorRules does nothing while csLoading is set.
  // The snapshot skipped during loading is taken here from the final bounds.
  UpdateAnchorRules();
}

QUORVEX_PUBLISHED_DEF(TSizeConstraints, QUORVEX_PROPERTY(MaxHeight).Default(0), QUORVEX_PROPERTY(MaxWidth).Default(0),
                                        QUORVEX_PROPERTY(MinHeight).Default(0), QUORVEX_PROPERTY(MinWidth).Default(0))

QUORVEX_PUBLISHED_DEF(TControl,
    QUORVEX_PROPERTY(Left), QUORVEX_PROPERTY(Top), QUORVEX_PROPERTY(Width),
    QUORVEX_PROPERTY(Height), QUORVEX_PROPERTY(Cursor).Type(CursorTypeInfo()).Default(crDefault),
    QUORVEX_PROPERTY(Hint))

}  // namespace gui
