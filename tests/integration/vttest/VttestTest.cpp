// vttest, the VT100/VT220 test program, drives the terminal model through a pseudo-terminal:
// its output goes into the model, the model's answers go back, menu choices and Returns are
// typed, and every screen it waits on is compared with a golden file (text of the 8-bit cell
// reading plus the cursor). VTTEST_UPDATE=1 writes the golden files instead.

#include "TerminalModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Vttest
{
public:
    explicit Vttest(TerminalModel &m) : m_model(m)
    {
        struct winsize ws = {};
        ws.ws_row = 24;
        ws.ws_col = 80;
        m_pid = forkpty(&m_fd, nullptr, nullptr, &ws);
        if (m_pid == 0) {
            setenv("TERM", "vt220", 1);
            execlp("vttest", "vttest", static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Vttest()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    bool started() const { return m_pid > 0; }

    // The child sleeps in the terminal driver's read.
    bool waitingForInput() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly) || !wchan.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        const bool sleeping = close > 0 && s.mid(close + 2, 1) == "S";
        const QByteArray w = wchan.readAll();
        return sleeping && (w == "wait_woken" || w.contains("tty_read"));
    }

    // Reads until vttest waits for the user: it sleeps in a read of its terminal and everything
    // it wrote has been taken. Answers to the terminal's queries go back as they come. After
    // typed input vttest answers with output; until some has come, a sleeping vttest may simply
    // not have been scheduled yet to read the input (on a busy machine), so it does not count.
    void settle(bool expectOutput = false)
    {
        char buf[4096];
        QElapsedTimer clock;
        clock.start();
        bool seen = !expectOutput;
        while (clock.elapsed() < 20000) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                if ((seen || clock.elapsed() > 3000) && waitingForInput() && poll(&p, 1, 0) <= 0)
                    return;
                continue;
            }
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return;
            seen = true;
            m_model.feed(buf, size_t(n));
            for (const QByteArray &a : m_model.takeAnswers())
                send(a);
        }
    }
    void send(const QByteArray &bytes) { (void)!write(m_fd, bytes.constData(), size_t(bytes.size())); }
    void type(const QByteArray &bytes)
    {
        send(bytes);
        settle(true);
    }

private:
    TerminalModel &m_model;
    int m_fd = -1;
    pid_t m_pid = -1;
};

QString snapshot(const TerminalModel &m)
{
    QString s;
    for (int r = 0; r < m.rows(); ++r) {
        QString row = m.screen().rowText(r);
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
        s += row + QLatin1Char('\n');
    }
    s += QStringLiteral("cursor %1,%2 columns %3\n").arg(m.screen().cursorRow()).arg(m.screen().cursorCol()).arg(m.cols());
    return s;
}

void compare(const TerminalModel &m, const QString &name)
{
    const QString file = QStringLiteral(VTTEST_GOLDEN_DIR "/") + name + QStringLiteral(".txt");
    const QString got = snapshot(m);
    if (qEnvironmentVariableIntValue("VTTEST_UPDATE")) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(got.toUtf8());
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
    EXPECT_EQ(got.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << qPrintable(name);
}

bool haveVttest() { return QFile::exists(QStringLiteral("/usr/bin/vttest")); }

// Chooses a test from the main menu and goes through its screens with Return until the main
// menu is back, comparing each screen.
void runMenu(Vttest &vt, const TerminalModel &m, int choice)
{
    vt.type(QByteArray::number(choice) + "\r");
    for (int screen = 1; screen <= 40; ++screen) {
        if (m.screenText().contains(QStringLiteral("VT100 test program")))
            return; // back at the main menu
        compare(m, QStringLiteral("menu%1-%2").arg(choice).arg(screen, 2, 10, QLatin1Char('0')));
        vt.type("\r");
    }
    ADD_FAILURE() << "menu " << choice << " never returned to the main menu";
}

struct Session {
    TerminalModel model{24, 80, 0};
    Vttest vt{model};
    Session()
    {
        model.setTermType(4);
        vt.settle();
    }
};

// Menus 1 (cursor movements), 2 (screen features) and 8 (insert and delete): each test runs at
// 80 and again at 132 columns.
TEST(Vttest, LinearMenusMatchTheirScreens)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    Session s;
    ASSERT_TRUE(s.vt.started());
    compare(s.model, QStringLiteral("menu"));
    for (int choice : {1, 2, 8}) {
        SCOPED_TRACE(choice);
        runMenu(s.vt, s.model, choice);
    }
    s.vt.type("0\r");
}

// A menu with a menu of its own: each item chosen in turn and its screens gone through with
// Return until the sub-menu (recognised by its prompt line) is back.
void runSubMenu(Vttest &vt, const TerminalModel &m, int choice, std::initializer_list<int> items)
{
    vt.type(QByteArray::number(choice) + "\r");
    const QString sub = m.screenText();
    compare(m, QStringLiteral("menu%1").arg(choice));
    const QString title = sub.section(QStringLiteral("\r\n"), 0, 3).simplified();
    for (int item : items) {
        vt.type(QByteArray::number(item) + "\r");
        for (int screen = 1;; ++screen) {
            if (m.screenText().simplified().startsWith(title.left(30)) || screen > 30)
                break;
            compare(m, QStringLiteral("menu%1.%2-%3").arg(choice).arg(item).arg(screen, 2, 10, QLatin1Char('0')));
            vt.type("\r");
        }
    }
    vt.type("0\r");
}

TEST(Vttest, CharacterSetScreensMatch)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    Session s;
    ASSERT_TRUE(s.vt.started());
    runSubMenu(s.vt, s.model, 3, {8, 9, 10, 11});
    s.vt.type("0\r");
}

} // namespace
