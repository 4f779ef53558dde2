#pragma once
// The step language of scenarios (--script) and host programs (*.prog in the data directory).
// One step per line; see the tool's README for the full grammar.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hostsim {

struct Step {
    enum class Kind { Send, Message, ExpectLine, ExpectRequest, Answer, HoldRequests,
                      AnswerRequests, Flood, Pause, Close };
    Kind kind = Kind::Send;
    QString text;          // Send: the output; ExpectLine: the line
    QStringList fields;    // Message: all fields, word first; ExpectRequest: patterns, word first
    QList<bool> wildcard;  // ExpectRequest/ExpectLine: an unquoted * matches anything
    int timeoutMs = 5000;  // Expect*
    int pauseMs = 0;       // Pause
    qint64 bytes = 0;      // Flood
    int line = 0;          // line number in the source, for messages
    QString source;        // the step as written
};

struct Script {
    enum class Start { Connect, Login };
    QString name;
    Start start = Start::Login;
    QList<Step> steps;
};

// Parses a script. allowStart: whether a "start connect|login" line is accepted (scenarios
// only). Returns nullopt with "name line N: why" in error.
std::optional<Script> parseScript(const QString &name, const QString &text, bool allowStart,
                                  QString *error);
std::optional<Script> loadScript(const QString &path, bool allowStart, QString *error);

// Whether a request matches the patterns of an ExpectRequest step; on a mismatch why says
// which field differs.
bool requestMatches(const Step &step, const QStringList &request, QString *why);

} // namespace hostsim
