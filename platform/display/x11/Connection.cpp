/*
 * Opens an X display, picks the visuals, colormaps and atoms the rest of the backend uses, and
 * handles the server refusing requests or going away. Once the display and wake pipe exist, Open
 * does the remaining setup under a Guard, whose release flushes requests and wakes the reader if
 * events were queued meanwhile. The event reader sleeps in poll on two descriptors, the X socket
 * and the pipe that Wake writes to. A lost server sets lost_ through Xlib's exit handler, and from
 * then on Release and the destructor make no requests.
 */
#include "platform/display/x11/Connection.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace display::x11 {
namespace {

// Xlib has one error handler for the whole process and passes it no user data, so the check in
// progress lives in globals.
std::atomic<Display*> checked{nullptr};
std::atomic<bool> refused{false};

// Replaces Xlib's default handler, which would end the program. An error counts only if it comes
// from the display under check.
int OnError(Display* display, XErrorEvent*) {
  if (display == checked.load()) refused = true;
  return 0;
}

// Once this returns, Xlib calls the exit handler set in the constructor, which records the loss
// instead of exiting.
int OnIoError(Display*) { return 0; }

// The true-colour visual of `depth` whose pixels are B, G, R bytes in memory.
Visual* FindVisual(Display* display, int screen, int depth) {
  Visual* preferred = DefaultVisual(display, screen);
  XVisualInfo want{};
  want.screen = screen;
  want.depth = depth;
  want.c_class = TrueColor;
  // A pixel 0x112233 has red 0x11, green 0x22 and blue 0x33; stored least significant byte first,
  // it lies in memory as 33 22 11.
  want.red_mask = 0xFF0000;
  want.green_mask = 0x00FF00;
  want.blue_mask = 0x0000FF;
  const long mask = VisualScreenMask | VisualDepthMask | VisualClassMask | VisualRedMaskMask | VisualGreenMaskMask |
                    VisualBlueMaskMask;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, mask, &want, &count);
  Visual* result = nullptr;
  // The first match is taken, but the screen's default visual replaces it if it also matches,
  // since that one can use the default colormap. No match leaves null.
  for (int i = 0; i < count; ++i)
    if (!result || found[i].visual == preferred) result = found[i].visual;
  if (found) XFree(found);
  return result;
}

// A colormap belongs to one visual, so a visual other than the default needs its own. The
// destructor frees only those created here.
Colormap ColormapFor(Display* display, int screen, Visual* visual) {
  if (visual == DefaultVisual(display, screen)) return DefaultColormap(display, screen);
  return XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
}

Atoms InternAtoms(Display* display, int screen) {
  // These two names depend on the screen: screen 0 gives WM_S0 and _NET_WM_CM_S0.
  const std::string windowManager = "WM_S" + std::to_string(screen);
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_NAME",
                         "WM_STATE",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "_NET_WM_PID",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_UTILITY",
                         "_MOTIF_WM_HINTS",
                         windowManager.c_str(),
                         compositor.c_str(),
                         "_QUORVEX_SYNC",
                         "CLIPBOARD",
                         "TARGETS",
                         "TEXT",
                         "INCR",
                         "_QUORVEX_SELECTION",
                         "text/plain;charset=utf-8",
                         "CLIPBOARD_MANAGER",
                         "SAVE_TARGETS",
                         "_QUORVEX_SAVED",
                         "MULTIPLE",
                         "ATOM_PAIR"};
  constexpr int kCount = sizeof(names) / sizeof(names[0]);
  // Catches a name added without a member in Atoms, or the reverse. It can't check order: names
  // and fields must be kept in step by hand, as they are paired by index.
  static_assert(kCount * sizeof(Atom) == sizeof(Atoms));
  Atom atoms[kCount];
  XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
  Atoms result;
  Atom* fields[] = {&result.wmProtocols,  &result.wmDeleteWindow, &result.wmName,          &result.wmState,
                    &result.netWmName,    &result.utf8String,     &result.netWmPid,        &result.netWmWindowType,
                    &result.typeNormal,   &result.typeDialog,     &result.typeUtility,     &result.motifWmHints,
                    &result.windowManager, &result.compositor,    &result.sync,
                    &result.clipboard,    &result.targets,        &result.text,            &result.incr,
                    &result.selection,    &result.plainText,      &result.clipboardManager, &result.saveTargets,
                    &result.saved,        &result.multiple,       &result.atomPair};
  for (int i = 0; i < kCount; ++i) *fields[i] = atoms[i];
  return result;
}

}  // namespace

void BeginErrorCheck(Display* display) {
  // Flushes out errors of earlier requests while they still don't count, so they aren't blamed on
  // the request under check.
  XSync(display, False);
  refused = false;
  checked = display;
}

