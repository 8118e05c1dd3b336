#pragma once
// TacMainWnd: the base of every window adapter. An adapter takes over the window procedure of
// one existing window (a raw window's GWLP_WNDPROC, or a class-library control's WindowProc),
// paints the window from the loaded skin, answers the common skin commands and passes every
// other message on to the procedure it replaced. It gives that procedure back when it is
// detached, destroyed, or when its window goes.
//
// Adapters are made with CreateAdapter<T>, which attaches at once; the creator owns the object.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"
#include "platform/win/Types.h"
#include "skin/adapters/CacheRefusal.h"

namespace skin {

class TManagerWatch;
class TsCommonData;
class TsSkinManager;
struct TAdapterLink;

// Set by the dialog child factory while it makes the adapters of a dialog's children; an
// adapter made meanwhile is InDialog.
extern bool CreatingDialogChildren;
// Copied into the skin data of every new adapter.
extern bool DefaultCustomFont;
// Raised by a form's control adapter while it removes all of its items: adapters destroyed
// meanwhile leave their windows alone (unless the manager is removing its skin).
extern bool RemovingAllAdapterItems;

class TacMainWnd : public gui::TObject {
public:
  // Steps of construction that need no virtual call; CreateAdapter finishes the job.
  TacMainWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacMainWnd() override;

  // Makes an adapter of class T for the window and attaches it (T's constructor takes the
  // same arguments as TacMainWnd's).
  // Nil when the adapter could not attach: the window then keeps its own procedure and look.
  template <class T>
  static T* CreateAdapter(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section,
                          bool Repaint = true) {
    T* adapter = new T(Wnd, Data, Manager, Section, Repaint);
    if (adapter->FinishCreation(Repaint)) return adapter;
    delete adapter;
    return nullptr;
  }

  // Descendants remember the control's own look before skinning and put it back.
  virtual void SaveOwnParams() {}
  virtual void RestoreOwnParams() {}
  // The colours alone, when a new skin lacks the adapter's section (what the adapter hooked
  // for painting stays, for a later skin that has it).
  virtual void RestoreOwnColors() { RestoreOwnParams(); }
  virtual void ApplySkinParams() { ParamsApplied = true; }
  // The adapter's window procedure; descendants call it for what they do not finish.
  virtual void SkinWndProc(gui::TMessage& Message);

  // The replaced procedure's answer; 0 when none was saved. LParam takes back what that
  // procedure wrote into the message's lParam.
  win::LRESULT CallPrevWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM& LParam);
  // A previous procedure (method or raw) is saved.
  bool HasPrevProc() const { return bool(SavedWindowProc) || SavedProcAddress != nullptr; }
  // The adapter's procedure was installed (as a method or a raw procedure).
  bool Attached() const { return bool(FMethod) || ProcInstance != nullptr; }

  bool InDialog = false;
  std::string WindowText;
  gui::TRect WindowBounds{};
  int WindowWidth = 0, WindowHeight = 0;
  gui::TPoint PosInParent{};
  gui::TRect ParentBounds{};
  win::HWND ParentHandle = nullptr;
  gui::TWndMethod SavedWindowProc;
  win::WNDPROC SavedProcAddress = nullptr;
  win::HWND Handle = nullptr;
  TsSkinManager* Manager = nullptr;
  TsCommonData* CommonData = nullptr;
  bool Scrolling = false;
  bool ParamsApplied = false;
  gui::TColor SavedColor = 0;
  gui::TColor SavedFontColor = 0;
  bool Detached = false;
  bool OwnsCommonData = false;
  // The callable procedure installed into a raw window.
  win::WNDPROC ProcInstance = nullptr;

  // Hands a message to the adapter's SkinWndProc. An adapter freed (FreeAdapter) while it
  // handles a message is deleted once its outermost message returns. A painting message whose
  // cache cannot be made (EOutOfResources) is painted by the replaced procedure instead, and
  // so are the painting messages that follow while the window keeps that size.
  friend void DispatchToAdapter(TacMainWnd* Adapter, gui::TMessage& Message);
  friend void FreeAdapter(TacMainWnd* Adapter);

protected:
  // Adapters of controls that draw with visual styles on purpose keep them (Repaint as given
  // to CreateAdapter).
  virtual bool KeepsVisualStyles(bool /*Repaint*/) const { return false; }
  // The owner control is told it paints all of its area (csOpaque).
  virtual bool MakesOwnerOpaque() const { return true; }
  // Gives the procedure back and restores the own look, once; descendants with a look of
  // their own call it first in their destructors, so that their RestoreOwnParams runs.
  void DetachInDestructor();
  // Attaches: scrolling adapters override it to make their bars as well.
  virtual void Attach(bool Repaint);
  // WM_DESTROY/WM_NCDESTROY: passed on, and the adapter detached when the window's own
  // procedure answered 0.
  void PassDestroy(gui::TMessage& Message);
  virtual void DetachOnDestroy();
  // Passes the message on to the replaced procedure, its result into the message.
  void PassOn(gui::TMessage& Message) { Message.Result = CallPrevWndProc(Handle, Message.Msg, Message.WParam, Message.LParam); }
  // A new skin arrived: the section is looked up in it. A skin without the section leaves the
  // control unskinned, so it gets its own look back (the next skin with the section applies
  // its colours again).
  void TakeNewSkin();
  void ReadWindowText();
  // A skin without the adapter's section leaves the control to draw itself: every message
  // but the skin commands goes straight to the base procedure.
  bool LeftToControl(const gui::TMessage& Message) const;
  // For a window that draws itself without its section: SMC_ISSKINNED is answered 0 (true
  // when answered); the adapter stays, ready for a skin with the section.
  bool AnsweredUnskinned(gui::TMessage& Message) const;

private:
  friend void SubclassWindow(TacMainWnd* Adapter, win::HWND Wnd);
  friend bool GiveProcBack(TacMainWnd* Adapter, win::HWND Wnd);

  // False when Attach installed no procedure.
  bool FinishCreation(bool Repaint);
  // The common part of the window procedure: the skin commands.
  void HandleSkinCmd(gui::TMessage& Message);

  // What the window's chain holds of this adapter; it outlives the adapter while the chain
  // still reaches it, then forwards to the replaced procedure.
  std::shared_ptr<TAdapterLink> FLink;
  // Clears Manager when it is freed.
  std::unique_ptr<TManagerWatch> FManagerWatch;
  // The method installed into the control's WindowProc (compared before restoring).
  gui::TWndMethod FMethod;
  // Visual styles were switched off on the window and go back on when the adapter goes.
  bool FThemeOff = false;
  // The section allows switching them off (not "DIALOG").
  bool FThemeWanted = false;

  // Paints the message as the replaced procedure does, the cache having been refused.
  void PaintUnskinned(gui::TMessage& Message);
  TCacheRefusal FCacheRefusal;

private:
  int FMessageDepth = 0;  // messages of the window being handled now, nested
  bool FFreePending = false;
};

void DispatchToAdapter(TacMainWnd* Adapter, gui::TMessage& Message);
// Frees the adapter now, or when it has finished the message it is handling.
void FreeAdapter(TacMainWnd* Adapter);

// Owns an adapter that may be let go of inside one of its own messages.
struct TFreeAdapter {
  void operator()(TacMainWnd* Adapter) const { FreeAdapter(Adapter); }
};
template <class T>
using TAdapterPtr = std::unique_ptr<T, TFreeAdapter>;

}  // namespace skin
