#pragma once
// What OLE's parts tell each other.

namespace win::detail {

// The last OleUninitialize of a thread: flushes the OLE clipboard when this thread set the
// object on it, and lets go of the thread's clipboard window.
void EndOleOfThread();

}  // namespace win::detail
