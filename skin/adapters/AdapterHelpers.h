#pragma once
// Routines the adapters share besides geometry: rebuilding an adapter's background cache,
// and whether a skin data's look changes with its state.
#include <string>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/Types.h"

namespace gui {
class TComponent;
}

namespace skin {

class TacEditWnd;
class TacMainWnd;
class TacScrollWnd;
class TsCommonData;

// Rebuilds the skin data's cache for the window when its background changed: the section
// over what lies beneath the window, or only what lies beneath when the skin has no section
// for it (in DialogMode, with a skin that has a border colour, a
// window-coloured box framed in it), then, for a disabled owner control, the disabled look
// the window asks for with SMC_GETDISABLEDKIND (1 blended, 2 grey). Without a parent, or when
// the window's place cannot be read, the cache stays unpainted and the flag set.
void UpdateBGCache(TsCommonData* Data, win::HWND Wnd, bool DialogMode);
// The skin data has a manager, a section and a border image, and either the image or the
// section has more than one state.
bool HasMultipleStates(const TsCommonData* Data);
// Replaces the key-colour pixels that a border image with holes leaves in the four corners of
// the skin data's cache by what lies behind the adapter's window: the parent's bitmap, or its
// colour. Corners come from the state's frame (states past the last use the last). Nothing
// for dialog children, windows below 2 x 2, or images without a frame size.
void FillMaskCorners(TsCommonData* Data, int State, const TacMainWnd& Adapter);
// A skin command passed on to the owner control's child controls, or else to the window's
// child windows.
void BroadcastSkinMsg(gui::TControl* Control, win::HWND Wnd, gui::TMessage& Message);
// Keeps the scroll adapter of a windowed control in step with its skin: made (and the flat
// scroll bars switched off) while the control is skinned, a detached one replaced, freed (and
// the flat scroll bars back on) otherwise. Nothing while the control loads, goes or is designed.
void UpdateScrollAdapter(TsCommonData* Data, TacScrollWnd*& Adapter);
// The same for an edit adapter, whatever the control's state, without the flat scroll bars.
void UpdateEditAdapter(TsCommonData* Data, TacEditWnd*& Adapter);
// The text a control copies for Msg into a buffer whose size the message does not tell it
// (CB_GETLBTEXT, TB_GETBUTTONTEXT, SB_GETTEXT), Length being what the control said it holds.
// The buffer takes the larger of Length and a word's worth of characters, and the copy is told
// that room (win::TextBufferRoom), so a length answer that disagrees with the copy does not
// make the system's controls overrun it; the text ends at its first zero. Empty for a length above a megabyte (not believed) or a failed copy (a negative answer).
std::string UnsizedText(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, intptr_t Length);
// The window's text (WM_GETTEXTLENGTH, then WM_GETTEXT), at most a megabyte of it: a length
// answer past that (or below 0) costs no more than that.
std::string WindowTextOf(win::HWND Wnd);
// The window's style (GWL_STYLE).
win::DWORD StyleOf(win::HWND Wnd);
// Tells the window's topmost ancestor that a section changed below it (SMC_SECTIONCHANGED).
void NotifyRootWindow(win::HWND Wnd);
// The windowed control with that window among Owner's components, searched depth first.
gui::TWinControl* FindControlByHandle(win::HWND Wnd, gui::TComponent* Owner);
// The object (nil or not) publishes an ordinal property of that name.
bool HasOrdinalProp(const gui::TObject* Instance, std::string_view Name);
// Sets a published ordinal property by name; nothing for nil or a control without it.
void SetControlOrdProp(gui::TControl* Control, std::string_view Name, int64_t Value);
// A published colour property by name, as RGB; 0 for nil or a control without it.
win::COLORREF GetControlColorProp(gui::TControl* Control, std::string_view Name);

}  // namespace skin
