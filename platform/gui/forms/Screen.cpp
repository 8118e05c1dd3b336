// TScreen: the forms in activation order, the focused form and control, cursors and metrics.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// The system cursor that shows each standard TCursor value; the drag cursors have no
// system counterpart and show the nearest one.
struct StandardCursor {
  TCursor Value;
  const char* Id;
};
const StandardCursor kStandardCursors[] = {
    {crDefault, IDC_ARROW},   {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
    {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},
    {crUpArrow, IDC_UPARROW}, {crHourGlass, IDC_WAIT},    {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},
    {crHSplit, IDC_SIZEWE},   {crVSplit, IDC_SIZENS},     {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},
    {crNo, IDC_NO},           {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},      {crHandPoint, IDC_HAND},
    {crSizeAll, IDC_SIZEALL}};

}  // namespace

// Creates the one monitor and takes the hint and menu fonts from the system's non-client metrics:
// the status font for hints and the menu font for menus.
TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FHintFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()),
      FMonitor(std::make_unique<TMonitor>(0)) {
  NONCLIENTMETRICSA metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  FHintFont->SetHandle(CreateFontIndirectA(&metrics.lfStatusFont));
  FHintFont->SetColor(clInfoText);
  FMenuFont->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
}

TScreen::~TScreen() = default;

HCURSOR TScreen::Cursors(int Index) const {
  // Registered cursors are searched first, so a handle set for a standard value replaces the
  // system's cursor. After that crNone gives null, which shows no cursor, and an unknown value
  // falls back to the arrow.
  for (const auto& [value, handle] : FCursors)
    if (value == Index) return handle;
  if (Index == crNone) return nullptr;
  for (const StandardCursor& c : kStandardCursors)
    if (c.Value == Index) return LoadCursorA(nullptr, c.Id);
  return LoadCursorA(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
  // Setting an index again replaces its handle, so the list holds at most one entry for an index.
  const auto it = std::find_if(FCursors.begin(), FCursors.end(), [Index](const auto& c) { return c.first == Index; });
  if (it != FCursors.end()) it->second = Handle;
  else FCursors.emplace_back(Index, Handle);
}

void TScreen::SetCursor(TCursor Value) {
  if (Value != FCursor) {
    FCursor = Value;
    POINT p;
    GetCursorPos(&p);
    // The window under the mouse matters only for crDefault; another value is shown directly.
    HWND under = Value == crDefault ? WindowFromPoint(p) : nullptr;
    // A window of another thread is left alone: SendMessage would wait until that thread answers.
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
      // Back to the default: the window under the mouse picks its own cursor again.
      const auto hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      // WM_SETCURSOR carries the hit-test code, which lets the window tell its border from its
      // client area when it picks a cursor.
      SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(int(hit), WM_MOUSEMOVE));
    } else {
      win::SetCursor(Cursors(Value));
    }
  }
  // Counted even when the value did not change, so the count follows the calls and not the
  // changes.
  ++FCursorCount;
}

int TScreen::FormCount() const {
  // The list can hold custom forms that are not TForm. They are left out here and in Forms, so
  // both agree on the indexes.
  return int(std::count_if(FCustomForms.begin(), FCustomForms.end(),
                           [](const TCustomForm* f) { return f->InheritsFrom(TForm::StaticClass()); }));
}

TForm* TScreen::Forms(int Index) const {
  // The index falls only on a TForm: in a list of a plain custom form, A and B, Forms(1) passes
  // over the first, counts down at A and returns B.
  for (TCustomForm* form : FCustomForms)
    if (form->InheritsFrom(TForm::StaticClass()) && Index-- == 0) return static_cast<TForm*>(form);
  throw EListError("List index out of bounds (%d)", {Index});
}

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FCustomForms[size_t(Index)];
}

TForm* TScreen::ActiveForm() const {
  return FActiveCustomForm && FActiveCustomForm->InheritsFrom(TForm::StaticClass()) ? static_cast<TForm*>(FActiveCustomForm)
                                                                                     : nullptr;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const {
  RECT r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TMonitor* TScreen::Monitors(int Index) const {
  if (Index < 0 || Index >= MonitorCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FMonitor.get();
}

// One display: every window, wherever it stands, is nearest to it.
TMonitor* TScreen::MonitorFromWindow(HWND) const { return FMonitor.get(); }

// A new form goes to the end; Activated brings it to the front.
void TScreen::AddForm(TCustomForm* Form) { FCustomForms.push_back(Form); }

// Clears the places that hold the pointer, since the screen must not keep a form that is going
// away. The active control is dropped along with its form, and no change event is raised.
void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(FCustomForms, Form);
  std::erase(FSaveFocusedList, Form);
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  if (FActiveCustomForm == Form) {
    FActiveCustomForm = nullptr;
    FActiveControl = nullptr;
  }
}

void TScreen::Activated(TCustomForm* Form, TWinControl* Control) {
  // Compared before the fields are overwritten, since the events below depend on the old values.
  const bool controlChanged = FActiveControl != Control, formChanged = FActiveCustomForm != Form;
  FActiveControl = Control;
  FActiveCustomForm = Form;
  const auto it = std::find(FCustomForms.begin(), FCustomForms.end(), Form);
  // Moves the form to the front and keeps the order of the others: activating C in A, B, C gives
  // C, A, B.
  if (it != FCustomForms.end()) std::rotate(FCustomForms.begin(), it, it + 1);
  // The events come last, so a handler already sees the new active form, control and order. The
  // control's event precedes the form's.
  if (controlChanged) OnActiveControlChange(this);
  if (formChanged) OnActiveFormChange(this);
}

}  // namespace gui
