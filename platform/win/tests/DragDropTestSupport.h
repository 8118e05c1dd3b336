#pragma once
// A drop source that behaves as the tree control's does, and drop targets that log what
// reaches them, for drags driven by injected or real input.
#include <string>
#include <vector>

#include "platform/win/com/DragDrop.h"
#include "platform/win/tests/ComTestSupport.h"

namespace win::test {

using DragLog = std::vector<std::string>;

// Escape or both buttons cancel, no button drops; the loop shows its cursors.
class TreeLikeSource final : public ComObject<IDropSource> {
public:
  explicit TreeLikeSource(DragLog* log) : log_(log) {}
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    log_->push_back("query esc=" + std::to_string(escape) + " keys=" + std::to_string(keys));
    if (escape || (keys & (MK_LBUTTON | MK_RBUTTON)) == (MK_LBUTTON | MK_RBUTTON)) return DRAGDROP_S_CANCEL;
    return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    log_->push_back("feedback " + std::to_string(effect));
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

private:
  DragLog* log_;
};

// Copies with Ctrl, moves otherwise, as far as the source allows; logs "<name> <call> …".
class LoggingTarget final : public ComObject<IDropTarget> {
public:
  LoggingTarget(std::string name, DragLog* log) : name_(std::move(name)), log_(log) {}
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    return Answer("enter", data ? keys : ~0u, pt, effect);
  }
  HRESULT DragOver(DWORD keys, POINTL pt, DWORD* effect) override { return Answer("over", keys, pt, effect); }
  HRESULT DragLeave() override {
    log_->push_back(name_ + " leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    return Answer("drop", data ? keys : ~0u, pt, effect);
  }

private:
  HRESULT Answer(const char* call, DWORD keys, POINTL pt, DWORD* effect) {
    const DWORD wanted = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    *effect = *effect & wanted;
    log_->push_back(name_ + " " + call + " " + std::to_string(pt.x) + "," + std::to_string(pt.y) +
                    " keys=" + std::to_string(keys) + " effect=" + std::to_string(*effect));
    return S_OK;
  }

  std::string name_;
  DragLog* log_;
};

}  // namespace win::test
