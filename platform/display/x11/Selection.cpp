// The X CLIPBOARD selection: the program's clipboard text offered to other X clients
// (UTF8_STRING, TEXT, STRING and TARGETS), and their text fetched when they own it.
#include <chrono>
#include <climits>

#include "platform/display/x11/BackendImpl.h"
#include "platform/win/kernel/Unicode.h"

namespace display {
namespace {

using Guard = x11::Connection::Guard;

constexpr auto kAnswerWait = std::chrono::seconds(1);
constexpr unsigned long kMostFetched = 64ul << 20;  // bytes of another client's text we take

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

// None when the text holds a character Latin-1 lacks.
std::optional<std::string> Utf8ToLatin1(const std::string& utf8) {
  std::string out;
  for (char16_t unit : win::Utf8ToUtf16(utf8)) {
    if (unit > 0xFF) return std::nullopt;
    out += char(unit);
  }
  return out;
}

}  // namespace

bool X11Backend::Impl::SelectionEvent(const XEvent& e) {
  if (e.xany.window != selectionWindow) return false;
  switch (e.type) {
    case SelectionRequest: Serve(e.xselectionrequest); break;
    case SelectionNotify: Answered(e.xselection); break;
    case SelectionClear: clipboardText.reset(); break;  // another client owns it now
  }
  return true;
}

void X11Backend::Impl::Serve(const XSelectionRequestEvent& r) {
  Display* d = c->display;
  const x11::Atoms& atoms = c->atoms;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  const Atom property = r.property == None ? r.target : r.property;  // as very old clients ask
  // What fits in one request; larger texts would need the incremental protocol.
  const long most = (XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d)) * 4 - 1024;
  auto put = [&](Atom type, const std::string& bytes) {
    if (long(bytes.size()) > most) return;
    XChangeProperty(d, r.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    reply.property = property;
  };
  if (r.selection == atoms.clipboard) {
    if (r.target == atoms.targets) {
      const Atom text[] = {atoms.targets, atoms.utf8String, atoms.text, XA_STRING};
      XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text), clipboardText ? 4 : 1);
      reply.property = property;
    } else if (clipboardText && (r.target == atoms.utf8String || r.target == atoms.text)) {
      put(atoms.utf8String, *clipboardText);
    } else if (clipboardText && r.target == XA_STRING) {
      if (const std::optional<std::string> latin1 = Utf8ToLatin1(*clipboardText)) put(XA_STRING, *latin1);
    }
  }
  XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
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

void X11Backend::ClipboardChanged(const std::optional<std::string>& utf8) {
  Impl& i = *impl_;
  Guard guard(*i.c);
  if (i.c->Lost()) return;
  i.clipboardText = utf8;
  i.unansweredOwner = None;
  XSetSelectionOwner(i.c->display, i.c->atoms.clipboard, i.selectionWindow, CurrentTime);
  // Done before the program goes on: whoever it tells to paste asks us, not the previous owner.
  XSync(i.c->display, False);
}

Backend::ForeignClipboard X11Backend::ForeignClipboardText() {
  Impl& i = *impl_;
  std::lock_guard one(i.fetchMutex);
  Window owner = None;
  {
    Guard guard(*i.c);
    if (i.c->Lost()) return {};
    owner = XGetSelectionOwner(i.c->display, i.c->atoms.clipboard);
    if (owner == None || owner == i.selectionWindow) return {};
    if (owner == i.unansweredOwner) return {true, std::nullopt};
    {
      std::lock_guard lock(i.answerMutex);
      i.answerArrived = false;
      i.answer.reset();
    }
    XDeleteProperty(i.c->display, i.selectionWindow, i.c->atoms.selection);
    XConvertSelection(i.c->display, i.c->atoms.clipboard, i.c->atoms.utf8String, i.c->atoms.selection,
                      i.selectionWindow, CurrentTime);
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
