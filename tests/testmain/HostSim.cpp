#include "HostSim.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testsupport {

HostSim::HostSim(QStringList args) : m_args(std::move(args))
{
    const int i = m_args.indexOf(QStringLiteral("--transcript"));
    m_transcriptPath = i >= 0 && i + 1 < m_args.size()
                           ? m_args[i + 1]
                           : QDir(m_dir.path()).filePath(QStringLiteral("transcript.txt"));
}

HostSim::~HostSim() { stop(); }

bool HostSim::start(QString *error, int timeoutMs)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why + QStringLiteral(" ") + errorOutput();
        return false;
    };
    const QString program = QDir(binDir()).filePath(QStringLiteral("hostsim"));
    QStringList args{QStringLiteral("--port"), QStringLiteral("0")};
    if (!m_args.contains(QStringLiteral("--transcript")))
        args << QStringLiteral("--transcript") << m_transcriptPath;
    args << m_args;
    m_process = std::make_unique<QProcess>();
    m_process->start(program, args);
    if (!m_process->waitForStarted(timeoutMs))
        return fail(QStringLiteral("hostsim did not start (%1):").arg(program));
    static const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
    QByteArray out;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->canReadLine() || m_process->waitForReadyRead(50)) {
            out += m_process->readLine();
            const auto m = portLine.match(QString::fromLatin1(out));
            if (m.hasMatch()) {
                m_port = quint16(m.captured(1).toUInt());
                return true;
            }
        }
        if (m_process->state() == QProcess::NotRunning)
            return fail(QStringLiteral("hostsim exited with %1:").arg(m_process->exitCode()));
    }
    return fail(QStringLiteral("hostsim printed no port within %1 ms:").arg(timeoutMs));
}

QString HostSim::transcript() const
{
    QFile f(m_transcriptPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

bool HostSim::waitForTranscript(const QString &text, int timeoutMs) const
{
    return waitUntil([&] { return transcript().contains(text); }, timeoutMs);
}

QString HostSim::clientDataSince(qsizetype from, int session) const
{
    QString out;
    const QString tag = QStringLiteral("S%1 < data ").arg(session);
    for (const QString &l : transcript().mid(from).split(QLatin1Char('\n')))
        if (l.startsWith(tag))
            out += l.mid(tag.size());
    return out;
}

QByteArray SimSessionFile(quint16 port, const QString &user, const QString &password, const QString &sendKeys)
{
    return "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(port) +
           "\r\nMagic=127\r\nQuickExit=0\r\n[MAINFORM]\r\nCaption=Demo\r\n"
           "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=" + user.toLatin1() +
           "\r\nPwd=" + password.toLatin1() + "\r\nSendKeys=" + sendKeys.toLatin1() + "\r\n";
}

bool HostSim::waitForExit(int timeoutMs)
{
    if (!m_process)
        return true;
    return waitUntil([&] { return m_process->state() == QProcess::NotRunning; }, timeoutMs);
}

bool HostSim::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

int HostSim::exitCode() const
{
    if (!m_process || running() || m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

QString HostSim::errorOutput()
{
    if (m_process)
        m_stderr += QString::fromLocal8Bit(m_process->readAllStandardError());
    return m_stderr;
}

void HostSim::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    errorOutput();
}

} // namespace testsupport
