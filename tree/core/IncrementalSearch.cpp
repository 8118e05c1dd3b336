// Incremental search: the characters typed within IncrementalSearchTimeout (timer 7) find
// the next node whose text starts with them. Characters are the UTF-16 units of WM_CHAR as
// they come, so every character the keyboard makes can be searched.
#include "platform/win/user/Input.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

namespace {

// The walk of one search mode and direction: a step and the node a wrap starts from.
struct TSearchWalk {
  TBaseVirtualTree* Tree;
  TVTIncrementalSearch Mode;
  bool Forward;

  PVirtualNode Step(PVirtualNode Node) const {
    switch (Mode) {
      case isInitializedOnly:
        return Forward ? Tree->GetNextNodeNoInit(Node) : Tree->GetPreviousNodeNoInit(Node);
      case isVisibleOnly:
        return Forward ? Tree->GetNextVisibleNode(Node, false) : Tree->GetPreviousVisibleNode(Node, false);
      default: return Forward ? Tree->GetNextNode(Node) : Tree->GetPreviousNode(Node);
    }
  }
  PVirtualNode Wrap() const {
    switch (Mode) {
      case isInitializedOnly: return Forward ? Tree->GetFirstNodeNoInit(false) : Tree->GetLastNodeNoInit(nullptr, false);
      case isVisibleOnly:
        return Forward ? Tree->GetFirstVisibleNode(nullptr, false) : Tree->GetLastVisibleNode(nullptr, false);
      default: return Forward ? Tree->GetFirstNode(false) : Tree->GetLastNode(nullptr, false);
    }
  }
};

}  // namespace

int TBaseVirtualTree::DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text) {
  int result = 0;
  OnIncrementalSearch(this, Node, Text, result);
  return result;
}

void TBaseVirtualTree::HandleIncrementalSearch(win::WORD CharCode) {
  StopTimer(SearchTimer);
  if (FIncrementalSearch == isNone) return;
  const char16_t ch = char16_t(CharCode);
  const bool backspace = ch == 8;
  if (ch != 0) DoStateChange({tsIncrementalSearching});
  if (ch != 0 && !(backspace && FSearchBuffer.empty())) {
    PVirtualNode start = FSearchStart == ssLastHit ? FLastSearchNode
                         : FSearchStart == ssFocusedNode ? FFocusedNode
                                                          : nullptr;
    if (start && FIncrementalSearch == isInitializedOnly && !start->Flags.Contains(nfInitialized)) start = nullptr;
    if (start && FIncrementalSearch == isVisibleOnly && (!IsFullyVisible(start) || IsFilteredOut(start)))
      start = nullptr;
    PVirtualNode const loopEnd = start;
    const TSearchWalk walk{this, FIncrementalSearch, (FSearchDirection == sdForward) != backspace};
    // Typing the letter of a one-letter search again cycles through the nodes starting with
    // it, unless the current node also starts with the doubled letter.
    const bool repeated = FSearchBuffer.size() == 1 && !backspace && FSearchBuffer[0] == ch &&
                          (!start || DoIncrementalSearch(start, FSearchBuffer + ch) != 0);
    // A handler that removes the node it is asked about ends the search: the walk's links went with it.
    if (start && IsRemoved(start)) start = nullptr;
    else if (FSearchBuffer.empty() || !start || repeated || backspace) {
      PVirtualNode next = start ? walk.Step(start) : nullptr;
      start = next ? next : walk.Wrap();
    }
    if (start) {
      std::u16string text = FSearchBuffer;
      if (backspace) {
        text.pop_back();
        FSearchBuffer = text;
      } else if (!repeated) {
        text += ch;
      }
      bool found = false;
      // One wrap at most: the walk returns to its start unless that start left the walk.
      bool wrapped = false;
      while (true) {
        const bool match = DoIncrementalSearch(start, text) == 0;
        if (IsRemoved(start)) {
          start = nullptr;
          break;
        }
        if (match) {
          found = true;
          break;
        }
        start = walk.Step(start);
        if (!start && loopEnd && !wrapped) {
          start = walk.Wrap();
          wrapped = true;
        }
        if (start == loopEnd || !start) break;
      }
      if (found) {
        UnselectAll();
        FSearchBuffer = text;
        FLastSearchNode = start;
        SetFocusedNode(start);
        SetNodeSelected(start, true);
      } else if (start && DoIncrementalSearch(start, text) != 0) {
        win::MessageBeep(0);
      }
    }
  }
  if (HandleAllocated()) win::SetTimer(Handle(), SearchTimer, FSearchTimeout, nullptr);
}

void TBaseVirtualTree::EndIncrementalSearch() {
  DoStateChange({}, {tsIncrementalSearching});
  StopTimer(SearchTimer);
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
}

// The key-down handler marks a character for the search; the character itself comes here.
void TBaseVirtualTree::WMChar(TMessage& Message) {
  if (FStates.Contains(tsIncrementalSearchPending)) {
    HandleIncrementalSearch(win::WORD(Message.WParam));
    DoStateChange({}, {tsIncrementalSearchPending});
  }
  inherited::Dispatch(Message);
}

}  // namespace vt
