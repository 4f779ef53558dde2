// Window geometry in twips, the unit of the host's and the window rules' numbers.
#include "WindowTwips.h"

#include "Utilities.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// Both conversions round to the nearest whole unit: at 15 twips per pixel, 10 pixels give 150
// twips and 158 twips give 11 pixels.
int twips(int px, double tpp) { return int(std::lround(px * tpp)); }
int pixels(int tw, double tpp) { return int(std::lround(tw / tpp)); }

} // namespace

TwipBox FrameTwips(const QWidget *w)
{
    const double tpp = TwipsPerPixel(w);
    const QRect r = w->frameGeometry();
    return {twips(r.top(), tpp), twips(r.left(), tpp), twips(r.width(), tpp), twips(r.height(), tpp)};
}

void SetFrameTwips(QWidget *w, const TwipBox &box)
{
    const double tpp = TwipsPerPixel(w);
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    // The frame's excess over the client area is what the borders and title add; taking it off
    // makes the outer frame match the box, with the client at least one pixel.
    const int extraW = frame.width() - inner.width();
    const int extraH = frame.height() - inner.height();
    w->move(pixels(box.left, tpp), pixels(box.top, tpp));
    w->resize(std::max(1, pixels(box.width, tpp) - extraW), std::max(1, pixels(box.height, tpp) - extraH));
}

TwipBox ScreenTwips(const QWidget *w)
{
    const double tpp = TwipsPerPixel(w);
    // A null w or a window with no screen falls back to the primary screen; with no screen at all,
    // a fixed 1024 by 768 area is used.
    const QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {twips(g.top(), tpp), twips(g.left(), tpp), twips(g.width(), tpp), twips(g.height(), tpp)};
}