bool EndErrorCheck(Display* display) {
  // Errors arrive asynchronously; this waits until the server has handled the request, and must
  // come before the check is closed.
  XSync(display, False);
  checked = nullptr;
  return refused.exchange(false);
}

std::unique_ptr<Connection> Connection::Open(const char* name, std::string* error) {
  XInitThreads();
  Display* display = XOpenDisplay(name);
  if (!display) {
    if (error) *error = "the X server does not answer";
    return nullptr;
  }
  std::unique_ptr<Connection> c(new Connection(display));
  c->visual = FindVisual(display, c->screen, 24);
  if (!c->visual) {
    if (error) *error = "the X server offers no 24-bit true-colour visual";
    return nullptr;
  }
  // Non-blocking at both ends: Wake must not stall on a full pipe, and the drain loop in
  // WaitForEvents ends when the read finds it empty.
  if (pipe2(c->wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (error) *error = "no pipe to wake the event reader";
    return nullptr;
  }
  Guard guard(*c);
  c->colormap = ColormapFor(display, c->screen, c->visual);
  c->argbVisual = FindVisual(display, c->screen, 32);
  if (c->argbVisual) c->argbColormap = ColormapFor(display, c->screen, c->argbVisual);
  c->atoms = InternAtoms(display, c->screen);
  c->sharedMemory = c->ProbeSharedMemory();
  // Held keys repeat as presses alone, so a repeat is told from a new press.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  return c;
}

Connection::Connection(Display* d) : display(d), screen(DefaultScreen(d)), root(RootWindow(d, DefaultScreen(d))) {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  // Xlib keeps this pointer, so the object must stay at one address while the display is in use.
  XSetIOErrorExitHandler(
      display, [](Display*, void* self) { static_cast<Connection*>(self)->lost_ = true; }, this);
}

void Connection::Abandon(void* memory) {
  static std::mutex guard;
  static auto* kept = new std::vector<void*>;  // never destroyed: still reachable at exit
  std::lock_guard lock(guard);
  kept->push_back(memory);
}

Connection::~Connection() {
  if (lost_) {
    // Xlib cannot close a display after an I/O error (it waits for itself forever): the
    // socket goes, the display's memory stays.
    Abandon(display);
    close(ConnectionNumber(display));
  } else {
    if (colormap && colormap != DefaultColormap(display, screen)) XFreeColormap(display, colormap);
    if (argbColormap && argbColormap != DefaultColormap(display, screen)) XFreeColormap(display, argbColormap);
    XCloseDisplay(display);
  }
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

bool Connection::ProbeSharedMemory() {
  // The server reads shared pixels as they lie, with no byte swapping, so its image order must
  // match ours.
  if (!XShmQueryExtension(display) || ImageByteOrder(display) != LSBFirst) return false;
  XShmSegmentInfo segment{};
  segment.shmid = shmget(IPC_PRIVATE, 4, IPC_CREAT | 0600);
  if (segment.shmid < 0) return false;
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  bool works = segment.shmaddr != reinterpret_cast<char*>(-1);
  if (works) {
    // A remote server has the extension but cannot reach our memory.
    works = !Refused(display, [&] { XShmAttach(display, &segment); });
    if (works) XShmDetach(display, &segment);
    XSync(display, False);
    shmdt(segment.shmaddr);
  }
  // Runs whether or not the attach worked, because a System V segment otherwise outlives the
  // process.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  return works;
}

void Connection::Release() {
  if (lost_) return;
  XFlush(display);
  // Events already in Xlib's queue have left the socket, for example an Expose read in while XSync
  // waited, so poll alone would sleep past them.
  if (XQLength(display) > 0) Wake();
}

void Connection::Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);  // a full pipe wakes the reader as well
}

// Only the pipe is emptied here; X events stay for the caller to read. Several wakes before the
// drain end in a single return.
void Connection::WaitForEvents() {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (poll(fds, 2, -1) < 0 && errno == EINTR) {
  }
  if (fds[1].revents) {
    char drain[64];
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
  }
}

// By convention a running manager owns its screen's selection, so no owner means no manager.
bool Connection::WindowManagerRunning() { return XGetSelectionOwner(display, atoms.windowManager) != None; }

bool Connection::CompositorRunning() { return XGetSelectionOwner(display, atoms.compositor) != None; }

bool Connection::Iconic(Window window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, atoms.wmState, 0, 1, False, atoms.wmState, &type, &format,
                                       &count, &after, &data) == Success;
  // Xlib returns format 32 items as longs, even where a long has 64 bits. A window without the
  // property gives a count of 0 and so isn't iconic.
  const bool iconic = read && data && count == 1 && format == 32 && *reinterpret_cast<long*>(data) == IconicState;
  if (data) XFree(data);
  return iconic;
}

}  // namespace display::x11
