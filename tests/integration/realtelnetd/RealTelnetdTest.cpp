// The client against a real Unix telnetd: started from a session file as a user would, it answers
// the option negotiation, logs on through its log-on automation at the host's own prompts, and the
// host's shell then believes what the answers told it about the terminal.

#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "RealTelnetd.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "VT.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::RealTelnetd;
using testsupport::waitUntil;

namespace {

// Every wait on the peer is bounded; login alone can take a few seconds.
constexpr int kStepTimeoutMs = 20000;

QString Screen()
{
    if (!frmTelnet::isLoaded())
        return QString();
    VT *vt = frmTelnet::instance().VT2201;
    vt->flushInput();
    return vt->GetText();
}

// For failure messages: the screen with the account's password blotted out, should the peer ever
// echo it.
std::string Dump(const QString &password)
{
    QString t = Screen();
    if (!password.isEmpty())
        t.replace(password, QStringLiteral("<password>"));
    return "\n--- screen ---\n" + t.toStdString() + "\n--- end ---";
}

} // namespace

TEST(RealTelnetdSession, TheClientLogsOnAndTheShellSeesVt220At80By32)
{
    RealTelnetd peer;
    if (!peer.start()) {
        if (peer.status() == RealTelnetd::Status::NotRoot)
            GTEST_SKIP() << peer.reason().toStdString();
        FAIL() << peer.reason().toStdString();
    }

    ResetGlobals();
    services::ScriptedUi ui;
    services::ScopedUi scopedUi(&ui);
    int ends = 0;
    SetProgramEnd([&] { ++ends; });

    // A session file that only its owner can read, so that the client uses its password.
    QDir().mkpath(ProgramDirectory());
    const QString path = ProgramDirectory() + QStringLiteral("/real.inf");
    const QByteArray session = "[TELNET]\r\nHostName=" + peer.host().toLatin1() + "\r\nPort=" +
                               QByteArray::number(peer.port()) + "\r\nRows=32\r\nQuickExit=0\r\n"
                               "[MAINFORM]\r\nCaption=Real\r\n"
                               "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=" +
                               peer.user().toLatin1() + "\r\nPwd=" + peer.password().toLatin1() + "\r\n";
    ASSERT_TRUE(testsupport::writePrivateFile(path, session));

    const QString password = peer.password();
    Main(QStringLiteral("real.inf"));
    ASSERT_TRUE(frmTelnet::isLoaded());
    ASSERT_TRUE(waitUntil([] { return frmTelnet::instance().TELNET1->State() == TelnetControl::Connected; },
                          kStepTimeoutMs))
        << "no connection; messages: " << (ui.boxes.empty() ? std::string() : ui.boxes[0].text.toStdString());

    // The log-on automation answers the host's prompts; the shell prompt follows.
    ASSERT_TRUE(waitUntil([] { return Screen().contains(QStringLiteral("$ ")); }, kStepTimeoutMs))
        << "no shell prompt after log-on" << Dump(password);
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Real - " + peer.host());

    // Terminal type and window size reach the shell only through the option answers.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("clear; echo $TERM; stty size\r"));
    ASSERT_TRUE(waitUntil([] { return Screen().contains(QStringLiteral("32 80")); }, kStepTimeoutMs))
        << Dump(password);
    QStringList lines = Screen().split(QStringLiteral("\r\n"));
    for (QString &l : lines)
        l = l.trimmed();
    EXPECT_TRUE(lines.contains(QStringLiteral("vt220"))) << Dump(password);
    EXPECT_TRUE(lines.contains(QStringLiteral("32 80"))) << Dump(password);

    // Leaving the shell ends the session from the host's side: the terminal window goes and the
    // main window stays, not connected.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("exit\r"));
    EXPECT_TRUE(waitUntil([] { return !frmTelnet::isLoaded(); }, kStepTimeoutMs)) << Dump(password);
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Real - Not Connected");
    EXPECT_EQ(ends, 0);

    mdiMain::unload();
    SetProgramEnd({});
    QFile::remove(path);
    ResetGlobals();
}
