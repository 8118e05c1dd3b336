#pragma once
// A dialog's child window the skin has no picture for, painted as the platform paints it but
// lying on the background its parent shows beneath it: the platform's face colour lets that
// background through, so the window's edges, text and glyphs stand on the skinned dialog's
// background.
namespace gui {
struct TMessage;
}

namespace skin {

class TacMainWnd;

// Answers WM_PAINT (onto its wParam's DC, else the window's) with the platform's painting of the
// adapter's client area (WM_PRINTCLIENT to the replaced window procedure) over the parent's
// background. False, with nothing done, outside a dialog or when the parent gives no background.
bool PaintPlatformLookOverBg(TacMainWnd& Adapter, gui::TMessage& Message);

}  // namespace skin
