// The combo box's edit: keys, typing against the combo box's own text, focus colours, and the
// wide text and selection over the edit's UTF-8.
#include "explorer/ComboEdit.h"

#include <algorithm>

#include "explorer/ExplorerCombobox.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Windows.h"
#include "shell/Namespace.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

// Character codes as WM_CHAR delivers them, not virtual keys: Ctrl+Backspace arrives as 0x7F,
// while plain Backspace is VK_BACK.
constexpr WPARAM CtrlA = 0x01, CtrlBackspace = 0x7F;
// Bit 29 of a key message's LParam is set while Alt is held.
constexpr LPARAM AltDown = LPARAM(1) << 29;

// UTF-16 units before byte Offset of the edit's Text, and the other way round. The texts are
// names: a byte that is not UTF-8 is one unit (U+DC80 + byte), as the edit keeps it.
int WideOffset(const std::string& Text, int Offset) {
  // Converts the part before Offset and counts its units. In "é/a", byte offset 2 gives 1, since
  // "é" takes two bytes but one unit. Offsets outside the text are clamped to its ends.
  return int(PosixPathToWide(std::string_view(Text).substr(0, size_t(std::clamp(Offset, 0, int(Text.size()))))).size());
}
// The reverse for the same text: unit offset 1 gives byte offset 2.
int ByteOffset(const std::u16string& Text, int Offset) {
  return int(WidePathToPosix(std::u16string_view(Text).substr(0, size_t(std::clamp(Offset, 0, int(Text.size()))))).size());
}

}  // namespace

TComboEdit::TComboEdit(TCustomVirtualExplorerCombobox* AComboBox) : TCustomEdit(AComboBox), FComboBox(AComboBox) {
  SetParent(AComboBox);
  SetBorderStyle(bsNone);
  SetEnabled(false);
}

TComboEdit::~TComboEdit() { delete FSavedNamespace; }

void TComboEdit::CreateWnd() {
  inherited::CreateWnd();
  // Cleared after the inherited creation, so a window made anew after typing starts as unmodified
  // too.
  FModified = false;
}

// --- Wide text ---

void TComboEdit::SetWideText(const std::u16string& Value) {
  // The combo box's own text: no typing, no list.
  FSettingText = true;
  // Clears the flag on every way out, also when SetText throws; if it stayed set, Changed would
  // ignore all later typing.
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } end{FSettingText};
  SetText(WidePathToPosix(Value));
  FModified = false;
}

// FSettingText stays clear here, so Changed takes the new text for the user's own and marks the
// edit as modified.
void TComboEdit::SetTypedWideText(const std::u16string& Value) { SetText(WidePathToPosix(Value)); }

std::u16string TComboEdit::GetWideText() { return PosixPathToWide(Text()); }

int TComboEdit::WideSelStart() { return HandleAllocated() ? WideOffset(Text(), SelStart()) : 0; }

int TComboEdit::WideSelLength() {
  if (!HandleAllocated()) return 0;
  const std::string text = Text();
  const int start = SelStart();
  // Both ends are converted and subtracted, as a byte length alone does not tell the units. In
  // "é/a" with start 2 and length 2 this is 3 - 1 = 2.
  return WideOffset(text, start + SelLength()) - WideOffset(text, start);
}

void TComboEdit::SetWideSelection(int Start, int Length) {
  const std::u16string text = GetWideText();
  // Positions are turned into bytes for the edit. In "é/a", Start 1 and Length 1 select bytes 2 to
  // 3. A negative Length counts as 0 and only places the caret.
  const int from = ByteOffset(text, Start), to = ByteOffset(text, Start + std::max(0, Length));
  SendMessageW(Handle(), EM_SETSEL, WPARAM(from), to);
}

// --- Parent paths ---

