// The client's side of a Telnet session against a real Unix telnetd: option answers, log-on at
// the host's own prompts, and what the host's shell then believes about the terminal.

#include "OptionAnswerer.h"
#include "RealTelnetd.h"
#include "TelnetControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::RealTelnetd;

namespace {

// Every wait on the peer is bounded; login alone can take a few seconds.
constexpr int kStepTimeoutMs = 20000;

// What the terminal would show: the received text, in order. The peer closing the connection
// arrives as an empty chunk.
class Transcript : public QObject
{
public:
    explicit Transcript(TelnetControl *telnet)
    {
        connect(telnet, &TelnetControl::OnRecv, this, [this](const QString &data) {
            if (data.isEmpty())
                m_closed = true;
            m_text += data;
        });
        connect(telnet, &TelnetControl::OnError, this, [this](const QString &text) { m_error = text; });
    }

    qsizetype mark() const { return m_text.size(); }
    bool closed() const { return m_closed; }
    QString error() const { return m_error; }

    // Waits until the text received after `from` holds `needle`.
    bool waitFor(const QString &needle, qsizetype from)
    {
        return testsupport::waitUntil([&] { return m_text.indexOf(needle, from) >= 0 || m_closed; },
                                      kStepTimeoutMs)
            && m_text.indexOf(needle, from) >= 0;
    }

    // Lines received after `from`, without their line ends.
    QStringList linesAfter(qsizetype from) const
    {
        QStringList lines = m_text.mid(from).split(QLatin1Char('\n'));
        for (QString &l : lines)
            l.remove(QLatin1Char('\r'));
        return lines;
    }

    // For failure messages: the text with the account's password blotted out, should the peer
    // ever echo it.
    std::string dump(const QString &password) const
    {
        QString t = m_text;
        if (!password.isEmpty())
            t.replace(password, QStringLiteral("<password>"));
        return "\n--- received ---\n" + t.toStdString() + "\n--- end ---";
    }

private:
    QString m_text;
    bool m_closed = false;
    QString m_error;
};

} // namespace

TEST(RealTelnetdSession, LogsOnAndTheShellSeesVt220At80By32)
{
    RealTelnetd peer;
    if (!peer.start()) {
        if (peer.status() == RealTelnetd::Status::NotRoot)
            GTEST_SKIP() << peer.reason().toStdString();
        FAIL() << peer.reason().toStdString();
    }

    TelnetControl telnet;
    OptionAnswerer answerer(&telnet);
    Transcript screen(&telnet);
    telnet.RemotePort = peer.port();
    telnet.Connect(peer.host());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return telnet.State() == TelnetControl::Connected || !screen.error().isEmpty(); }, kStepTimeoutMs));
    ASSERT_EQ(telnet.State(), TelnetControl::Connected) << screen.error().toStdString();

    const QString password = peer.password();
    auto context = [&] {
        return screen.dump(password) + "\nnegotiation: " + answerer.received().join(QLatin1String(", ")).toStdString();
    };

    // Log on at the host's prompts, as a user at the terminal would.
    ASSERT_TRUE(screen.waitFor(QStringLiteral("login:"), 0)) << context();
    qsizetype from = screen.mark();
    telnet.Send(peer.user() + QLatin1Char('\r'));
    ASSERT_TRUE(screen.waitFor(QStringLiteral("Password:"), from)) << context();
    from = screen.mark();
    telnet.Send(password + QLatin1Char('\r'));
    ASSERT_TRUE(screen.waitFor(QStringLiteral("$ "), from)) << "no shell prompt after log-on" << context();

    // Terminal type and window size reach the shell only through the option answers.
    from = screen.mark();
    telnet.Send(QStringLiteral("echo $TERM; stty size\r"));
    ASSERT_TRUE(screen.waitFor(QStringLiteral("32 80"), from)) << context();
    const QStringList lines = screen.linesAfter(from);
    EXPECT_TRUE(lines.contains(QStringLiteral("vt220"))) << context();
    EXPECT_TRUE(lines.contains(QStringLiteral("32 80"))) << context();

    // Leaving the shell ends the session from the host's side: the empty chunk follows.
    telnet.Send(QStringLiteral("exit\r"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen.closed(); }, kStepTimeoutMs)) << context();
}
