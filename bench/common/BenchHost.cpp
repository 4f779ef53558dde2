/*
 * Starts the host simulator as a child process and drives one windowless terminal session against
 * it from benchmark code. HostSimProcess runs hostsim with port 0 and reads back the port it
 * prints. HostSession is then pointed at that port by logOn, which sets the shared log-on globals
 * and uses waitUntil to run the event loop until the channel has cleared gRequestState and the
 * screen tail shows a prompt. Telnet events go to the channel, or to rawReceiver while it is set.
 * Memory figures come from /proc/self/status.
 */
#include "BenchHost.h"

#include "HostStates.h"
#include "MenuGlobals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace bench {

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is tested before the deadline, so a predicate that already holds returns true
    // even with a zero timeout.
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        // WaitForMoreEvents sleeps up to 10 ms when nothing is queued instead of spinning, so the
        // deadline is noticed at most about that late.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

HostSimProcess::~HostSimProcess()
{
    if (m_process) {
        m_process->kill();
        // Waits up to 5 s so the killed child is reaped before the QProcess is destroyed.
        m_process->waitForFinished(5000);
    }
}

bool HostSimProcess::start(const QStringList &args, QString *error)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hostsim"));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets hostsim pick a free port, which it must then report on stdout.
    m_process->start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
    if (!m_process->waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start").arg(program);
        return false;
    }
    static const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        // Lines already buffered are consumed without waiting, and otherwise it waits 50 ms per
        // round; the loop also ends if the child exits.
        if (m_process->canReadLine() || m_process->waitForReadyRead(50)) {
            out += m_process->readLine();
            // Matches against all output so far, so a line such as "listening on port 40123"
            // yields 40123.
            const auto m = portLine.match(QString::fromLatin1(out));
            if (m.hasMatch()) {
                m_port = quint16(m.captured(1).toUInt());
                return true;
            }
        }
    }
    *error = QStringLiteral("hostsim printed no port: %1").arg(QString::fromLatin1(out));
    return false;
}

HostSession::HostSession() : channel(*this, [](const QString &s) { return s; })
{
    // The lambdas take &channel as context, so they are disconnected when the channel is
    // destroyed.
    QObject::connect(&telnet, &TelnetControl::OnConnect, &channel, [this] { channel.Connected(); });
    QObject::connect(&telnet, &TelnetControl::OnRecv, &channel, [this](const QString &data) {
        // Empty data is how a closed connection arrives.
        if (data.isEmpty())
            channel.ConnectionLost();
        else if (rawReceiver)
            rawReceiver(data);
        else
            channel.Receive(data);
    });
    // Refuses every option the host asks for or offers.
    QObject::connect(&telnet, &TelnetControl::OnCmd, &channel, [this](int cmd, int opt, const QString &) {
        if (cmd == TelnetControl::DO)
            telnet.SendCmd(TelnetControl::WONT, opt);
        else if (cmd == TelnetControl::WILL)
            telnet.SendCmd(TelnetControl::DONT, opt);
    });
}

void HostSession::Display(const QString &text)
{
    // The displayed count covers all text, including text later trimmed from the tail.
    displayed += text.size();
    screenTail += text;
    // Past 4096 characters only the last 1024 are kept (4097 becomes 1024), enough for the prompt
    // checks in logOn.
    if (screenTail.size() > 4096)
        screenTail = screenTail.right(1024);
}

bool HostSession::logOn(quint16 port, const QString &user, const QString &password, const QString &sendKeys)
{
    telnet.RemotePort = port;
    // These are set before Connect because the log-on exchange can start as soon as the connection
    // opens.
    gLoginString = QStringLiteral("login:");
    gPwdString = QStringLiteral("Password:");
    gSessionUser = user;
    gSessionPassword = password;
    gSendKeys = sendKeys;
    gRequestState = hoststate::Login;
    telnet.Connect(QStringLiteral("127.0.0.1"));
    // The first wait ends when the log-on state is cleared, and the second when the host's prompt
    // or gMagic shows.
    return waitUntil([&] { return gRequestState.isEmpty(); }, 20000)
        && waitUntil([&] { return screenTail.endsWith(QLatin1Char(':')) || screenTail.contains(gMagic); }, 20000);
}

namespace {
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
} // namespace

long residentKb() { return statusKb("VmRSS:"); }
long peakResidentKb() { return statusKb("VmHWM:"); }

} // namespace bench
