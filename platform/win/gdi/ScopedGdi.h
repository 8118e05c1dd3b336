#pragma once
// Holders that give back what a paint borrowed on every way out of a scope, an exception
// included: a window's DC (ReleaseDC), a memory DC (DeleteDC), an object selected into a DC
// (the one it replaced is selected back) and a created GDI object (DeleteObject).
//   WindowDc dc(hwnd);                  GetDC; WindowDc::Whole(hwnd) for GetWindowDC
//   WindowDc dc = WindowDc::UnlessGiven(messageDc, hwnd);
//   MemoryDc mem(dc);                   CreateCompatibleDC
//   GdiObject<HBITMAP> bmp(CreateCompatibleBitmap(dc, w, h));
//   SelectedObject keep(mem, bmp);      declared after what it selects, so it goes first
// Regions are selected as a copy (SelectObject answers a region type), so they need no
// SelectedObject.
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"

namespace win {

class WindowDc {
public:
  explicit WindowDc(HWND hwnd) : WindowDc(hwnd, GetDC(hwnd)) {}
  // Takes over a DC that GetDC, GetDCEx or GetWindowDC gave for hwnd.
  WindowDc(HWND hwnd, HDC dc) : hwnd_(hwnd), dc_(dc), owned_(true) {}
  static WindowDc Whole(HWND hwnd) { return WindowDc(hwnd, GetWindowDC(hwnd)); }
  // The DC a message gave when there is one (left to its owner), else one of hwnd's own: of
  // its client area, or with `whole` of the whole window.
  static WindowDc UnlessGiven(HDC given, HWND hwnd, bool whole = false) {
    if (!given) return whole ? Whole(hwnd) : WindowDc(hwnd);
    WindowDc borrowed(hwnd, given);
    borrowed.owned_ = false;
    return borrowed;
  }
  WindowDc(WindowDc&& other) noexcept
      : hwnd_(other.hwnd_), dc_(std::exchange(other.dc_, nullptr)), owned_(other.owned_) {}
  WindowDc& operator=(WindowDc&&) = delete;
  ~WindowDc() {
    if (dc_ && owned_) ReleaseDC(hwnd_, dc_);
  }
  HDC get() const { return dc_; }
  operator HDC() const { return dc_; }

private:
  HWND hwnd_;
  HDC dc_;
  bool owned_;
};

class MemoryDc {
public:
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }
  operator HDC() const { return dc_; }

private:
  HDC dc_;
};

class SelectedObject {
public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }

private:
  HDC dc_;
  HGDIOBJ old_;
};

template <class Handle>
class GdiObject {
public:
  explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  Handle get() const { return handle_; }
  operator Handle() const { return handle_; }
  // Hands the object over to a new owner.
  Handle release() { return std::exchange(handle_, nullptr); }

private:
  Handle handle_;
};

}  // namespace win