std::u16string TComboEdit::ParentPath(const std::u16string& Path) {
  std::u16string path = Path;
  // One trailing slash is dropped first, so "/usr/lib/" gives "/usr/" and not itself. The size
  // check keeps "/" whole, which then gives "/" again. A text with no slash gives an empty one.
  if (path.size() > 1 && path.back() == u'/') path.pop_back();
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// --- Messages ---

void TComboEdit::KeyDown(TMessage& Message) {
  // Stays set until WM_KEYUP. Changed opens the list only while it is set, so a change made with
  // no key down, such as a paste by mouse, opens nothing.
  FKeyDown = true;
  if (Message.WParam == VK_F4 && FComboBox->Active()) FComboBox->RollDownExplorer();
}

void TComboEdit::Char(TMessage& Message) {
  // Kept as a copy because Enter is zeroed in the message before the inherited handling, while the
  // tests at the end still need it.
  const WPARAM key = Message.WParam;
  if (key == CtrlBackspace) {
    // Set before the text changes, since Changed reads the flag and clears it. The text "/usr/lib"
    // becomes "/usr/" without the list opening.
    FSuppressAutoComplete = true;
    SetText(WidePathToPosix(ParentPath(GetWideText())));
    // The end is counted in bytes of the UTF-8 text, the unit EM_SETSEL takes here, and not in
    // wide characters.
    const int end = int(Text().size());
    SendMessageW(Handle(), EM_SETSEL, WPARAM(end), end);
    return;
  }
  if (key == VK_RETURN) Message.WParam = 0;  // no beep
  if (key == CtrlA) FSuppressAutoComplete = true;
  inherited::Dispatch(Message);
  if (!FComboBox->Active()) return;
  // Comes after the inherited handling, so that the list is filled from the text with this key
  // already applied.
  if (key == VK_BACK || key == '.') ShowDropDown(true);
  else if (key == VK_RETURN) ProcessEnteredPath();
}

void TComboEdit::Changed() {
  if (FSettingText) return;
  // Only the first change after the combo box set the text gets here, so the saved item is the one
  // from before the typing began. The repaint removes the icon, which PaintContent does not draw
  // for a modified text.
  if (!FModified) {
    FModified = true;
    shell::TNamespace* current = FComboBox->CurrentNamespace();
    delete std::exchange(FSavedNamespace, current ? current->CloneNamespace(true) : nullptr);
    FComboBox->Invalidate();
  }
  if (FKeyDown && FComboBox->Active() && !FSuppressAutoComplete) ShowDropDown(true);
  FSuppressAutoComplete = false;
}

// The present look is saved before the list style replaces it, so FocusLost can put it back.
void TComboEdit::FocusGained() {
  FSavedColor = Color();
  FSavedFontColor = Font()->Color();
  FSavedCursor = Cursor();
  if (FListStyle) {
    SetColor(clHighlight);
    Font()->SetColor(clHighlightText);
    SetCursor(crArrow);
    HideCaret(WindowHandle());
  }
  // Posted, not called directly, so the selecting waits until the current message is finished, for
  // instance a click that would also place the caret.
  PostMessageW(WindowHandle(), WM_COMBOEDIT_SELECTALL, 0, 0);
}

void TComboEdit::FocusLost() {
  SetColor(FSavedColor);
  Font()->SetColor(FSavedFontColor);
  if (FListStyle) SetCursor(FSavedCursor);
  FComboBox->Invalidate();
}

void TComboEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      KeyDown(Message);
      break;
    case WM_KEYUP:
      FKeyDown = false;
      break;
    case WM_SYSKEYDOWN:
      if (Message.WParam == VK_DOWN && (Message.LParam & AltDown)) {
        ShowDropDown(false);
        return;
      }
      break;
    case WM_CHAR:
      Char(Message);
      return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) Changed();
      break;
    case WM_SETFOCUS:
      // The inherited handling goes first because it creates the caret that FocusGained may have
      // to hide.
      inherited::Dispatch(Message);
      FocusGained();
      return;
    case WM_KILLFOCUS:
      inherited::Dispatch(Message);
      FocusLost();
      return;
    case WM_COMBOEDIT_SELECTALL:
      SelectAll();
      return;
    case WM_LBUTTONDOWN:
      // With the list style the click never reaches the edit, so it places no caret and starts no
      // selection.
      if (FListStyle) {
        FComboBox->DropDownExplorer();
        return;
      }
      break;
    case CM_SYSCOLORCHANGE:
      SetColor(FComboBox->Color());
      break;
  }
  inherited::Dispatch(Message);
}

}  // namespace vet
