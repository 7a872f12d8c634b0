// The Windows headers of the Win32 back end, included only here. Without the
// window manager's and the graphics declarations: winuser.h declares a type
// INPUT, which would collide with the programs' INPUT file where the
// checker's sources and this back end are one translation unit; no min and
// max macros either. Internal to the back end.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef NOUSER
#define NOUSER
#endif
#ifndef NOGDI
#define NOGDI
#endif
#include <windows.h>
