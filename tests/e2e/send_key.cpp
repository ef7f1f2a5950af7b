// Sends one key press and release straight to an X11 window (XSendEvent), whatever has the
// keyboard focus. Without a window manager nobody hands the focus to a new window, and input
// faked at the server then reaches whichever window holds it. The key is held for 50 ms, as a
// hand holds it, so that widgets which poll the key state once a frame see it down.
// Usage: send_key WINDOW_ID KEYSYM
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

// The window may close on the press (Enter in a dialog): the release then has nowhere to go.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: send_key WINDOW_ID KEYSYM\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "send_key: cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const KeySym keysym = XStringToKeysym(argv[2]);
    if (keysym == NoSymbol) {
        std::fprintf(stderr, "send_key: unknown key '%s'\n", argv[2]);
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, keysym);
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
        XSync(display, False);
        if (type == KeyPress) usleep(50000);
    }
    XCloseDisplay(display);
    return 0;
}
