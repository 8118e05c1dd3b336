// The X CLIPBOARD selection: the program's clipboard offered to other X clients (TARGETS,
// its text as UTF8_STRING, text/plain;charset=utf-8, TEXT and STRING, its files as a URI
// list and the desktop's copied-files list), each rendered when a client asks for it, or
// several at once (MULTIPLE); and
// their text fetched when they own it; handed to a clipboard manager when the program
// leaves the display, as it ends, so that it stays on the clipboard. The PRIMARY selection: the text the user selected
// last, as text, and another client's selected text fetched the same way.
#include <chrono>
#include <climits>
#include <iterator>

#include "platform/display/x11/BackendImpl.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/SharedClipboard.h"
#include "platform/win/user/Messaging.h"

namespace display {
namespace {

using Guard = x11::Connection::Guard;

constexpr auto kAnswerWait = std::chrono::seconds(1);
constexpr auto kHandOverWait = std::chrono::seconds(3);  // for a clipboard manager to take the clipboard
constexpr auto kServeEvery = std::chrono::milliseconds(10);
constexpr unsigned long kMostFetched = 64ul << 20;  // bytes of another client's text we take
constexpr long kMostPairs = 256;                   // types asked for at once

std::string Latin1ToUtf8(const unsigned char* bytes, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] < 0x80) {
      out += char(bytes[i]);
    } else {
      out += char(0xC0 | (bytes[i] >> 6));
      out += char(0x80 | (bytes[i] & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool X11Backend::Impl::SelectionEvent(const XEvent& e) {
  if (e.xany.window != selectionWindow) return false;
  switch (e.type) {
    case SelectionRequest: Serve(e.xselectionrequest); break;
    case SelectionNotify:
      if (e.xselection.selection == c->atoms.clipboardManager)
        HandedOver();
      else
        Answered(e.xselection);
      break;
    case SelectionClear:  // another client owns it now
      if (e.xselectionclear.selection == XA_PRIMARY)
        primaryText.reset();
      else
        offered.clear();
      break;
  }
  return true;
}

std::optional<std::string> X11Backend::Impl::OfferedType(Atom target) const {
  const x11::Atoms& atoms = c->atoms;
  // TEXT is served as UTF-8; STRING only where the clipboard offers it.
  if (target == atoms.text) target = atoms.utf8String;
  for (const auto& [atom, type] : offered)
    if (atom == target) return type;
  return std::nullopt;
}

bool X11Backend::Impl::Put(Window requestor, Atom property, Atom type, int format, const void* data, long items) {
  Display* d = c->display;
  // What fits in one request; larger data would need the incremental protocol.
  const long most = (XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d)) * 4 - 1024;
  if (!data || items * (format / 8) > most) return false;
  XChangeProperty(d, requestor, property, type, format, PropModeReplace, static_cast<const unsigned char*>(data),
                  int(items));
  return true;
}

void X11Backend::Impl::Reply(const XSelectionRequestEvent& r, Atom type, int format, const void* data, long items) {
  Display* d = c->display;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  const Atom property = r.property == None ? r.target : r.property;  // as very old clients ask
  reply.property = Put(r.requestor, property, type, format, data, items) ? property : None;
  XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

// The user's selected text, held here: answered at once.
void X11Backend::Impl::ServePrimary(const XSelectionRequestEvent& r) {
  const x11::Atoms& atoms = c->atoms;
  if (primaryText && r.target == atoms.targets) {
    const Atom targets[] = {atoms.targets, atoms.utf8String, atoms.plainText, atoms.text, XA_STRING};
    Reply(r, XA_ATOM, 32, targets, long(std::size(targets)));
  } else if (primaryText && (r.target == atoms.utf8String || r.target == atoms.plainText || r.target == atoms.text)) {
    Reply(r, r.target == atoms.text ? atoms.utf8String : r.target, 8, primaryText->data(), long(primaryText->size()));
  } else if (const auto latin1 = primaryText && r.target == XA_STRING ? win::Utf8ToLatin1(*primaryText) : std::nullopt) {
    Reply(r, XA_STRING, 8, latin1->data(), long(latin1->size()));
  } else {
    Reply(r, None, 8, nullptr, 0);
  }
}

void X11Backend::Impl::Serve(const XSelectionRequestEvent& r) {
  const x11::Atoms& atoms = c->atoms;
  if (r.selection == XA_PRIMARY) {
    ServePrimary(r);
  } else if (r.selection == atoms.clipboard && r.target == atoms.targets) {
    std::vector<Atom> targets{atoms.targets};
    for (const auto& [atom, type] : offered) targets.push_back(atom);
    if (OfferedType(atoms.utf8String)) targets.push_back(atoms.text);
    if (!offered.empty()) targets.push_back(atoms.multiple);
    Reply(r, XA_ATOM, 32, targets.data(), long(targets.size()));
  } else if (r.selection == atoms.clipboard && (OfferedType(r.target) || (r.target == atoms.multiple && !offered.empty()))) {
    // Rendered on the server thread: the reader never waits for a window procedure.
    {
      std::lock_guard lock(requestMutex);
      requests.push_back(r);
    }
    requestArrived.notify_one();
  } else {
    Reply(r, None, 8, nullptr, 0);
  }
}

void X11Backend::Impl::RenderRequests() {
  for (;;) {
    XSelectionRequestEvent r;
    {
      std::unique_lock lock(requestMutex);
      requestArrived.wait(lock, [&] { return stopping || !requests.empty(); });
      if (stopping) return;
      r = requests.front();
      requests.pop_front();
    }
    if (r.target == c->atoms.multiple) {
      RenderMultiple(r);
      continue;
    }
    const std::optional<std::string> bytes = Rendered(r.target);
    const Atom kind = r.target == c->atoms.text ? c->atoms.utf8String : r.target;
    Guard guard(*c);
    if (!c->Lost()) Reply(r, kind, 8, bytes ? bytes->data() : nullptr, bytes ? long(bytes->size()) : 0);
  }
}

std::optional<std::string> X11Backend::Impl::Rendered(Atom target) {
  std::optional<std::string> type;
  {
    Guard guard(*c);
    if (!c->Lost()) type = OfferedType(target);
  }
  return type ? win::SharedClipboardData(*type) : std::nullopt;
}

// Several types at once, as clipboard managers fetch them: the requestor's property lists
// (type, property) pairs; each type goes into its property, and one not rendered is named
// None in the list, which is the answer.
void X11Backend::Impl::RenderMultiple(const XSelectionRequestEvent& r) {
  std::vector<Atom> pairs;
  {
    Guard guard(*c);
    if (c->Lost()) return;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (r.property != None &&
        XGetWindowProperty(c->display, r.requestor, r.property, 0, kMostPairs * 2, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        data && format == 32) {
      const auto* atoms = reinterpret_cast<const unsigned long*>(data);  // Xlib's form of 32-bit items
      pairs.assign(atoms, atoms + (items & ~1ul));
    }
    if (data) XFree(data);
  }
  for (size_t i = 0; i < pairs.size(); i += 2) {
    const std::optional<std::string> bytes = Rendered(pairs[i]);
    const Atom kind = pairs[i] == c->atoms.text ? c->atoms.utf8String : pairs[i];
    Guard guard(*c);
    if (c->Lost()) return;
    if (!bytes || pairs[i + 1] == None || !Put(r.requestor, pairs[i + 1], kind, 8, bytes->data(), long(bytes->size())))
      pairs[i] = None;
  }
  Guard guard(*c);
  if (!c->Lost()) Reply(r, c->atoms.atomPair, 32, pairs.empty() ? nullptr : pairs.data(), long(pairs.size()));
}

void X11Backend::Impl::Answered(const XSelectionEvent& e) {
  std::optional<std::string> text;
  if (e.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(c->display, selectionWindow, e.property, 0, long(kMostFetched / 4), True,
                                         AnyPropertyType, &type, &format, &items, &after, &data) == Success;
    // An incremental transfer, a text too long, or not text at all: no text.
    if (read && data && format == 8 && after == 0) {
      if (type == c->atoms.utf8String)
        text.emplace(reinterpret_cast<const char*>(data), items);
      else if (type == XA_STRING)
        text = Latin1ToUtf8(data, items);
    }
    if (data) XFree(data);
    if (after) XDeleteProperty(c->display, selectionWindow, e.property);
  }
  {
    std::lock_guard lock(answerMutex);
    answerArrived = true;
    answer = std::move(text);
  }
  answered.notify_all();
}

void X11Backend::Impl::HandedOver() {
  {
    std::lock_guard lock(answerMutex);
    handedOver = true;
  }
  answered.notify_all();
}

void X11Backend::Impl::HandOverClipboard() {
  {
    Guard guard(*c);
    Display* d = c->display;
    if (c->Lost() || offered.empty() || XGetSelectionOwner(d, c->atoms.clipboard) != selectionWindow ||
        XGetSelectionOwner(d, c->atoms.clipboardManager) == None)
      return;
    {
      std::lock_guard lock(answerMutex);
      handedOver = false;
    }
    XConvertSelection(d, c->atoms.clipboardManager, c->atoms.saveTargets, c->atoms.saved, selectionWindow,
                      CurrentTime);
  }
  // The manager fetches while we wait; what the program's windows still promise is
  // rendered on this thread, which serves what is sent to it meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
  std::unique_lock lock(answerMutex);
  while (!handedOver && !c->Lost() && std::chrono::steady_clock::now() < deadline) {
    answered.wait_for(lock, kServeEvery);
    lock.unlock();
    win::MSG msg;
    win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE);
    lock.lock();
  }
}

void X11Backend::ClipboardChanged() {
  const std::vector<std::string> types = win::SharedClipboardTypes();
  Impl& i = *impl_;
  Guard guard(*i.c);
  if (i.c->Lost()) return;
  i.offered.clear();
  for (const std::string& type : types) i.offered.emplace_back(XInternAtom(i.c->display, type.c_str(), False), type);
  i.unansweredOwner = None;
  // A clipboard with nothing to offer takes nothing from another program: its text stays.
  const bool owned = XGetSelectionOwner(i.c->display, i.c->atoms.clipboard) == i.selectionWindow;
  if (!types.empty())
    XSetSelectionOwner(i.c->display, i.c->atoms.clipboard, i.selectionWindow, CurrentTime);
  else if (owned)
    XSetSelectionOwner(i.c->display, i.c->atoms.clipboard, None, CurrentTime);
  // Done before the program goes on: whoever it tells to paste asks us, not the previous owner.
  XSync(i.c->display, False);
}

void X11Backend::PrimaryChanged(const std::string& utf8) {
  Impl& i = *impl_;
  Guard guard(*i.c);
  if (i.c->Lost()) return;
  i.primaryText = utf8;
  XSetSelectionOwner(i.c->display, XA_PRIMARY, i.selectionWindow, CurrentTime);
}

Backend::ForeignClipboard X11Backend::ForeignClipboardText() { return impl_->Fetch(impl_->c->atoms.clipboard); }
Backend::ForeignClipboard X11Backend::ForeignPrimaryText() { return impl_->Fetch(XA_PRIMARY); }

Backend::ForeignClipboard X11Backend::Impl::Fetch(Atom selection) {
  Impl& i = *this;
  std::lock_guard one(i.fetchMutex);
  Window owner = None;
  {
    Guard guard(*i.c);
    if (i.c->Lost()) return {};
    owner = XGetSelectionOwner(i.c->display, selection);
    if (owner == None || owner == i.selectionWindow) return {};
    if (owner == i.unansweredOwner) return {true, std::nullopt};
    {
      std::lock_guard lock(i.answerMutex);
      i.answerArrived = false;
      i.answer.reset();
    }
    XDeleteProperty(i.c->display, i.selectionWindow, i.c->atoms.selection);
    XConvertSelection(i.c->display, selection, i.c->atoms.utf8String, i.c->atoms.selection, i.selectionWindow,
                      CurrentTime);
  }
  std::unique_lock lock(i.answerMutex);
  if (!i.answered.wait_for(lock, kAnswerWait, [&] { return i.answerArrived || i.c->Lost(); }) || !i.answerArrived) {
    lock.unlock();
    Guard guard(*i.c);
    i.unansweredOwner = owner;
    return {true, std::nullopt};
  }
  return {true, std::move(i.answer)};
}

}  // namespace display
