#include "RealDesktop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace desktop {

namespace {

// Knows when the program has handled everything the X server sent it up to a point: a property
// change on a window of our own makes the server send us an event after every event it generated
// before; once the program's event processing reaches that event, the input before it was
// handled. (Qt reads X events on a thread of its own, so a round trip alone does not say that.)
class InputBarrier : public QAbstractNativeEventFilter
{
public:
    InputBarrier()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        m_conn = x11 ? x11->connection() : nullptr;
        if (!m_conn)
            return;
        const xcb_setup_t *setup = xcb_get_setup(m_conn);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        m_window = xcb_generate_id(m_conn);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "VELTRANE_TEST_BARRIER";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, sizeof name - 1, name), nullptr);
        m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        xcb_flush(m_conn);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Returns once the program has handled every event the server generated before this call.
    void Pass(int timeoutMs = 10000)
    {
        if (!m_conn || m_atom == XCB_ATOM_NONE) {
            QTest::qWait(100);
            return;
        }
        const quint32 token = ++m_sent;
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_CARDINAL, 32, 1, &token);
        xcb_flush(m_conn);
        QElapsedTimer clock;
        clock.start();
        while (m_seen < token && clock.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents(); // what handling the input posted
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_window && notify->atom == m_atom) {
                ++m_seen;
                return true;
            }
        }
        return false;
    }

private:
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    quint32 m_sent = 0;
    quint32 m_seen = 0;
};

InputBarrier &barrier()
{
    static InputBarrier b;
    return b;
}

void xdotool(const QStringList &args)
{
    QApplication::processEvents();
    QApplication::sync(); // every request of ours (maps, raises) reaches the server first
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The program keeps serving its events while xdotool talks to the server. A process that
    // never started (a busy machine refusing the fork) or never ends must not hang the test:
    // the input is then missing and the test fails on what it checks.
    QDeadlineTimer deadline(20000);
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(10)) {
        if (deadline.hasExpired()) {
            qWarning("xdotool did not finish: %s", qPrintable(args.join(QLatin1Char(' '))));
            p.kill();
            p.waitForFinished(1000);
            return;
        }
        QApplication::processEvents();
    }
    if (p.error() == QProcess::FailedToStart)
        qWarning("xdotool could not be started: %s", qPrintable(p.errorString()));
    // xdotool's input was processed by the server before it exited; now let the program
    // handle every event that input caused.
    barrier().Pass();
}

QPoint screenPoint(QWidget *widget, QPoint at)
{
    if (at.x() < 0 || at.y() < 0)
        at = widget->rect().center();
    // The window manager may still be placing or sizing the window, and a layout may still move the
    // widget: aim only once the point stays put across a round trip through the server (a busy
    // machine otherwise clicks where the widget was a moment ago).
    QPoint last(-1, -1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        barrier().Pass();
        if (widget->isVisible()) {
            const QPoint p = widget->mapToGlobal(at);
            if (p == last)
                return p;
            last = p;
        }
    }
    return widget->mapToGlobal(at);
}

// The outer rectangle of the window manager's frame around `window` as the X server has it, or
// nothing while the window is not reparented into a frame.
std::optional<QRect> serverFrame(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *conn = x11 ? x11->connection() : nullptr;
    if (!conn || !window->windowHandle())
        return std::nullopt;
    const auto own = xcb_window_t(window->winId());
    xcb_window_t child = own;
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, child), nullptr);
        if (!tree)
            return std::nullopt;
        const bool top = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (top)
            break;
        child = parent;
    }
    if (child == own)
        return std::nullopt; // not framed (yet)
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, child), nullptr);
    if (!g)
        return std::nullopt;
    const QRect outer(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    free(g);
    return outer;
}

} // namespace

bool Available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool WaitExposed(QWidget *widget, int timeoutMs)
{
    widget->show();
    return QTest::qWaitForWindowExposed(widget->window(), timeoutMs);
}

bool WaitFramed(QWidget *widget, int timeoutMs)
{
    QWidget *window = widget->window();
    QElapsedTimer clock;
    clock.start();
    std::optional<QRect> agreed;
    while (clock.elapsed() < timeoutMs) {
        barrier().Pass();
        const std::optional<QRect> frame = window->isVisible() ? serverFrame(window) : std::nullopt;
        const bool known = frame && window->windowHandle()->isExposed() && *frame == window->frameGeometry();
        if (known && agreed == frame)
            return true;
        agreed = known ? frame : std::nullopt;
        if (!known)
            QTest::qWait(10);
    }
    return false;
}

bool ShowActive(QWidget *window, int timeoutMs)
{
    window->show();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    // A window manager that is still busy starting, or that maps the window only after the
    // request, may drop the activation request: it is asked again each time the program has
    // handled all that the server sent, until the window is active.
    QElapsedTimer clock;
    clock.start();
    while (!window->isActiveWindow() && clock.elapsed() < timeoutMs) {
        if (QTest::qWaitForWindowActive(window, 500))
            break;
        barrier().Pass();
        window->raise();
        window->activateWindow();
    }
    return QTest::qWaitForWindowActive(window, 100);
}

void Click(QWidget *widget, QPoint at, int button)
{
    const QPoint p = screenPoint(widget, at);
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"),
             QStringLiteral("0.05"), QStringLiteral("click"), QString::number(button)});
    Settle(50);
}

void DoubleClick(QWidget *widget, QPoint at)
{
    const QPoint p = screenPoint(widget, at);
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"),
             QStringLiteral("0.05"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    Settle(50);
}

void Drag(QWidget *widget, QPoint from, QPoint to)
{
    const QPoint a = screenPoint(widget, from);
    const QPoint b = screenPoint(widget, to);
    QStringList args{QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint p = a + (b - a) * i / kSteps;
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove") << QString::number(p.x())
             << QString::number(p.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(args);
    Settle(50);
}

void Keys(const QString &chords)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    args += chords.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    xdotool(args);
    Settle(50);
}

void Type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    Settle(50);
}

void WhenModal(const std::function<void(QWidget *)> &act, int timeoutMs)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool ready = modal && modal != before && modal->isActiveWindow();
        if (!ready && elapsed->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (ready)
            act(modal);
    });
    timer->start(20);
}

bool WaitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return pred();
}

void Settle(int ms) { QTest::qWait(ms); }

QString Screenshot(const QString &name)
{
    QString dir = qEnvironmentVariable("VELTRANE_SCREENSHOTS");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    Settle(50);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        screen->grabWindow(0).save(path);
    return path;
}

StuckDialogWatch::StuckDialogWatch(int afterMs)
{
    m_timer.setInterval(250);
    QObject::connect(&m_timer, &QTimer::timeout, [afterMs, modalSeen = QPointer<QWidget>(),
                                                  since = QElapsedTimer()]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            modal = QApplication::activePopupWidget();
        if (modal != modalSeen) {
            modalSeen = modal;
            since.start();
            return;
        }
        if (!modal || since.elapsed() < afterMs)
            return;
        auto *box = qobject_cast<QMessageBox *>(modal);
        ADD_FAILURE() << "a " << modal->metaObject()->className() << " was left open"
                      << (box ? ": " + box->text().toStdString() : std::string());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m_timer.start();
}

StuckDialogWatch::~StuckDialogWatch() = default;

} // namespace desktop
