#pragma once
// The image a drag carries: kept in the dragged data object under a format of the platform's
// own, and shown by the drag loop beside the cursor in a window that the mouse passes through.
// The stored record: width, height, the cursor's place in the image (x, y), the colour key
// (0xFFFFFFFF for none), all 32-bit little-endian, then the rows top-down, 32-bit B, G, R, x.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/com/DataObject.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

inline constexpr int kMaxDragImageSide = 1024;
inline constexpr COLORREF kNoColorKey = 0xFFFFFFFF;

struct DragImageBits {
  int width = 0, height = 0;
  POINT offset{};  // the cursor's place in the image
  COLORREF key = kNoColorKey;
  std::vector<uint32_t> pixels;  // width * height, rows top-down
};

CLIPFORMAT DragImageFormat();
std::string EncodeDragImage(const DragImageBits& Image);
// Nothing for a record that is short, long, or of a size outside 1..kMaxDragImageSide.
std::optional<DragImageBits> DecodeDragImage(const void* Bytes, size_t Size);
// Stores the image in the data object (replacing an earlier one); the data object's answer.
HRESULT StoreDragImage(IDataObject* Data, const DragImageBits& Image);
// The image the data object carries, if any.
std::optional<DragImageBits> DragImageOf(IDataObject* Data);

// A top-level window showing the image with its offset point at the cursor; the colour key
// shows through and the mouse reaches what lies beneath.
class DragImageWindow {
public:
  explicit DragImageWindow(DragImageBits Image);
  ~DragImageWindow();
  DragImageWindow(const DragImageWindow&) = delete;
  DragImageWindow& operator=(const DragImageWindow&) = delete;
  void MoveTo(POINT Cursor);
  HWND Handle() const { return hwnd_; }

private:
  DragImageBits image_;
  HWND hwnd_ = nullptr;
};

}  // namespace win
