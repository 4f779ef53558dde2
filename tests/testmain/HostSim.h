#pragma once
// Runs the host simulator (tools/hostsim) for an integration test: started from binDir() on a
// free loopback port with the given arguments, stopped (killed) when the object goes away.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class HostSim
{
public:
    // args are passed after "--port 0 --transcript <file>"; a --transcript in args wins.
    explicit HostSim(QStringList args = {});
    ~HostSim();
    HostSim(const HostSim &) = delete;
    HostSim &operator=(const HostSim &) = delete;

    // Starts it and waits until it listens (it prints its port once the socket is bound).
    // False with a reason when it could not start, exited or said nothing within timeoutMs.
    bool start(QString *error = nullptr, int timeoutMs = 10000);

    quint16 port() const { return m_port; }
    QString transcriptPath() const { return m_transcriptPath; }
    // The transcript as written so far (Latin-1 text, one event per line).
    QString transcript() const;
    // Waits until the transcript holds text; false on time-out.
    bool waitForTranscript(const QString &text, int timeoutMs = 5000) const;
    // What the client of session n sent after position from of the transcript: its data lines
    // joined, in the transcript's notation (<nnn> for characters that are not printable ASCII).
    QString clientDataSince(qsizetype from, int session = 1) const;

    // Waits for the simulator to end on its own (a scenario ends it); false on time-out.
    bool waitForExit(int timeoutMs = 10000);
    bool running() const;
    // Exit code once it has ended normally; -1 while it runs or after a crash or kill.
    int exitCode() const;
    // What it wrote to stderr (failed scenario steps are reported there).
    QString errorOutput();

    void stop();

private:
    QStringList m_args;
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_dir;
    QString m_transcriptPath;
    QString m_stderr;
    quint16 m_port = 0;
};

// A session file (.inf) of the program for the simulator on port: caption "Demo", QuickExit 0,
// log-on as user with password, then the log-on keys sendKeys (the file's notation, "MAIN^[13]").
QByteArray SimSessionFile(quint16 port, const QString &user = QStringLiteral("demo"),
                          const QString &password = QStringLiteral("demo"),
                          const QString &sendKeys = QStringLiteral("MAIN^[13]"));

} // namespace testsupport
