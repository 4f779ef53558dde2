#pragma once
// The simulated host: a Telnet server on the loopback interface whose sessions share one
// store, one lock table, one set of users, case-logic rules and host programs, and at most one
// scenario (run by the first session that reaches its start point).

#include "CaseRules.h"
#include "Requests.h"
#include "Script.h"
#include "Store.h"
#include "Transcript.h"
#include "Users.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcHostSim)

namespace hostsim {

struct Options {
    quint16 port = 0;
    QString dataDir;
    int frame = 127;
    QString scriptPath;
    QString transcriptPath;
    QString loginPrompt = QStringLiteral("login: ");
    QString passwordPrompt = QStringLiteral("Password: ");
    QString tclPrompt = QStringLiteral(":");
    // Each log-on prompt goes out in two writes, so a client sees it split across chunks.
    bool splitPrompts = false;
    // Request words that close the connection instead of being answered, as a host or a network
    // that goes away while the client waits for its reply.
    QStringList dropOn;
    // Milliseconds a logged-on session takes over each request before it answers, as a busy host
    // does; what the client types meanwhile is read after the answer, in the order it came.
    int answerDelayMs = 0;
    // Only requests that match one of these rules (as dropOn's) are answered late; empty: all.
    QStringList lateOn;
    int maxLoginFailures = 3;
};

class Session;

class Host : public QObject
{
    Q_OBJECT
public:
    explicit Host(QObject *parent = nullptr);
    ~Host() override;

    // Loads the data, the scenario and the transcript and starts listening on 127.0.0.1.
    bool start(const Options &options, QString *error);
    quint16 port() const;

    const Options &options() const { return m_options; }
    QChar frame() const { return QChar(m_options.frame); }
    Store &store() { return m_store; }
    const Users &users() const { return m_users; }
    RequestHandler &requests() { return m_requests; }
    Transcript &transcript() { return m_transcript; }
    const Script *program(const QString &name) const;

    // The scenario for a session that reached start point `at`, once: the first session to
    // ask gets it, every later one gets nullptr.
    const Script *claimScenario(Script::Start at, int session);
    void scenarioEnded(bool ok, const QString &message);

signals:
    // The run is over: a scenario failed (1) or the scenario's session ended after it passed (0).
    void finished(int exitCode);

private:
    void onNewConnection();
    void onSessionClosed(int id);
    bool loadPrograms(QString *error);

    Options m_options;
    QTcpServer m_server;
    Store m_store;
    Users m_users;
    CaseRules m_rules;
    RequestHandler m_requests{m_store, m_rules};
    Transcript m_transcript;
    QHash<QString, Script> m_programs;
    std::optional<Script> m_scenario;
    int m_scenarioSession = 0;
    bool m_scenarioPassed = false;
    bool m_finished = false;
    int m_nextSession = 0;
};

} // namespace hostsim
