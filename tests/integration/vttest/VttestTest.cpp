// vttest, the VT100/VT220 test program, drives the terminal model through a pseudo-terminal:
// its output goes into the model, the model's answers go back, menu choices and Returns are
// typed as keys of the terminal's keyboard (so new-line mode and local echo apply), and every
// screen it waits on is compared with a golden file. VTTEST_UPDATE=1 writes the golden files
// instead; golden/README.md describes their form.

#include "CharMaps.h"
#include "KeyTable.h"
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
    Vttest(TerminalModel &m) : m_model(m)
    {
        struct winsize ws = {};
        ws.ws_row = 24;
        ws.ws_col = ushort(m.cols());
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
            kill(m_pid, SIGKILL);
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

    // Types the text as keys: '\r' is the Return key, anything else a character key. What the
    // keyboard sends in the terminal's current modes goes to vttest, and shows on the screen
    // too when the host turned local echo on; vttest then echoes nothing, so no output is
    // awaited.
    void type(const QByteArray &text)
    {
        QByteArray bytes;
        for (char c : text) {
            const QByteArray key = c == '\r' ? m_model.keyBytes(vk::Return, 0, false, QString())
                                             : m_model.keyBytes(keyCode(c), 0, false, QString(QLatin1Char(c)));
            if (m_model.modes().localEcho)
                m_model.feed(key);
            bytes += key;
        }
        send(bytes);
        settle(!m_model.modes().localEcho);
    }

private:
    static int keyCode(char c)
    {
        if (c >= '0' && c <= '9')
            return vk::Key0 + (c - '0');
        if (c >= 'a' && c <= 'z')
            return vk::KeyA + (c - 'a');
        return 0;
    }

    TerminalModel &m_model;
    int m_fd = -1;
    pid_t m_pid = -1;
};

// The screen as text, one line per row prefixed with its number ("07|"), the characters as
// drawn. Under a row with attributes, one line per attribute that the row has, marking its
// cells with '*' under the characters: "bo|" bold, "un|" underline, "bl|" blink, "rv|" reverse,
// "it|" italic, "st|" strike-through, "pr|" protected from selective erase, "co|" a colour other
// than the default. A row of double width or height has a line "ls|" naming its size. The last
// line holds the cursor (zero-based row and column), the width and the screen modes.
QString snapshot(const TerminalModel &m)
{
    static const struct {
        uint8_t bit;
        const char *tag;
    } kLayers[] = {{VtCell::Bold, "bo"},     {VtCell::Underline, "un"}, {VtCell::Blink, "bl"},
                   {VtCell::Reverse, "rv"},  {VtCell::Italic, "it"},    {VtCell::Strike, "st"},
                   {VtCell::Protected, "pr"}};
    const VtScreen &screen = m.screen();
    QString s;
    std::vector<VtCell> cells(size_t(m.cols()));
    for (int r = 0; r < m.rows(); ++r) {
        screen.readRow(r, cells.data());
        QString row;
        for (const VtCell &c : cells) {
            const char32_t ch = c.ch ? vtchars::displayChar(c.ch) : U' ';
            row += QString::fromUcs4(&ch, 1);
        }
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
        s += QStringLiteral("%1|").arg(r, 2, 10, QLatin1Char('0')) + row + QLatin1Char('\n');
        auto layer = [&](const char *tag, auto has) {
            QString marks;
            for (const VtCell &c : cells)
                marks += has(c) ? QLatin1Char('*') : QLatin1Char(' ');
            while (marks.endsWith(QLatin1Char(' ')))
                marks.chop(1);
            if (!marks.isEmpty())
                s += QLatin1String(tag) + QLatin1Char('|') + marks + QLatin1Char('\n');
        };
        for (const auto &l : kLayers)
            layer(l.tag, [&](const VtCell &c) { return (c.attrs & l.bit) != 0; });
        layer("co", [](const VtCell &c) { return c.fg != VtCell::kDefault || c.bg != VtCell::kDefault; });
        switch (screen.lineSize(r)) {
        case VtScreen::LineSize::Single: break;
        case VtScreen::LineSize::DoubleWidth: s += QStringLiteral("ls|double width\n"); break;
        case VtScreen::LineSize::DoubleTop: s += QStringLiteral("ls|double height, top half\n"); break;
        case VtScreen::LineSize::DoubleBottom: s += QStringLiteral("ls|double height, bottom half\n"); break;
        }
    }
    s += QStringLiteral("cursor %1,%2 columns %3").arg(screen.cursorRow()).arg(screen.cursorCol()).arg(m.cols());
    if (!screen.cursorVisible())
        s += QStringLiteral(", cursor hidden");
    if (screen.reverseScreen())
        s += QStringLiteral(", reverse screen");
    return s + QLatin1Char('\n');
}

