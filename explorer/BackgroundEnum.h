#pragma once
// Background enumeration: the children of a folder collected on a thread of their own and
// handed to the tree, which polls for them with timer 101 every 50 ms, builds the nodes below
// the folder's node and shows a busy animation while they are long in coming.
//
// The tree and its thread share one reference-counted hand-over block (a lock, the thread the
// tree still waits for, the folder and, once there, the items) and nothing else: a thread
// that was stopped or outlives its tree finds only the block, hands nothing over and frees
// itself. A stopped thread is never waited for by the tree and never killed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/Types.h"
#include "shell/FileObjects.h"
#include "shell/PIDLList.h"
#include "shell/ThreadManager.h"

namespace vet {

inline constexpr uintptr_t EnumPollTimer = 101;
inline constexpr win::UINT EnumPollInterval = 50;  // ms
// Ticks without items before the busy animation shows (about a second).
inline constexpr int BusyAnimationTicks = 20;

class TVirtualBackGndEnumThread;
class TVirtualBkGndEnumThreadList;

struct TEnumHandOver {
  explicit TEnumHandOver(shell::PItemIDList AFolder);
  ~TEnumHandOver();
  TEnumHandOver(const TEnumHandOver&) = delete;
  TEnumHandOver& operator=(const TEnumHandOver&) = delete;

  std::mutex Lock;  // guards Thread, Items and Error
  // The thread the tree waits for; nil once it handed over or the tree stopped it.
  TVirtualBackGndEnumThread* Thread = nullptr;
  std::unique_ptr<shell::TCommonPIDLList> Items;  // the folder's children, relative, once handed over
  // Set with the items: why the folder could not be listed (the items then are none and are
  // not its content); ERROR_SUCCESS after a listing.
  win::DWORD Error = 0;
  shell::TCommonPIDLManager PIDLs;
  const shell::PItemIDList Folder;  // absolute, owned; set once
  // The folder's node was being expanded when the run started: it opens when the items come.
  // The tree's alone.
  bool Expand = false;
};

// Collects the folder's children; made held, started with Resume.
class TVirtualBackGndEnumThread : public shell::TCommonThread {
  QUORVEX_CLASS(TVirtualBackGndEnumThread, shell::TCommonThread)

public:
  // Window: the owner window for the shell while it enumerates.
  TVirtualBackGndEnumThread(std::shared_ptr<TEnumHandOver> HandOver, win::HWND Window, shell::TFileObjects FileObjects);
  ~TVirtualBackGndEnumThread() override;

protected:
  void ExecuteThread() override;
  void InitializeThread() override;
  void FinalizeThread() override;

private:
  // Gives the items, or with an Error why there are none, to the tree unless it stopped this
  // thread.
  void HandItemsOver(win::DWORD Error);
  void LeaveList();

  std::shared_ptr<TEnumHandOver> FHandOver;
  win::HWND FWindow;
  shell::TFileObjects FFileObjects;
  std::unique_ptr<shell::TCommonPIDLList> FItems;
  TVirtualBkGndEnumThreadList* FList;
  bool FCOMInitialized = false;
};

// The background threads that exist in the process.
class TVirtualBkGndEnumThreadList {
public:
  TVirtualBkGndEnumThreadList() = default;
  TVirtualBkGndEnumThreadList(const TVirtualBkGndEnumThreadList&) = delete;
  TVirtualBkGndEnumThreadList& operator=(const TVirtualBkGndEnumThreadList&) = delete;

  void Add(TVirtualBackGndEnumThread* Thread);
  void Remove(TVirtualBackGndEnumThread* Thread);
  int Count();
  // Asks every thread to stop and waits up to Timeout (real time: it bounds the shut-down)
  // for all to end; the others are left to end and free themselves. True when none is left.
  bool WaitForAll(std::chrono::milliseconds Timeout);

private:
  std::mutex FLock;
  std::condition_variable FEmptied;
  std::vector<TVirtualBackGndEnumThread*> FThreads;
};

// How long the unit's shut-down waits for the threads still collecting.
inline constexpr std::chrono::milliseconds EnumThreadsShutdownWait{3000};

// The process's list, made by the unit's start-up (or on first use).
TVirtualBkGndEnumThreadList* BackgroundEnumThreads();
// Waits for the threads; the list goes only when none is left (the others still use it).
void FinalizeBackgroundEnumThreads();

}  // namespace vet
