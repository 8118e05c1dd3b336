#pragma once
// The OLE clipboard: a data object on the clipboard. Its global-memory formats are promised
// on the clipboard and rendered from the object when someone asks (GetClipboardData), so
// programs that read the clipboard directly see them too. The object is held until it is
// replaced, the clipboard is emptied by anyone, or it is flushed.
#include "platform/win/com/DataObject.h"

namespace win {

// Empties the clipboard (the previous object is released at once) and puts `data` on it;
// null just empties it. CLIPBRD_E_CANT_OPEN while another window has the clipboard open.
HRESULT OleSetClipboard(IDataObject* data);
// The object on the clipboard, or, when none is held, one that reads what the clipboard has
// (global-memory formats only, each answered with a copy).
HRESULT OleGetClipboard(IDataObject** data);
// S_OK when `data` is the object on the clipboard, S_FALSE otherwise.
HRESULT OleIsCurrentClipboard(IDataObject* data);
// Renders every promised format onto the clipboard, then releases the object; the data
// stays. S_OK also when no object was held.
HRESULT OleFlushClipboard();

}  // namespace win
