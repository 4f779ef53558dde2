/*
 * Starts and runs the simulated host. start checks the frame code, opens the transcript, loads the
 * store, users, case rules and programs when a data directory is given, loads the optional
 * scenario and listens on loopback. Each accepted connection becomes a Session numbered from 1.
 * finished is emitted from scenarioEnded when the scenario fails (code 1), or from onSessionClosed
 * when the session holding a passed scenario closes (code 0); m_finished keeps it to one emission.
 */
#include "Host.h"

#include "Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcHostSim, "veltrane.hostsim")

namespace hostsim {

Host::Host(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &Host::onNewConnection);
}

Host::~Host() = default;

bool Host::start(const Options &options, QString *error)
{
    m_options = options;
    // The frame must be a character code from 1 to 255, and it is checked before the transcript or
    // any data is opened.
    if (options.frame < 1 || options.frame > 255) {
        *error = QStringLiteral("--frame must be a character code from 1 to 255");
        return false;
    }
    if (!m_transcript.open(options.transcriptPath, error))
        return false;
    // Without a data directory nothing is loaded; otherwise loading runs in this order and stops
    // at the first failure.
    if (!options.dataDir.isEmpty()) {
        const QDir dir(options.dataDir);
        if (!m_store.load(options.dataDir, error)
            || !m_users.load(dir.filePath(QStringLiteral("users")), error)
            || !m_rules.load(dir.filePath(QStringLiteral("caselogic")), error)
            || !loadPrograms(error))
            return false;
    }
    if (!options.scriptPath.isEmpty()) {
        m_scenario = loadScript(options.scriptPath, true, error);
        if (!m_scenario)
            return false;
    }
    // With port 0 the system picks a free port; port() reports the one actually bound, which the
    // transcript line shows.
    if (!m_server.listen(QHostAddress::LocalHost, options.port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1 port %1: %2")
                     .arg(options.port)
                     .arg(m_server.errorString());
        return false;
    }
    m_transcript.line(QStringLiteral("hostsim listening on 127.0.0.1 port %1").arg(port()));
    return true;
}

bool Host::loadPrograms(QString *error)
{
    const QDir dir(m_options.dataDir);
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.prog")}, QDir::Files)) {
        auto script = loadScript(fi.filePath(), false, error);
        if (!script)
            return false;
        // Programs are keyed by file name without the last extension: "menu.prog" is stored as
        // "menu".
        script->name = fi.completeBaseName();
        m_programs.insert(script->name, *script);
    }
    return true;
}

quint16 Host::port() const { return m_server.serverPort(); }

const Script *Host::program(const QString &name) const
{
    const auto it = m_programs.constFind(name);
    // Returns a pointer into m_programs, or nullptr for a name no .prog file gave.
    return it == m_programs.cend() ? nullptr : &*it;
}

const Script *Host::claimScenario(Script::Start at, int session)
{
    // Session numbers start at 1, so 0 means unclaimed; once a session claims the scenario every
    // later call gets nullptr.
    if (!m_scenario || m_scenarioSession != 0 || m_scenario->start != at)
        return nullptr;
    m_scenarioSession = session;
    return &*m_scenario;
}

void Host::scenarioEnded(bool ok, const QString &message)
{
    m_transcript.line(QStringLiteral("hostsim scenario %1").arg(message));
    // A pass only sets a flag; the run ends when the scenario's session closes.
    if (ok) {
        m_scenarioPassed = true;
        return;
    }
    qCritical().noquote() << "hostsim: scenario" << message;
    if (!m_finished) {
        m_finished = true;
        emit finished(1);
    }
}

void Host::onNewConnection()
{
    // Takes every pending connection, numbering sessions 1, 2, 3 by pre-increment.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *session = new Session(socket, *this, ++m_nextSession, this);
        connect(session, &Session::closed, this, &Host::onSessionClosed);
        session->begin();
    }
}

void Host::onSessionClosed(int id)
{
    // Closing of any other session, or after the run has finished, ends nothing; nor does the
    // scenario session closing before its scenario passed.
    if (id != m_scenarioSession || m_finished)
        return;
    if (m_scenarioPassed) {
        m_finished = true;
        emit finished(0);
    }
}

} // namespace hostsim
