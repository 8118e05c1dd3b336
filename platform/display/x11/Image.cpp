#include "platform/display/x11/Image.h"

#include <algorithm>
#include <new>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/display/x11/Connection.h"

namespace display::x11 {
namespace {

// Makes a shared-memory image; false (nothing held) when the system has no segment to
// spare, and the caller falls back to sending pixels over the connection.
bool AllocateShared(Connection& c, int width, int height, Visual* visual, int depth, XImage** image,
                    XShmSegmentInfo* segment) {
  XImage* made = XShmCreateImage(c.display, visual, unsigned(depth), ZPixmap, nullptr, segment, unsigned(width),
                                 unsigned(height));
  if (!made) return false;
  const size_t bytes = size_t(made->bytes_per_line) * size_t(height);
  segment->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment->shmid < 0) {
    XDestroyImage(made);
    return false;
  }
  segment->shmaddr = made->data = static_cast<char*>(shmat(segment->shmid, nullptr, 0));
  segment->readOnly = True;
  const bool attached = segment->shmaddr != reinterpret_cast<char*>(-1) &&
                        !Refused(c.display, [&] { XShmAttach(c.display, segment); });
  // Marked for removal now, the segment goes away with the last process attached to it.
  shmctl(segment->shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (segment->shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->shmaddr);
    made->data = nullptr;
    XDestroyImage(made);
    return false;
  }
  *image = made;
  return true;
}

}  // namespace

Image::~Image() {
  if (image_) {
    // The connection is gone: only our side of the memory is left to free.
    if (shared_) shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }
}

bool Image::Allocate(Connection& c, int width, int height, Visual* visual, int depth) {
  Release(c);
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (c.sharedMemory && AllocateShared(c, width, height, visual, depth, &image_, &segment_)) {
    shared_ = true;
    return true;
  }
  heap_.reset(new (std::nothrow) uint32_t[size_t(width) * size_t(height)]);
  if (!heap_) return false;
  image_ = XCreateImage(c.display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(heap_.get()),
                        unsigned(width), unsigned(height), 32, width * 4);
  if (!image_) {
    heap_.reset();
    return false;
  }
  image_->byte_order = LSBFirst;  // our pixels are B, G, R, A bytes; Xlib converts if the server differs
  return true;
}

void Image::Release(Connection& c) {
  if (!image_) return;
  if (shared_) {
    if (!c.Lost()) XShmDetach(c.display, &segment_);
    shmdt(segment_.shmaddr);
    shared_ = false;
  }
  image_->data = nullptr;  // the memory is ours, not Xlib's
  XDestroyImage(image_);
  image_ = nullptr;
  heap_.reset();
}

uint64_t Image::Put(Connection& c, Drawable drawable, GC gc, const win::RECT& area) {
  if (!image_ || c.Lost()) return 0;
  const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, image_->width), bottom = std::min<int>(area.bottom, image_->height);
  if (left >= right || top >= bottom) return 0;
  const unsigned w = unsigned(right - left), h = unsigned(bottom - top);
  if (shared_)
    XShmPutImage(c.display, drawable, gc, image_, left, top, left, top, w, h, False);
  else
    XPutImage(c.display, drawable, gc, image_, left, top, left, top, w, h);
  return uint64_t(w) * h;
}

}  // namespace display::x11
