#pragma once
// A window's pixels as the X server is to show them: the backend's own copy of a
// top-level surface, kept in shared memory when the server can read it there. Exposed
// areas are put again from here, without asking the window manager to repaint.
#include <cstdint>
#include <memory>

#include "platform/display/x11/Xlib.h"
#include "platform/win/Types.h"

namespace display::x11 {

class Connection;

class Image {
public:
  Image() = default;
  ~Image();  // Release must have been called while the connection was open
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Lock held. Makes room for width x height pixels of the given visual (contents
  // undefined). False when no memory could be had.
  bool Allocate(Connection& c, int width, int height, Visual* visual, int depth);
  void Release(Connection& c);  // lock held

  int Width() const { return image_ ? image_->width : 0; }
  int Height() const { return image_ ? image_->height : 0; }
  uint32_t* Row(int y) {
    return reinterpret_cast<uint32_t*>(image_->data + size_t(y) * size_t(image_->bytes_per_line));
  }

  // Lock held. Sends `area` (clipped to the image) to `drawable`; the pixels it sent.
  uint64_t Put(Connection& c, Drawable drawable, GC gc, const win::RECT& area);

private:
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  std::unique_ptr<uint32_t[]> heap_;
};

}  // namespace display::x11
