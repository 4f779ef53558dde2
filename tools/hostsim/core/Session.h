#pragma once
// One client connection: the server side of Telnet (negotiation as a Unix telnetd does it),
// log-on, the TCL command level and menus, framed requests, and the step runner that plays
// scenarios and host programs. Everything runs on the event loop; libtelnet is never entered
// from one of its own callbacks.

#include "Script.h"

#include <QList>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

struct telnet_t;
union telnet_event_t;

namespace hostsim {

class Host;
class ScreenFlood;

class Session : public QObject
{
    Q_OBJECT
public:
    Session(QTcpSocket *socket, Host &host, int id, QObject *parent = nullptr);
    ~Session() override;

    void begin();

signals:
    void closed(int id);

private:
    enum class Phase { Negotiating, Login, Password, Tcl, Menu, Running, AwaitLine, Idle, Closing };

    // What the client sent while a script runs, for its expect steps.
    struct InputEvent {
        bool isRequest = false;
        QString line;
        QStringList request;
        bool answered = false;
        bool secret = false; // a password: never shown in the transcript or a failure message
    };
    struct TelnetEvent {
        int type = 0;
        int option = 0;
        QByteArray data;
    };

    static void telnetHandler(telnet_t *telnet, telnet_event_t *event, void *self);

    // Wire
    void onReadyRead();
    void onDisconnected();
    void handleTelnetEvent(const TelnetEvent &ev);
    void negotiate(int command, int option);
    void sendCommand(int command, int option);
    void write(const QString &text);
    void writeUnlogged(const QByteArray &bytes);
    void sendMessage(const QStringList &fields);
    void writePrompt(const QString &prompt);
    void closeConnection(const QString &why);

    // Input: plain lines and framed requests
    void receive(const QByteArray &bytes);
    void lineEntered(const QString &line, bool secret = false);
    void replayTypeAhead();
    void requestReceived(const QString &frameText);
    void answerRequest(const QStringList &request);
    bool echoing() const;

    // Log-on, TCL and menus
    void startLogin();
    void checkPassword(const QString &password);
    void afterLogin();
    void tclPrompt();
    void runCommand(const QString &line);
    void listFile(const QString &file);
    void startFlood(qint64 bytes, std::function<void()> done);
    void pumpFlood();
    bool showMenu(const QString &name);
    void backToLevel();

    // Step runner
    void runScript(const Script &script, bool scenario);
    void runSteps();
    bool tryExpect();
    void stepPassed();
    void finishScript(bool ok, const QString &reason);

    Host &m_host;
    QPointer<QTcpSocket> m_socket;
    telnet_t *m_telnet = nullptr;
    const int m_id;
    Phase m_phase = Phase::Negotiating;
    QList<TelnetEvent> m_telnetEvents;

    // Negotiation (RFC 1143 without the queue bits): what is on, what we asked for.
    bool m_usOn[256] = {};
    bool m_usAsked[256] = {};
    bool m_himOn[256] = {};
    bool m_himAsked[256] = {};
    QString m_terminalType;
    int m_columns = 0;
    int m_rows = 0;
    QTimer m_loginDelay;

    // A late answer (--answer-delay): the request being worked on, and the input that arrived
    // behind it, read once it is answered.
    struct LateInput {
        bool isRequest = false;
        QString text; // the line, or the request's frame text
        bool secret = false;
    };
    bool m_answering = false;
    QList<LateInput> m_lateInput;
    void answerLate(const QStringList &request);
    void readLateInput();

    // Line discipline
    bool m_inFrame = false;
    QString m_frameText;
    QString m_line;
    bool m_lastWasCR = false;
    bool m_afterFrame = false;
    QString m_received; // this read as the transcript shows it (passwords masked)
    // The line being typed answers a password prompt (~GETPASSWORD~): masked like a log-on
    // password.
    bool m_secretLine = false;
    // Lines typed before the host reads them (during negotiation and right after log-on),
    // replayed once it does: a real host keeps type-ahead, and the client's log-on keys arrive
    // right behind the password.
    QStringList m_typeAhead;

    // Log-on
    QString m_loginUser;
    QString m_user;
    int m_failures = 0;
    QStringList m_menus;

    // Flood
    std::unique_ptr<ScreenFlood> m_flood;
    std::function<void()> m_floodDone;

    // Step runner
    Script m_script;
    bool m_isScenario = false;
    bool m_scriptActive = false;
    int m_step = 0;
    bool m_waiting = false;
    bool m_holdRequests = false;
    QList<InputEvent> m_queue;
    QStringList m_heldRequest;
    QTimer m_stepTimer;
};

} // namespace hostsim
