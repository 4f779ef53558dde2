#pragma once
// A person's session with the demo application: the whole program started from a session file
// against the host simulator serving demo/data, logged on by the session's own log-on keys, with
// the option menu the host shows after log-on. Header-only; shared by the entry window's session
// tests, offscreen and on a real desktop.
//
// Beside the program's own session, a test can log a second user on (a TelnetPeer of the tests'
// own) to look into the host's store or to hold a record lock, as a colleague at another
// terminal does.

#include "HostSim.h"
#include "MenuGlobals.h"
#include "MenuOptions.h"
#include "ProgramDirectory.h"
#include "PromptWindows.h"
#include "SessionStart.h"
#include "TelnetPeer.h"
#include "TestSupport.h"
#include "frmEntry.h"
#include "frmSubMenu.h"
#include "mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

// Host text in failure messages as the transcript writes it.
inline void PrintTo(const QString &s, std::ostream *os)
{
    QString out;
    for (const QChar c : s)
        out += c.unicode() >= 32 && c.unicode() < 127 ? QString(c) : QStringLiteral("<%1>").arg(c.unicode());
    *os << '"' << out.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(l[i], os);
    }
    *os << '}';
}

namespace demosession {

constexpr int kStepMs = 10000;

// The host's marks and separator, and the frame character the demo session uses.
inline const QChar kFrame(127), kFS(250), kAM(254), kVM(253), kSVM(252);

class DemoSession : public ::testing::Test
{
protected:
    // Starts the simulator on the demo data, or on the data folder given (relative to the source
    // tree; extra: further simulator options), then the program with a session file that logs on
    // as "demo" and opens the main menu.
    void startSession(QStringList extra = {}, const QString &dataFolder = QStringLiteral("demo/data"))
    {
        ResetGlobals();
        SetProgramEnd([] {});
        // The windows the program installs at its start.
        InstallMenuWindow();
        InstallEntryWindows();
        InstallPromptWindows();
        const QString data = QDir(testsupport::sourceDir()).filePath(dataFolder);
        sim = std::make_unique<testsupport::HostSim>(QStringList{QStringLiteral("--data"), data} + extra);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();

        const QString path = ProgramDirectory() + QStringLiteral("/demo.inf");
        QDir().mkpath(ProgramDirectory());
        ASSERT_TRUE(testsupport::writePrivateFile(path, testsupport::SimSessionFile(sim->port())));
        Main(QStringLiteral("demo.inf"));
        ASSERT_TRUE(testsupport::waitUntil(
            [] { return frmSubMenu::isLoaded() && gMenuName == QLatin1String("MAIN"); }, kStepMs))
            << sim->transcript().toStdString();
    }

    void TearDown() override
    {
        delete frmEntry::instance(); // also with a record open: the test is over
        frmSubMenu::unload();
        mdiMain::unload();
        SetProgramEnd({});
        ResetGlobals();
    }

    // Waits until the entry window of the screen is open with its first key field focused.
    frmEntry *waitForEntryWindow()
    {
        const bool open = testsupport::waitUntil(
            [] {
                frmEntry *w = frmEntry::instance();
                return w && w->isVisible() && w->txtEntry.contains(gFirstKeyField) &&
                       QApplication::focusWidget() == w->txtEntry.value(gFirstKeyField);
            },
            kStepMs);
        EXPECT_TRUE(open) << "no entry window with its key field focused";
        return open ? frmEntry::instance() : nullptr;
    }

    // The position in the transcript; what the client sent after it.
    qsizetype mark() const { return sim->transcript().size(); }
    QString clientDataSince(qsizetype from) const { return sim->clientDataSince(from); }
    // The framed requests of the program's session since from, in order, fields joined by "|"
    // ("LOCK|AR.CUST|CUSTOMERS|C1000|L"); marks inside fields stay in the transcript's <nnn> form.
    QStringList requestsSince(qsizetype from) const
    {
        QStringList out;
        static const QRegularExpression framed(QStringLiteral("<127>(.*?)<127>"));
        auto it = framed.globalMatch(clientDataSince(from));
        while (it.hasNext())
            out << it.next().captured(1).replace(QStringLiteral("<250>"), QStringLiteral("|"));
        return out;
    }
    // The requests since from that lock, read, write or delete a record of the data file
    // (translations and case logic left out), one per line.
    std::string recordRequestsSince(qsizetype from,
                                    const QString &dataFile = QStringLiteral("CUSTOMERS")) const
    {
        QStringList out;
        for (const QString &r : requestsSince(from)) {
            const QString word = r.section(QLatin1Char('|'), 0, 0);
            if (word == QLatin1String("LOCK") || word == QLatin1String("WRITE") ||
                word == QLatin1String("DELETE") ||
                (word == QLatin1String("READ") && r.section(QLatin1Char('|'), 1, 1) == dataFile))
                out << r;
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    std::string requestsText(qsizetype from) const
    {
        return requestsSince(from).join(QLatin1Char('\n')).toStdString();
    }
    bool waitForRequest(qsizetype from, const QString &prefix, int timeoutMs = kStepMs) const
    {
        return testsupport::waitUntil(
            [&] {
                for (const QString &r : requestsSince(from))
                    if (r.startsWith(prefix))
                        return true;
                return false;
            },
            timeoutMs);
    }

    // A second user at another terminal.
    std::unique_ptr<TelnetPeer> colleague(const QString &user = QStringLiteral("clerk"))
    {
        auto peer = std::make_unique<TelnetPeer>();
        EXPECT_TRUE(peer->connectTo(sim->port()));
        EXPECT_TRUE(peer->logOn(user, user)) << peer->text().toStdString();
        EXPECT_TRUE(peer->waitFor(QStringLiteral(":")));
        return peer;
    }
    // A request of the second user and the host's reply fields.
    static QStringList ask(TelnetPeer &peer, const QStringList &request)
    {
        peer.request(request);
        QStringList reply;
        EXPECT_TRUE(peer.nextMessage(&reply)) << "no reply to " << request.join('|').toStdString();
        return reply;
    }
    // A record in the host's store as the second user reads it, attributes as a list ("" and
    // the host's text when it is not on file).
    QStringList storedRecord(const QString &file, const QString &key)
    {
        if (!reader)
            reader = colleague();
        const QStringList reply = ask(*reader, {QStringLiteral("READ"), file, key});
        if (reply.value(0) == QLatin1String("~ERRORMSG~"))
            return {};
        return reply.value(0).split(kAM);
    }

    std::unique_ptr<testsupport::HostSim> sim;
    std::unique_ptr<TelnetPeer> reader;
};

} // namespace demosession
