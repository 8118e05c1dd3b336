#pragma once
// TacMDIWnd: the adapter of a skinned MDI parent form's client window (the window that holds
// the MDI children). The client shows the part of the form's own image that lies under it
// (the image paints "MDIAREA" there), its edge is copied from the same image, its scroll bars
// are skinned, and arranging the children or changing the MDI menu refreshes the form's frame,
// menu line and system menu. Dragging a skinned thumb leaves the children in place until the
// thumb is released; then the client scrolls once.
//
// The adapter holds no picture of its own: the form image is asked for each time it paints.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/ScrollWnd.h"

namespace gui {
class TCustomForm;
}

namespace skin {

// What the client's adapter asks of the form's skin provider, which belongs to the form
// skinning above the adapters; the form's MDI helper answers for its provider.
class TacMDIFormLink {
public:
  virtual ~TacMDIFormLink() = default;
  // Where the client window lies in the form image (with an extended border, shifted by the
  // border window's shadow and extra border and title).
  virtual gui::TRect ClientImageRect() const = 0;
  virtual gui::TColor FormColor() const = 0;
  // Rebuilds the form image when it is missing or out of date.
  virtual void UpdateFormImage() = 0;
  // The form shows or hides animated: the client paints nothing meanwhile.
  virtual bool ShowAnimating() const = 0;
  virtual bool HasExtBorder() const = 0;
  // The children were tiled or cascaded: the image and menu line are stale, the frame repaints.
  virtual void ChildrenArranged() = 0;
  virtual void RefreshSysMenu() = 0;
  // The MDI menu changed: the MDI parent's menu line is built again.
  virtual void MenuChanged() = 0;
  // The client moves or sizes: the MDI parent's image is rebuilt before its next use.
  virtual void ParentBgChanged() = 0;
  virtual void RepaintFrameNow() = 0;
};

class TacMDIWnd : public TacBaseWnd {
public:
  using TacBaseWnd::TacBaseWnd;
  ~TacMDIWnd() override;

  void SkinWndProc(gui::TMessage& Message) override;
  // The client background: the form image under the client, or the form colour when the
  // form is opaque and the skin has no "MDIAREA".
  void PaintMDIArea(win::HDC DC, bool Printing);
  // The client edge, on the DC of the whole client window.
  void PaintMDIFrame(win::HDC DC);

  // Set by the form's MDI helper after construction; none is owned.
  gui::TCustomForm* Form = nullptr;
  TsCommonData* FormSkinData = nullptr;
  TacMDIFormLink* Provider = nullptr;

private:
  // The form's active MDI child is maximised.
  bool MaximisedChild() const;
  bool FormSkinned() const;
  void SkinnedMessage(gui::TMessage& Message);
  void ThumbScroll(gui::TMessage& Message);
  void ChildrenArranged(gui::TMessage& Message);
  // What follows a message that went the inherited way.
  void AfterInherited(const gui::TMessage& Message);
};

}  // namespace skin
