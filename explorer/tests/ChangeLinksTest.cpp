// Change links between recording controls: who follows whom, how a nested dispatch is kept
// from bouncing back, and how links are removed with their unlink procedures.
#include "explorer/ChangeLinks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/rtl/Object.h"

namespace vet {
namespace {

using Log = std::vector<std::string>;

// A control that records what reaches it; with Follow set it "selects" what it is sent and
// dispatches that in turn, as an explorer control does.
class TRecorder : public gui::TObject {
public:
  TRecorder(std::string AName, TVETChangeDispatch& ADispatch, Log& ALog)
      : Name(std::move(AName)), Dispatch(ADispatch), Entries(ALog) {}

  void Changed(gui::TObject* Sender, shell::PItemIDList PIDL) {
    Entries.push_back(Name + " <- " + static_cast<TRecorder*>(Sender)->Name);
    Received = PIDL;
    if (Follow) Dispatch.DispatchChange(this, PIDL);
  }
  void Unlinked(IVETChangeLink* Link) {
    Entries.push_back("unlink " + static_cast<TRecorder*>(Link->GetServer())->Name + " -> " +
                      static_cast<TRecorder*>(Link->GetClient())->Name);
    if (OnUnlink) OnUnlink();
  }
  // Link this control as the client of Server.
  void Follows(TRecorder& Server) {
    Dispatch.AddLink(&Server, this, gui::Bind(this, &TRecorder::Changed), gui::Bind(this, &TRecorder::Unlinked));
  }

