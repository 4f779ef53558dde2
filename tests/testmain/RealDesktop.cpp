#include "RealDesktop.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace desktop {

namespace {

void xdotool(const QStringList &args)
{
    QApplication::processEvents();
    QApplication::sync(); // every request of ours (maps, raises) reaches the server first
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The program keeps serving its events while xdotool talks to the server. The input may open a
    // modal dialog whose own loop sees xdotool end: then waitForFinished has nothing to wait for.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(10))
        QApplication::processEvents();
}

QPoint screenPoint(QWidget *widget, QPoint at)
{
    if (at.x() < 0 || at.y() < 0)
        at = widget->rect().center();
    return widget->mapToGlobal(at);
}

} // namespace

bool Available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool WaitExposed(QWidget *widget, int timeoutMs)
{
    widget->show();
    return QTest::qWaitForWindowExposed(widget->window(), timeoutMs);
}

bool ShowActive(QWidget *window, int timeoutMs)
{
    window->show();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    return QTest::qWaitForWindowActive(window, timeoutMs);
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

} // namespace desktop
