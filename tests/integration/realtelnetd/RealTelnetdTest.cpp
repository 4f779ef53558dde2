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

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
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

// Gives the account a new password, handed to chpasswd as the bytes themselves (Latin-1), on its
// standard input only.
bool SetPassword(const QString &user, const QByteArray &password)
{
    QProcess p;
    p.start(QStringLiteral("/usr/sbin/chpasswd"), {});
    if (!p.waitForStarted(kStepTimeoutMs))
        return false;
    p.write(user.toLatin1() + ':' + password + '\n');
    p.closeWriteChannel();
    return p.waitForFinished(kStepTimeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Starts the client from a session file (only its owner can read it, so that its password is
// used) that logs on to the peer as user with password, and waits for the shell's prompt.
// The file is written in Latin-1, one byte per character, as the client writes its own.
void StartSession(const RealTelnetd &peer, const QString &path, const QString &password,
                  const QByteArray &sendKeys = {})
{
    QDir().mkpath(ProgramDirectory());
    const QByteArray session =
        "[TELNET]\r\nHostName=" + peer.host().toLatin1() + "\r\nPort=" + QByteArray::number(peer.port()) +
        "\r\nRows=32\r\nQuickExit=0\r\n"
        "[MAINFORM]\r\nCaption=Real\r\n"
        "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=" +
        peer.user().toLatin1() + "\r\nPwd=" + password.toLatin1() + "\r\nSendKeys=" + sendKeys + "\r\n";
    ASSERT_TRUE(testsupport::writePrivateFile(path, session));
    Main(QFileInfo(path).fileName());
}

void StartLoggedOn(const RealTelnetd &peer, const QString &path, const QString &password)
{
    StartSession(peer, path, password);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(frmTelnet::isLoaded());
    ASSERT_TRUE(waitUntil([] { return Screen().contains(QStringLiteral("$ ")); }, kStepTimeoutMs))
        << "no shell prompt after log-on" << Dump(password);
}

// The 8-bit bytes that the shell took in, as od prints them (two hex digits each).
QString Hex(const QByteArray &bytes)
{
    QString s;
    for (const char c : bytes)
        s += QStringLiteral(" %1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return s;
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

// A Unix telnetd strips the 8th bit of what the client sends unless the client agreed to binary
// input: a password with a Latin-1 letter could not log on ("é" arrived as "i"), and letters
// typed or pasted arrived as other ASCII characters ("ü" as "|").
class RealTelnetdLatinOne : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!peer.start()) {
            if (peer.status() == RealTelnetd::Status::NotRoot)
                GTEST_SKIP() << peer.reason().toStdString();
            FAIL() << peer.reason().toStdString();
        }
        ResetGlobals();
        SetProgramEnd([] {});
    }
    void TearDown() override
    {
        if (frmTelnet::isLoaded() && frmTelnet::instance().TELNET1->State() == TelnetControl::Connected) {
            frmTelnet::instance().TELNET1->Send(QStringLiteral("exit\r"));
            EXPECT_TRUE(waitUntil([] { return !frmTelnet::isLoaded(); }, kStepTimeoutMs));
        }
        mdiMain::unload();
        SetProgramEnd({});
        QFile::remove(path);
        ResetGlobals();
    }

    RealTelnetd peer;
    services::ScriptedUi ui;
    services::ScopedUi scopedUi{&ui};
    const QString path = ProgramDirectory() + QStringLiteral("/latin.inf");
};

TEST_F(RealTelnetdLatinOne, APasswordWithLatinOneLettersLogsOn)
{
    const QString password = peer.password() + QStringLiteral("\u00e9\u00fc");
    ASSERT_TRUE(SetPassword(peer.user(), password.toLatin1())) << "chpasswd failed";
    StartLoggedOn(peer, path, password);
}

TEST_F(RealTelnetdLatinOne, LettersTypedAndPastedReachTheShellAsTheyWere)
{
    const QString password = peer.password();
    StartLoggedOn(peer, path, password);
    if (HasFatalFailure())
        return;

    // The shell prints in hex what reaches its input: a typed line, then end of input.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("clear; od -An -tx1\r"));
    VT *vt = frmTelnet::instance().VT2201;
    for (const QChar c : QStringLiteral("\u00e9 \u00fc")) // as the keyboard gives them
        QTest::sendKeyEvent(QTest::Click, vt, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("M\u00fcller \u00c0\u00ff"));
    frmTelnet::instance().PasteClipboard();
    QTest::keyClick(vt, Qt::Key_Return);
    frmTelnet::instance().TELNET1->Send(QStringLiteral("\x04"));

    // ÿ is Telnet's IAC: sent doubled, it arrives once.
    const QString expected = Hex(QByteArray("\xe9 \xfc"
                                            "M\xfcller \xc0\xff\n"))
                                 .simplified();
    EXPECT_TRUE(waitUntil([&] { return Screen().simplified().contains(expected); }, kStepTimeoutMs))
        << "expected" << expected.toStdString() << Dump(password);
}

// login(1) ends the password's line at once, says "Login incorrect" seconds later and prompts
// again in a write of its own. The refusal shows, and the log-on keys are not typed into the
// host while it decides (they would be read as the next user name).
TEST_F(RealTelnetdLatinOne, ARefusedLogOnIsShownAndTheLogOnKeysAreNotTyped)
{
    const QString password = peer.password() + QStringLiteral("x");
    StartSession(peer, path, password, "KEYS^[32]TYPED^[13]");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(frmTelnet::isLoaded());
    ASSERT_TRUE(
        waitUntil([] { return Screen().contains(QStringLiteral("Login incorrect")); }, kStepTimeoutMs))
        << Dump(password);
    ASSERT_TRUE(
        waitUntil([] { return Screen().trimmed().endsWith(QStringLiteral("login:")); }, kStepTimeoutMs))
        << Dump(password);
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_FALSE(Screen().contains(QStringLiteral("KEYS TYPED"))) << Dump(password);

    frmTelnet::instance().TELNET1->Close();
}
