/*
 * Keeps the server-to-client links and carries a selection change along them. DispatchChange works
 * on copies of the list, so change procedures run unlocked and may add or remove links. The first
 * call marks its sender and builds the reduced links; calls made from inside it use those, until
 * the mark is cleared at its end.
 */
#include "explorer/ChangeLinks.h"

#include <algorithm>

namespace vet {

TVETChangeDispatch* GlobalChangeDispatch = nullptr;

void TVETChangeDispatch::AddLink(gui::TObject* Server, gui::TObject* Client, const TVETChangeLinkEvent& ChangeProc,
                                 const TVETChangeLinkFreeEvent& UnlinkProc) {
  win::ComPtr<IVETChangeLink> link = win::Make<TVETChangeLink>();
  link->SetServer(Server);
  link->SetClient(Client);
  link->SetChangeProc(ChangeProc);
  link->SetUnlinkProc(UnlinkProc);
  std::lock_guard lock(FLock);
  FLinks.push_back(std::move(link));
}

bool TVETChangeDispatch::RemoveLinks(gui::TObject* Server, gui::TObject* Client, int Mode) {
  const auto matches = [&](IVETChangeLink* link) {
    const bool server = link->GetServer() == Server, client = link->GetClient() == Client;
    switch (Mode) {
      case clmServer: return server;
      case clmClient: return client;
      case clmBoth: return server && client;
      case clmEither: return server || client;
      default: return false;
    }
  };
  TLinks removed;
  {
    std::lock_guard lock(FLock);
    // Walking down by index keeps the remaining indices valid after each erase.
    for (size_t i = FLinks.size(); i-- > 0;) {
      if (!matches(FLinks[i].Get())) continue;
      removed.push_back(std::move(FLinks[i]));
      FLinks.erase(FLinks.begin() + ptrdiff_t(i));
      if (Mode != clmEither) break;
    }
  }
  // Outside the walk and the lock: an unlink procedure may change the links itself.
  for (const auto& link : removed) {
    // The link still has its server and client while its procedure runs. They are cleared
    // afterwards because a running dispatch may hold the same link in its copy; without a server
    // or change procedure, CallClients passes it over.
    if (const TVETChangeLinkFreeEvent unlink = link->GetUnlinkProc()) unlink(link.Get());
    link->SetChangeProc(nullptr);
    link->SetUnlinkProc(nullptr);
    link->SetServer(nullptr);
    link->SetClient(nullptr);
  }
  return !removed.empty();
}

TVETChangeDispatch::TLinks TVETChangeDispatch::Snapshot() const {
  std::lock_guard lock(FLock);
  return FLinks;
}

void TVETChangeDispatch::CallClients(const TLinks& Links, gui::TObject* Sender, shell::PItemIDList PIDL) {
  for (const auto& link : Links) {
    if (link->GetServer() != Sender || link->GetClient() == FDispatchingControl) continue;
    if (const TVETChangeLinkEvent change = link->GetChangeProc()) change(Sender, PIDL);
  }
}

void TVETChangeDispatch::BuildReducedLinks(gui::TObject* Origin) {
  const TLinks links = Snapshot();
  FReducedLinks.clear();
  const auto reachedByOrigin = [&](gui::TObject* client) {
    return std::any_of(links.begin(), links.end(), [&](const auto& l) {
      return l->GetServer() == Origin && l->GetClient() == client;
    });
  };
  // With links A to B, A to C, B to C and B to D, origin A leaves only B to D: C already hears
  // from A.
  for (const auto& link : links)
    if (link->GetServer() != Origin && !reachedByOrigin(link->GetClient())) FReducedLinks.push_back(link);
}

void TVETChangeDispatch::DispatchChange(gui::TObject* Sender, shell::PItemIDList PIDL) {
  if (FDispatchingControl) {
    CallClients(FReducedLinks, Sender, PIDL);
    return;
  }
  FDispatchingControl = Sender;
  // A destructor does the clearing, so a change procedure that throws cannot leave later
  // dispatches treated as nested ones.
  struct TEnd {
    TVETChangeDispatch* Self;
    ~TEnd() {
      Self->FDispatchingControl = nullptr;
      Self->FReducedLinks.clear();
    }
  } end{this};
  BuildReducedLinks(Sender);
  CallClients(Snapshot(), Sender, PIDL);
}

int TVETChangeDispatch::Count() const {
  std::lock_guard lock(FLock);
  return int(FLinks.size());
}

}  // namespace vet
