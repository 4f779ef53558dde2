// e2e_paintwatch: records when a window is painted, from outside the program that paints it.
//
//   e2e_paintwatch WINDOW-ID
//
// Watches the window and every window inside it through the X Damage extension and prints one line
// per paint: the CLOCK_MONOTONIC time in nanoseconds at which the X server reported it (the same
// clock as e2e_floodhost's flood_t0 and flood_t1). Prints "ready" on stderr once it watches; ends
// on SIGTERM or SIGINT, or when the window goes away.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

int ignoreErrors(Display *, XErrorEvent *) { return 0; }

// The window and its descendants.
void collect(Display *dpy, Window w, std::vector<Window> &out)
{
    out.push_back(w);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return;
    for (unsigned i = 0; i < n; ++i)
        collect(dpy, children[i], out);
    if (children)
        XFree(children);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_paintwatch WINDOW-ID\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "e2e_paintwatch: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "e2e_paintwatch: the X server has no Damage extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::vector<Window> windows;
    collect(dpy, target, windows);
    for (Window w : windows) {
        XDamageCreate(dpy, w, XDamageReportNonEmpty);
        XSelectInput(dpy, w, StructureNotifyMask);
    }
    XSync(dpy, False);
    ::signal(SIGTERM, onSignal);
    ::signal(SIGINT, onSignal);
    std::fprintf(stderr, "ready\n");

    std::vector<long long> times;
    times.reserve(1 << 16);
    bool gone = false;
    while (!g_stop && !gone) {
        if (!XPending(dpy)) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            ::poll(&p, 1, 100);
            if (!XPending(dpy))
                continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == damageEvent + XDamageNotify) {
            const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&ev);
            times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
            // Empty again, so that the next paint is reported too.
            XDamageSubtract(dpy, d->damage, None, None);
        } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == target) {
            gone = true;
        }
    }
    for (long long t : times)
        std::printf("%lld\n", t);
    XCloseDisplay(dpy);
    return 0;
}