  std::string Name;
  TVETChangeDispatch& Dispatch;
  Log& Entries;
  bool Follow = true;
  shell::PItemIDList Received = nullptr;
  std::function<void()> OnUnlink;
};

class ChangeLinks : public ::testing::Test {
protected:
  TRecorder& Make(std::string Name) {
    controls.push_back(std::make_unique<TRecorder>(std::move(Name), dispatch, log));
    return *controls.back();
  }
  TVETChangeDispatch dispatch;
  Log log;
  std::vector<std::unique_ptr<TRecorder>> controls;
};

TEST_F(ChangeLinks, TwoTreesLinkedBothWaysMoveEachOtherOnce) {
  TRecorder &a = Make("a"), &b = Make("b");
  b.Follows(a);
  a.Follows(b);
  uint8_t pidl[2] = {};
  dispatch.DispatchChange(&a, reinterpret_cast<shell::PItemIDList>(pidl));
  EXPECT_EQ(log, Log({"b <- a"}));
  EXPECT_EQ(b.Received, reinterpret_cast<shell::PItemIDList>(pidl));
  EXPECT_EQ(dispatch.DispatchingControl(), nullptr);
  log.clear();
  dispatch.DispatchChange(&b, nullptr);
  EXPECT_EQ(log, Log({"a <- b"}));
}

TEST_F(ChangeLinks, ACombinationReachesEveryFollowerOnce) {
  // Both trees follow the combo box, and the second also follows the first.
  TRecorder &combo = Make("combo"), &first = Make("first"), &second = Make("second");
  first.Follows(combo);
  second.Follows(combo);
  second.Follows(first);
  dispatch.DispatchChange(&combo, nullptr);
  EXPECT_EQ(log, Log({"first <- combo", "second <- combo"}));
  // A chain reaches on: third follows second only, so second's own dispatch carries it there.
  TRecorder& third = Make("third");
  third.Follows(second);
  log.clear();
  dispatch.DispatchChange(&combo, nullptr);
  EXPECT_EQ(log, Log({"first <- combo", "second <- combo", "third <- second"}));
}

TEST_F(ChangeLinks, AClientWithoutAChangeProcedureIsSkipped) {
  TRecorder &a = Make("a"), &b = Make("b"), &c = Make("c");
  dispatch.AddLink(&a, &b, nullptr, nullptr);
  c.Follows(a);
  dispatch.DispatchChange(&a, nullptr);
  EXPECT_EQ(log, Log({"c <- a"}));
}

// Links a->x, a->y, b->x (added in that order) removed in each mode.
TEST_F(ChangeLinks, RemoveLinksInEachMode) {
  struct Case {
    int Mode;
    const char* Server;
    const char* Client;
    bool Removed;
    Log Unlinked;
    int Left;
  };
  const Case cases[] = {
      {clmServer, "a", nullptr, true, {"unlink a -> y"}, 2},  // the last added match only
      {clmClient, nullptr, "x", true, {"unlink b -> x"}, 2},
      {clmBoth, "a", "x", true, {"unlink a -> x"}, 2},
      {clmBoth, "b", "y", false, {}, 3},
      {clmEither, "a", "x", true, {"unlink b -> x", "unlink a -> y", "unlink a -> x"}, 0},
      {clmEither, "y", "b", false, {}, 3},
      {7, "a", "x", false, {}, 3},
  };
  for (const Case& c : cases) {
    TVETChangeDispatch modeDispatch;
    Log modeLog;
    TRecorder a("a", modeDispatch, modeLog), b("b", modeDispatch, modeLog), x("x", modeDispatch, modeLog),
        y("y", modeDispatch, modeLog);
    x.Follows(a);
    y.Follows(a);
    x.Follows(b);
    const auto pick = [&](const char* name) -> gui::TObject* {
      for (TRecorder* r : {&a, &b, &x, &y})
        if (name && r->Name == name) return r;
      return nullptr;
    };
    EXPECT_EQ(modeDispatch.RemoveLinks(pick(c.Server), pick(c.Client), c.Mode), c.Removed) << c.Mode;
    EXPECT_EQ(modeLog, c.Unlinked) << c.Mode;
    EXPECT_EQ(modeDispatch.Count(), c.Left) << c.Mode;
  }
}

TEST_F(ChangeLinks, RemovingOneLinkLeavesTheOthersWorking) {
  TRecorder &a = Make("a"), &b = Make("b"), &c = Make("c");
  b.Follows(a);
  c.Follows(a);
  EXPECT_TRUE(dispatch.RemoveLinks(&a, &b, clmBoth));
  EXPECT_EQ(log, Log({"unlink a -> b"}));
  log.clear();
  dispatch.DispatchChange(&a, nullptr);
  EXPECT_EQ(log, Log({"c <- a"}));
}

// A control going away removes every link it takes part in, as server or client.
TEST_F(ChangeLinks, AControlGoingAwayUnlinksEverything) {
  TRecorder &a = Make("a"), &b = Make("b"), &c = Make("c");
  b.Follows(a);
  a.Follows(c);
  c.Follows(b);
  EXPECT_TRUE(dispatch.RemoveLinks(&a, &a, clmEither));
  EXPECT_EQ(log, Log({"unlink c -> a", "unlink a -> b"}));
  EXPECT_EQ(dispatch.Count(), 1);
}

// The unlink procedure runs after the list changed, so it may remove links itself (as a
// client clearing its linked-control property does) without disturbing the removal.
TEST_F(ChangeLinks, AnUnlinkProcedureMayRemoveLinksItself) {
  TRecorder &a = Make("a"), &b = Make("b"), &c = Make("c");
  b.Follows(a);
  b.Follows(c);
  c.Follows(a);
  bool first = true;
  b.OnUnlink = [&] {
    if (std::exchange(first, false)) dispatch.RemoveLinks(&c, &b, clmBoth);
  };
  EXPECT_TRUE(dispatch.RemoveLinks(&a, &b, clmBoth));
  EXPECT_EQ(log, Log({"unlink a -> b", "unlink c -> b"}));
  EXPECT_EQ(dispatch.Count(), 1);
  log.clear();
  dispatch.DispatchChange(&a, nullptr);
  EXPECT_EQ(log, Log({"c <- a"}));
}

// The link handed to the unlink procedure still names both controls; afterwards it is empty.
TEST_F(ChangeLinks, ARemovedLinkIsClearedAfterItsUnlinkProcedure) {
  TRecorder &a = Make("a"), &b = Make("b");
  win::ComPtr<IVETChangeLink> kept;
  dispatch.AddLink(&a, &b, gui::Bind(&b, &TRecorder::Changed), [&](IVETChangeLink* Link) {
    EXPECT_EQ(Link->GetServer(), &a);
    EXPECT_EQ(Link->GetClient(), &b);
    kept = Link;
  });
  dispatch.RemoveLinks(&a, nullptr, clmServer);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetServer(), nullptr);
  EXPECT_EQ(kept->GetClient(), nullptr);
  EXPECT_FALSE(kept->GetChangeProc());
  EXPECT_FALSE(kept->GetUnlinkProc());
}

TEST_F(ChangeLinks, TheLinkAnswersItsInterface) {
  win::ComPtr<IVETChangeLink> link = win::Make<TVETChangeLink>();
  win::ComPtr<IVETChangeLink> again;
  EXPECT_EQ(link->QueryInterface(IVETChangeLink::iid, reinterpret_cast<void**>(again.ReleaseAndGetAddressOf())),
            win::S_OK);
  EXPECT_EQ(again.Get(), link.Get());
}

}  // namespace
}  // namespace vet
