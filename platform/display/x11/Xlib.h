#pragma once
// The X headers, for every file of the X11 display. X.h names a query class
// CursorShape, which is our cursor enum's name: the macro goes.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#undef CursorShape
