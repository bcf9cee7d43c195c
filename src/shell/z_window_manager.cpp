// The window-manager probe: an ICCCM manager owns the screen's WM_Sn selection, an EWMH one sets
// _NET_SUPPORTING_WM_CHECK on the root window; either one counts.
#include "shell/z_window_manager.h"

#ifdef VM_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

bool window_manager_present() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  const int screen = DefaultScreen(display);
  const std::string selection_name = "WM_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, selection_name.c_str(), True);
  bool present = selection != None && XGetSelectionOwner(display, selection) != None;
  if (!present) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, RootWindow(display, screen), check, 0, 1, False, XA_WINDOW, &type, &format,
                             &count, &after, &data) == Success) {
        present = data && count > 0;
        if (data) XFree(data);
      }
    }
  }
  XCloseDisplay(display);
  return present;
}
#else
bool window_manager_present() { return true; }
#endif