// What reaches the printer, kept until the next screen is compared: one golden line "lp|" per
// line feed, control bytes other than the line feed written as <n>, and "lp|<end of job>" where
// a print job ends.
struct Printer : PassThroughPrinter {
    QString pending;
    QString lines;
    void printData(const QByteArray &bytes) override
    {
        for (char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == '\n') {
                lines += QStringLiteral("lp|") + pending + QLatin1Char('\n');
                pending.clear();
            } else if (b < 0x20 || (b >= 0x7F && b < 0xA0)) {
                pending += QStringLiteral("<%1>").arg(b);
            } else {
                pending += QChar(b);
            }
        }
    }
    void endJob() override
    {
        if (!pending.isEmpty())
            lines += QStringLiteral("lp|") + pending + QLatin1Char('\n');
        pending.clear();
        lines += QStringLiteral("lp|<end of job>\n");
    }
    QString take()
    {
        QString out = lines;
        if (!pending.isEmpty())
            out += QStringLiteral("lp|") + pending + QLatin1Char('\n');
        lines.clear();
        pending.clear();
        return out;
    }
};

// The golden files of a terminal 80 columns wide are in golden/, of one 132 wide in golden/132/.
void compare(const TerminalModel &m, const QString &name, int width, const QString &printed = QString())
{
    const QString dir = QStringLiteral(VTTEST_GOLDEN_DIR) + (width == 132 ? QStringLiteral("/132") : QString());
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".txt");
    const QString got = snapshot(m) + printed;
    if (qEnvironmentVariableIntValue("VTTEST_UPDATE")) {
        QDir().mkpath(dir);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(got.toUtf8());
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
    EXPECT_EQ(got.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << qPrintable(file);
}

bool haveVttest() { return QFile::exists(QStringLiteral("/usr/bin/vttest")); }

// Which parts of a menu tree are gone through: a name is when it leads to one of `only`
// (or lies under one) and is none of `skip`.
struct Scope {
    QStringList only;
    QStringList skip = {};
    bool includes(const QString &name) const
    {
        if (skip.contains(name))
            return false;
        for (const QString &o : only)
            if (o == name || o.startsWith(name + QLatin1Char('.')) || name.startsWith(o + QLatin1Char('.')))
                return true;
        return false;
    }
};

// vttest running in a terminal of the given width, at its main menu.
struct Session {
    TerminalModel model;
    Printer printer;
    Vttest vt;
    int width;
    explicit Session(int w) : model(24, 80, 0), vt((model.setWide(w == 132), model.setPrinter(&printer), model)), width(w)
    {
        model.setTermType(4);
        vt.settle();
    }

    // The title of the menu on the screen: its first line that is not blank.
    QString menuTitle() const
    {
        const QStringList lines = model.screenText().split(QStringLiteral("\r\n"));
        for (const QString &l : lines)
            if (!l.trimmed().isEmpty())
                return l.simplified();
        return QString();
    }
    bool atMenu(const QString &title) const
    {
        const QString text = model.screenText().simplified();
        return text.startsWith(title) && text.contains(QStringLiteral("Enter choice number"));
    }

    // The highest item number of the menu on the screen ("Enter choice number (0 - 7)").
    int menuItems() const
    {
        const QString text = model.screenText();
        const qsizetype at = text.indexOf(QStringLiteral("Enter choice number (0 - "));
        return at < 0 ? 0 : text.mid(at + 25, 3).section(QLatin1Char(')'), 0, 0).toInt();
    }

    // Chooses item `number` of the menu titled parent. A test's screens are compared one by
    // one, each answered with Return, until the menu is back ("menu6.2-01", "menu6.2-02", ...);
    // a menu of its own has its screen compared ("menu11.1") and its items in scope chosen in
    // turn, and is then left with 0.
    void run(int number, const QString &name, const QString &parent, const Scope &scope)
    {
        SCOPED_TRACE(qPrintable(name));
        vt.type(QByteArray::number(number) + "\r");
        const QString title = menuTitle();
        if (!atMenu(parent) && atMenu(title)) {
            compare(model, name, width, printer.take());
            for (int item = 1, last = menuItems(); item <= last; ++item) {
                const QString sub = name + QLatin1Char('.') + QString::number(item);
                if (scope.includes(sub))
                    run(item, sub, title, scope);
            }
            vt.type("0\r");
            ASSERT_TRUE(atMenu(parent)) << "leaving " << qPrintable(name);
            return;
        }
        for (int screen = 1; screen <= 40; ++screen) {
            if (atMenu(parent))
                return;
            compare(model, name + QStringLiteral("-%1").arg(screen, 2, 10, QLatin1Char('0')), width, printer.take());
            vt.type("\r");
        }
        ADD_FAILURE() << qPrintable(name) << " never returned to its menu";
    }
    void run(int number, const Scope &scope = {})
    {
        const QString name = QStringLiteral("menu%1").arg(number);
        run(number, name, kMainMenu, scope.only.isEmpty() ? Scope{{name}, scope.skip} : scope);
    }
    void quit() { vt.type("0\r"); }

    static inline const QString kMainMenu = QStringLiteral("VT100 test program");
};

// Menus 1 (cursor movements), 2 (screen features), 4 (double-sized characters) and 8 (insert
// and delete): vttest runs each
// test at 80 and again at 132 columns itself.
TEST(Vttest, LinearMenusMatchTheirScreens)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    Session s(80);
    ASSERT_TRUE(s.vt.started());
    compare(s.model, QStringLiteral("menu"), 80);
    for (int choice : {1, 2, 4, 8})
        s.run(choice);
    s.quit();
}

