// libFuzzer target of what change notification reads: the input as the records of one read
// of an inotify instance, and as an item list (terminated, as lists in memory are) reported
// through SHChangeNotify to a registration and opened again by its receiver. Nothing may
// read outside the bytes or fail other than by refusing.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/shell/ShellNotify.h"
#include "platform/win/user/Windows.h"

using namespace win;

namespace {

constexpr UINT kMessage = WM_APP + 55;

HWND Receiver() {
  static HWND hwnd = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QFuzzReceiver";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"QFuzzReceiver", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    const SHChangeNotifyEntry desktop{nullptr, TRUE};
    SHChangeNotifyRegister(window, SHCNRF_ShellLevel | SHCNRF_NewDelivery, SHCNE_ALLEVENTS, kMessage, 1, &desktop);
    return window;
  }();
  return hwnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t names = 0;
  detail::SplitInotifyRecords(data, size, [&](const detail::InotifyRecord& r) { names += r.Name.size(); });

  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(size + 2));
  if (size) std::memcpy(bytes, data, size);
  std::memset(bytes + size, 0, 2);
  // A list in memory is whole: its items' sizes lead to its terminator.
  size_t at = 0;
  while (at + 2 <= size + 2 && (bytes[at] | bytes[at + 1] << 8) != 0) at += bytes[at] | bytes[at + 1] << 8;
  if (at + 2 > size + 2) return CoTaskMemFree(bytes), 0;

  HWND receiver = Receiver();
  for (LONG event : {SHCNE_UPDATEITEM, SHCNE_RENAMEFOLDER, SHCNE_FREESPACE})
    SHChangeNotify(event, SHCNF_IDLIST, bytes, size % 2 ? bytes : nullptr);
  CoTaskMemFree(bytes);

  MSG msg;
  while (PeekMessageW(&msg, receiver, 0, 0, PM_REMOVE)) {
    PIDLIST_ABSOLUTE* items = nullptr;
    LONG event = 0;
    if (HANDLE lock = SHChangeNotification_Lock(HANDLE(msg.wParam), DWORD(msg.lParam), &items, &event)) {
      names += ILGetSize(items[0]) + ILGetSize(items[1]);
      SHChangeNotification_Unlock(lock);
    }
  }
  return names == SIZE_MAX;
}
