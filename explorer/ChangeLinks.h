#pragma once
// Change links: a client control follows the selection of a server control. Every link lives
// in the process-wide GlobalChangeDispatch; when a server's selection changes, it sends the
// selected item's absolute PIDL through the dispatcher, which calls the change procedure of
// each of its clients. A client that changes its own selection in turn dispatches again, and
// that nested dispatch reaches only controls the first one did not reach, never its origin.
//
// All calls come from the GUI thread; the link list is locked while links are added or
// removed all the same.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/gui/rtl/Events.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/com/ComPtr.h"
#include "shell/PIDLManager.h"

namespace gui {
class TObject;
}

namespace vet {

struct IVETChangeLink;
// (Sender: the control whose selection changed; PIDL: the selected item, the caller's).
using TVETChangeLinkEvent = gui::TEvent<void(gui::TObject* Sender, shell::PItemIDList PIDL)>;
// (Link: the link being removed).
using TVETChangeLinkFreeEvent = gui::TEvent<void(IVETChangeLink* Link)>;

struct IVETChangeLink : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("3C0AF30B-DA91-4F42-B02C-8A326704B368");

  virtual TVETChangeLinkEvent GetChangeProc() = 0;
  virtual void SetChangeProc(const TVETChangeLinkEvent& Value) = 0;
  virtual gui::TObject* GetServer() = 0;
  virtual void SetServer(gui::TObject* Value) = 0;
  virtual gui::TObject* GetClient() = 0;
  virtual void SetClient(gui::TObject* Value) = 0;
  virtual TVETChangeLinkFreeEvent GetUnlinkProc() = 0;
  virtual void SetUnlinkProc(const TVETChangeLinkFreeEvent& Value) = 0;
};

class TVETChangeLink final : public win::ComObject<IVETChangeLink> {
public:
  TVETChangeLinkEvent GetChangeProc() override { return FChangeProc; }
  void SetChangeProc(const TVETChangeLinkEvent& Value) override { FChangeProc = Value; }
  gui::TObject* GetServer() override { return FServer; }
  void SetServer(gui::TObject* Value) override { FServer = Value; }
  gui::TObject* GetClient() override { return FClient; }
  void SetClient(gui::TObject* Value) override { FClient = Value; }
  TVETChangeLinkFreeEvent GetUnlinkProc() override { return FUnlinkProc; }
  void SetUnlinkProc(const TVETChangeLinkFreeEvent& Value) override { FUnlinkProc = Value; }

private:
  gui::TObject* FServer = nullptr;
  gui::TObject* FClient = nullptr;
  TVETChangeLinkEvent FChangeProc;
  TVETChangeLinkFreeEvent FUnlinkProc;
};

// Which links RemoveLinks matches: by server, by client, by both, by either.
enum TChangeLinkMatch : int { clmServer = 0, clmClient = 1, clmBoth = 2, clmEither = 3 };

class TVETChangeDispatch {
public:
  TVETChangeDispatch() = default;
  TVETChangeDispatch(const TVETChangeDispatch&) = delete;
  TVETChangeDispatch& operator=(const TVETChangeDispatch&) = delete;

  void AddLink(gui::TObject* Server, gui::TObject* Client, const TVETChangeLinkEvent& ChangeProc,
               const TVETChangeLinkFreeEvent& UnlinkProc);
  // Removes the matching links, the last added first: in modes 0 to 2 the first match only,
  // in mode 3 every match. The unlink procedure of each removed link is called once, after
  // the list has been changed and unlocked, so it may add or remove links itself. True when
  // a link was removed.
  bool RemoveLinks(gui::TObject* Server, gui::TObject* Client, int Mode);
  // Forwards Sender's new selection to its clients (the PIDL stays the caller's).
  void DispatchChange(gui::TObject* Sender, shell::PItemIDList PIDL);

  int Count() const;
  // The control whose change is being dispatched; nil between dispatches.
  gui::TObject* DispatchingControl() const { return FDispatchingControl; }

private:
  using TLinks = std::vector<win::ComPtr<IVETChangeLink>>;
  // Each link of Links whose server is Sender and whose client is not the dispatching
  // control gets Sender's change.
  void CallClients(const TLinks& Links, gui::TObject* Sender, shell::PItemIDList PIDL);
  // The links a nested dispatch may use: those whose server is not Origin and whose client
  // Origin does not reach itself.
  void BuildReducedLinks(gui::TObject* Origin);
  TLinks Snapshot() const;

  mutable std::recursive_mutex FLock;
  TLinks FLinks;
  TLinks FReducedLinks;
  gui::TObject* FDispatchingControl = nullptr;
};

// Made by the explorer tree's start-up, freed by its shut-down; nil outside.
extern TVETChangeDispatch* GlobalChangeDispatch;

}  // namespace vet