TEST(Vttest, CharacterSetScreensMatch)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    Session s(80);
    ASSERT_TRUE(s.vt.started());
    s.run(3, {{QStringLiteral("menu3.8"), QStringLiteral("menu3.9"), QStringLiteral("menu3.10"), QStringLiteral("menu3.11")}});
    s.quit();
}

// National replacement sets: with NRC mode on and a national set chosen for G0, vttest's
// keyboard-layout screen shows the set's characters where ASCII has its own.
TEST(Vttest, NationalSetScreensMatch)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    Session s(80);
    ASSERT_TRUE(s.vt.started());
    s.vt.type("3\r");
    const QString menu3 = s.menuTitle();
    s.vt.type("3\r"); // national replacement mode on
    const std::pair<int, const char *> sets[] = {{8, "german"}, {6, "french"}, {12, "swedish"}, {1, "british"}};
    for (const auto &[item, name] : sets) {
        s.vt.type("4\r");
        s.vt.type(QByteArray::number(item) + "\r");
        ASSERT_TRUE(s.atMenu(menu3)) << name;
        s.run(13, QStringLiteral("menu3.13-") + QLatin1String(name), menu3, Scope{});
    }
    s.vt.type("0\r");
    s.quit();
}

// Menu 6 (answer-back, new-line mode, status and cursor reports, device attributes, terminal
// parameters) and the VT220 tests of menu 11, in a terminal 80 and one 132 columns wide.
TEST(Vttest, ReportAndVt220ScreensMatch)
{
    if (!haveVttest())
        GTEST_SKIP() << "vttest is not installed (scripts/setup installs it)";
    for (int width : {80, 132}) {
        SCOPED_TRACE(width);
        Session s(width);
        ASSERT_TRUE(s.vt.started());
        s.run(6);
        s.run(11, {{QStringLiteral("menu11.1")}, {QStringLiteral("menu11.1.5"), QStringLiteral("menu11.1.7")}});
        s.quit();
    }
}

} // namespace
