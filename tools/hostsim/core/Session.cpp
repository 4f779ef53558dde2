/*
 * Runs one client connection of the host simulator over telnet. Socket bytes go through libtelnet,
 * whose callback only queues events for onReadyRead to handle afterwards; data bytes are split
 * into framed requests, which sit between two frame characters, and typed lines, echoed while the
 * host is reading. A phase decides what a line means: a log-on name or password, a TCL command, a
 * menu choice, the answer to a host prompt, or input to a running script. Requests are answered
 * through the host's request handler, now or after a delay, and scripts run as a step machine that
 * waits on an input queue under a timer.
 */
#include "Session.h"

#include "Host.h"
#include "MultiValue.h"
#include "ScreenFlood.h"
#include "Tokens.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <libtelnet.h>

namespace hostsim {

namespace {

// Telnet option numbers from the telnet standards (echo, suppress go-ahead, terminal type, window
// size and the two compression options, which negotiate refuses), plus the SEND and IS codes of
// terminal type.
constexpr int OptEcho = 1;
constexpr int OptSga = 3;
constexpr int OptTtype = 24;
constexpr int OptNaws = 31;
constexpr int OptCompress1 = 85;
constexpr int OptCompress2 = 86;
constexpr int TtypeSend = 1;
constexpr int TtypeIs = 0;

// A framed request over MaxFrame characters is dropped and a line over MaxLine is cut; the flood
// writes FloodPiece bytes at a time while the socket holds fewer than FloodBacklog unsent bytes.
constexpr qsizetype MaxFrame = 16 * 1024 * 1024;
constexpr qsizetype MaxLine = 64 * 1024;
constexpr qint64 FloodPiece = 4096;
constexpr qint64 FloodBacklog = 256 * 1024;
constexpr int PromptSplitGapMs = 150;
constexpr int NegotiationWaitMs = 1000;
// Lines kept while the host is not reading; more are dropped.
constexpr qsizetype MaxTypeAhead = 64;

// MenuFile is the store file that menus are read from; a message whose first field is
// PasswordPrompt makes the next line secret; a WRITEHELP request ends an AwaitLine phase.
const QString MenuFile = QStringLiteral("MENUS");
const QString PasswordPrompt = QStringLiteral("~GETPASSWORD~");
const QString WriteHelp = QStringLiteral("WRITEHELP");

// Names the received negotiation events for the transcript; wireName does the same for the command
// bytes the session sends.
QString commandName(int type)
{
    switch (type) {
    case TELNET_EV_WILL: return QStringLiteral("WILL");
    case TELNET_EV_WONT: return QStringLiteral("WONT");
    case TELNET_EV_DO: return QStringLiteral("DO");
    case TELNET_EV_DONT: return QStringLiteral("DONT");
    }
    return QString::number(type);
}

QString wireName(int command)
{
    switch (command) {
    case TELNET_WILL: return QStringLiteral("WILL");
    case TELNET_WONT: return QStringLiteral("WONT");
    case TELNET_DO: return QStringLiteral("DO");
    case TELNET_DONT: return QStringLiteral("DONT");
    }
    return QString::number(command);
}

// ASCII-only upper case for verbs: host data never goes through Unicode case mapping.
QString verbUpper(const QString &s)
{
    QString out = s;
    // Only a to z change, so every other character passes through as it is.
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

// A line for the transcript and failure messages: a password as asterisks.
QString shownLine(const QString &line, bool secret)
{
    // One asterisk per character, so the length of a secret still shows.
    return secret ? QString(line.size(), QLatin1Char('*')) : printable(line);
}

// An option table holding only its -1 end marker, so libtelnet is given no options of its own and
// negotiate keeps all option state.
const telnet_telopt_t NoOptions[] = {{-1, 0, 0}};

} // namespace

Session::Session(QTcpSocket *socket, Host &host, int id, QObject *parent)
    : QObject(parent), m_host(host), m_socket(socket), m_id(id)
{
    socket->setParent(this);
    // In proxy mode libtelnet passes negotiation commands on as events instead of answering them
    // itself, which is why negotiate tracks the asked and on flags.
    m_telnet = telnet_init(NoOptions, &Session::telnetHandler, TELNET_FLAG_PROXY, this);
    m_loginDelay.setSingleShot(true);
    m_stepTimer.setSingleShot(true);
}

Session::~Session()
{
    if (m_telnet)
        telnet_free(m_telnet);
}

void Session::begin()
{
    // Low delay turns off send coalescing, so that single echoed characters and prompts leave at
    // once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &Session::onDisconnected);
    // Each time the socket drains, pumpFlood tops its buffer back up.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &Session::pumpFlood);
    connect(&m_loginDelay, &QTimer::timeout, this, &Session::startLogin);
    m_host.transcript().line(QStringLiteral("S%1 connected from %2:%3")
                                 .arg(m_id)
                                 .arg(m_socket->peerAddress().toString())
                                 .arg(m_socket->peerPort()));

    // What a Unix telnetd offers and asks for before it starts login.
    m_himAsked[OptTtype] = true;
    // Each request is marked as asked before it goes out, so the client's WILL or DO is taken as
    // an answer and not answered again.
    sendCommand(TELNET_DO, OptTtype);
    m_himAsked[OptNaws] = true;
    sendCommand(TELNET_DO, OptNaws);
    m_usAsked[OptEcho] = true;
    sendCommand(TELNET_WILL, OptEcho);
    m_usAsked[OptSga] = true;
    sendCommand(TELNET_WILL, OptSga);

    // If the host hands this session a connect scenario, that scenario runs at once and log-on
    // never starts.
    if (const Script *s = m_host.claimScenario(Script::Start::Connect, m_id)) {
        runScript(*s, true);
        return;
    }
    // Login starts once the terminal type is known, or after a short wait for a client that
    // never answers.
    m_loginDelay.start(NegotiationWaitMs);
}

// ---------------------------------------------------------------------------------------------
// Wire

void Session::telnetHandler(telnet_t *, telnet_event_t *event, void *self)
{
    // Called from inside libtelnet. Outgoing bytes go straight to the socket, while each received
    // event is copied into m_telnetEvents and handled only after telnet_recv returns, so no
    // session state changes while libtelnet is still parsing.
    auto *s = static_cast<Session *>(self);
    switch (event->type) {
    case TELNET_EV_SEND:
        if (s->m_socket && s->m_socket->state() == QAbstractSocket::ConnectedState)
            s->m_socket->write(event->data.buffer, qint64(event->data.size));
        return;
    case TELNET_EV_DATA:
        s->m_telnetEvents.append({TELNET_EV_DATA, 0, QByteArray(event->data.buffer, qsizetype(event->data.size))});
        return;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
        s->m_telnetEvents.append({event->type, event->neg.telopt, {}});
        return;
    case TELNET_EV_SUBNEGOTIATION:
        s->m_telnetEvents.append({event->type, event->sub.telopt,
                                  QByteArray(event->sub.buffer, qsizetype(event->sub.size))});
        return;
    case TELNET_EV_IAC:
        s->m_telnetEvents.append({event->type, event->iac.cmd, {}});
        return;
    case TELNET_EV_COMPRESS:
        // Carries only whether compression is now on; there is no message.
        s->m_telnetEvents.append({event->type, event->compress.state, {}});
        return;
    case TELNET_EV_ERROR:
    case TELNET_EV_WARNING:
        // A null message becomes an empty one, so the event still carries text.
        s->m_telnetEvents.append({event->type, 0, QByteArray(event->error.msg ? event->error.msg : "")});
        return;
    default:
        return; // ZMP, TTYPE, ENVIRON, MSSP: the raw sub-negotiation event already came
    }
}

void Session::onReadyRead()
{
    if (!m_socket)
        return;
    // Bytes are read even while closing, so that the socket buffer drains; they are then ignored.
    const QByteArray bytes = m_socket->readAll();
    if (m_phase == Phase::Closing)
        return;
    m_telnetEvents.clear();
    // libtelnet calls itself again after certain sub-negotiations, once per such sub-negotiation
    // in the buffer it is given: a read is handed over in small pieces to bound that depth.
    constexpr qsizetype piece = 512;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        telnet_recv(m_telnet, bytes.constData() + at, size_t(std::min(piece, bytes.size() - at)));
    // The events become a local list and m_telnetEvents is left empty; the loop stops at the first
    // event after the session starts closing.
    const QList<TelnetEvent> events = std::move(m_telnetEvents);
    m_telnetEvents.clear();
    for (const TelnetEvent &ev : events) {
        if (m_phase == Phase::Closing)
            break;
        handleTelnetEvent(ev);
    }
}

// Data goes to receive and negotiation commands to negotiate; sub-negotiations set the terminal
// type or the window size, a compression start or a libtelnet error closes the connection, and
// warnings are only logged.
void Session::handleTelnetEvent(const TelnetEvent &ev)
{
    Transcript &t = m_host.transcript();
    switch (ev.type) {
    case TELNET_EV_DATA:
        receive(ev.data);
        return;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
        t.line(QStringLiteral("S%1 < cmd %2 %3").arg(m_id).arg(commandName(ev.type)).arg(ev.option));
        negotiate(ev.type, ev.option);
        return;
    case TELNET_EV_SUBNEGOTIATION:
        t.line(QStringLiteral("S%1 < sb %2 %3").arg(m_id).arg(ev.option).arg(printable(QString::fromLatin1(ev.data))));
        // A terminal-type IS reply carries the type after its first byte; arriving while still
        // negotiating, it starts log-on at once instead of waiting for the timer.
        if (ev.option == OptTtype && !ev.data.isEmpty() && ev.data[0] == char(TtypeIs)) {
            m_terminalType = QString::fromLatin1(ev.data.mid(1));
            t.line(QStringLiteral("S%1 terminal type %2").arg(m_id).arg(printable(m_terminalType)));
            if (m_phase == Phase::Negotiating)
                startLogin();
        } else if (ev.option == OptNaws && ev.data.size() >= 4) {
            const auto b = [&](int i) { return int(uchar(ev.data[i])); };
            // Width and height arrive as two big-endian 16-bit numbers; e.g. bytes 0 80 0 24 give
            // 80x24.
            m_columns = b(0) * 256 + b(1);
            m_rows = b(2) * 256 + b(3);
            t.line(QStringLiteral("S%1 window size %2x%3").arg(m_id).arg(m_columns).arg(m_rows));
        } else if (ev.option == OptCompress1 || ev.option == OptCompress2) {
            closeConnection(QStringLiteral("protocol error: the client started compression"));
        }
        return;
    case TELNET_EV_IAC:
        t.line(QStringLiteral("S%1 < cmd IAC %2").arg(m_id).arg(ev.option));
        return;
    case TELNET_EV_COMPRESS:
        if (ev.option != 0)
            closeConnection(QStringLiteral("protocol error: the client started compression"));
        return;
    case TELNET_EV_WARNING:
        t.line(QStringLiteral("S%1 telnet warning: %2").arg(m_id).arg(QString::fromLatin1(ev.data)));
        return;
    case TELNET_EV_ERROR:
        closeConnection(QStringLiteral("telnet error: %1").arg(QString::fromLatin1(ev.data)));
        return;
    }
}

// Keeps two sets of flags for each option: m_himAsked and m_himOn for what the client does,
// m_usAsked and m_usOn for what the session does. An answer to our own request only updates the
// flags; an unasked offer is accepted for the wanted options and refused otherwise; a repeat for
// an option already on gets no reply, which keeps the two sides from bouncing commands back and
// forth.
void Session::negotiate(int command, int option)
{
    const bool wantHim = option == OptTtype || option == OptNaws;
    const bool wantUs = option == OptEcho || option == OptSga;
    switch (command) {
    case TELNET_EV_WILL:
        if (m_himAsked[option]) {
            m_himAsked[option] = false;
            m_himOn[option] = true;
        } else if (m_himOn[option]) {
            return;
        } else if (wantHim) {
            m_himOn[option] = true;
            sendCommand(TELNET_DO, option);
        } else {
            sendCommand(TELNET_DONT, option);
            return;
        }
        // Once the client agrees to terminal type, the session asks for it with SEND; the reply
        // comes back as a sub-negotiation handled in handleTelnetEvent.
        if (option == OptTtype) {
            const char send[1] = {char(TtypeSend)};
            m_host.transcript().line(QStringLiteral("S%1 > sb %2 <1>").arg(m_id).arg(OptTtype));
            telnet_subnegotiation(m_telnet, OptTtype, send, 1);
        } else if (option == OptNaws) {
            // The client sends its window size only in answer to a sub-negotiation of ours;
            // an empty one asks for it (a client that sends NAWS unasked ignores it).
            m_host.transcript().line(QStringLiteral("S%1 > sb %2 ").arg(m_id).arg(OptNaws));
            telnet_subnegotiation(m_telnet, OptNaws, nullptr, 0);
        }
        return;
    case TELNET_EV_WONT:
        if (m_himAsked[option] || m_himOn[option]) {
            // Only withdrawing something that was on needs a DONT in return; a WONT that answers
            // our own DO is just recorded.
            const bool answer = !m_himAsked[option];
            m_himAsked[option] = false;
            m_himOn[option] = false;
            if (answer)
                sendCommand(TELNET_DONT, option);
        }
        // A client that refuses terminal type will never send one, so log-on starts now rather
        // than after the wait.
        if (option == OptTtype && m_phase == Phase::Negotiating)
            startLogin();
        return;
    case TELNET_EV_DO:
        if (m_usAsked[option]) {
            m_usAsked[option] = false;
            m_usOn[option] = true;
        } else if (!m_usOn[option]) {
            // Never compression (85, 86) nor anything else we did not offer.
            if (wantUs) {
                m_usOn[option] = true;
                sendCommand(TELNET_WILL, option);
            } else {
                sendCommand(TELNET_WONT, option);
            }
        }
        return;
    case TELNET_EV_DONT:
        if (m_usAsked[option] || m_usOn[option]) {
            // As with WONT: a DONT that answers our own offer is recorded, and one that turns off
            // an active option is confirmed with WONT.
            const bool answer = !m_usAsked[option];
            m_usAsked[option] = false;
            m_usOn[option] = false;
            if (answer)
                sendCommand(TELNET_WONT, option);
        }
        return;
    }
}

// Logs the command and then sends it through libtelnet, which passes the bytes out via
// TELNET_EV_SEND.
void Session::sendCommand(int command, int option)
{
    m_host.transcript().line(QStringLiteral("S%1 > cmd %2 %3").arg(m_id).arg(wireName(command)).arg(option));
    telnet_negotiate(m_telnet, uchar(command), uchar(option));
}

// Logs the text and sends it as Latin-1; empty text or a socket that is not connected sends and
// logs nothing.
void Session::write(const QString &text)
{
    if (text.isEmpty() || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_host.transcript().data(m_id, true, text);
    writeUnlogged(text.toLatin1());
}

// Used by the flood so that its volume of screen data stays out of the transcript; it still goes
// through telnet_send.
void Session::writeUnlogged(const QByteArray &bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    telnet_send(m_telnet, bytes.constData(), size_t(bytes.size())); // doubles IAC
}

void Session::sendMessage(const QStringList &fields)
{
    const QChar frame = m_host.frame();
    // The fields are joined with mv::FS and placed between two frame characters; e.g. fields A and
    // B go out as frame, A, FS, B, frame.
    QString body = fields.join(mv::FS);
    if (body.contains(frame)) {
        // A frame character inside would end the message early; refuse rather than corrupt.
        m_host.transcript().line(QStringLiteral("S%1 reply refused: it holds the frame character").arg(m_id));
        body = QStringLiteral("~ERRORMSG~") + mv::FS
               + QStringLiteral("The reply holds the frame character and cannot be sent");
    }
    // Whatever the host writes next goes out at once, as a host program's output does: a message
    // and the text around it usually reach the client in one chunk.
    write(frame + body + frame);
    // After the password prompt the next typed line is secret: it is not echoed and is logged as
    // asterisks.
    if (fields.value(0) == PasswordPrompt)
        m_secretLine = true;
}

// With splitPrompts on, a prompt goes out as two writes PromptSplitGapMs apart, so the client sees
// it split across reads; e.g. a 7-character prompt goes as 3 and then 4 characters.
void Session::writePrompt(const QString &prompt)
{
    if (!m_host.options().splitPrompts || prompt.size() < 2) {
        write(prompt);
        return;
    }
    const qsizetype half = prompt.size() / 2;
    write(prompt.left(half));
    const QString rest = prompt.mid(half);
    // With the session as context, the second half is not sent if the session is deleted first,
    // and write skips it if the socket has closed.
    QTimer::singleShot(PromptSplitGapMs, this, [this, rest] { write(rest); });
}

// Only the first call acts: it sets Closing, stops both timers and asks the socket to disconnect,
// and onDisconnected does the rest of the cleanup.
void Session::closeConnection(const QString &why)
{
    if (m_phase == Phase::Closing)
        return;
    m_phase = Phase::Closing;
    m_loginDelay.stop();
    m_stepTimer.stop();
    m_host.transcript().line(QStringLiteral("S%1 closing: %2").arg(m_id).arg(why));
    if (m_socket)
        m_socket->disconnectFromHost();
}

// Cuts the socket's signals to this session, ends any running script as failed, releases the store
// locks held under this session's id, reports closed and schedules its own deletion.
void Session::onDisconnected()
{
    if (m_socket)
        m_socket->disconnect(this);
    m_phase = Phase::Closing;
    m_host.transcript().line(QStringLiteral("S%1 disconnected").arg(m_id));
    if (m_scriptActive)
        finishScript(false, QStringLiteral("the connection closed"));
    m_host.store().releaseAll(m_id);
    emit closed(m_id);
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Input

bool Session::echoing() const
{
    // The session echoes only after the client accepted WILL ECHO, and only while reading a log-on
    // name or a TCL command outside a secret line; passwords, menus, prompt answers and scripts
    // get no echo.
    return m_usOn[OptEcho] && !m_secretLine && (m_phase == Phase::Login || m_phase == Phase::Tcl);
}

// Walks the data byte by byte: m_inFrame collects a framed request, m_afterFrame and m_lastWasCR
// swallow the line end that follows a frame or a CR, and everything else builds m_line. m_received
// gathers what was seen for the transcript, and flush logs it and sends the pending echo before
// each request or line is acted on, so the transcript keeps input and reply in order.
void Session::receive(const QByteArray &bytes)
{
    const QChar frame = m_host.frame();
    QString echo;
    m_received.clear();
    auto flush = [&] {
        if (!m_received.isEmpty())
            m_host.transcript().data(m_id, false, m_received);
        m_received.clear();
        write(echo);
        echo.clear();
    };
    for (const char byte : bytes) {
        if (m_phase == Phase::Closing)
            break;
        // Each byte maps to the Latin-1 character of the same value, matching the Latin-1 encoding
        // write uses for output.
        const QChar c = QChar(uchar(byte));
        if (m_inFrame) {
            m_received += c;
            if (c == frame) {
                m_inFrame = false;
                m_afterFrame = true;
                flush();
                const QString text = std::move(m_frameText);
                m_frameText.clear();
                requestReceived(text);
            } else if (m_frameText.size() >= MaxFrame) {
                m_inFrame = false;
                m_frameText.clear();
                m_host.transcript().line(QStringLiteral("S%1 request longer than %2 bytes dropped").arg(m_id).arg(MaxFrame));
            } else {
                m_frameText += c;
            }
            continue;
        }
        if (c == frame) {
            m_inFrame = true;
            m_frameText.clear();
            m_received += c;
            continue;
        }
        // The carriage return that ends a framed request is part of the request.
        if (m_afterFrame && c == QChar(13)) {
            m_afterFrame = false;
            m_lastWasCR = true;
            m_received += c;
            continue;
        }
        m_afterFrame = false;
        // CR LF and CR NUL are telnet line ends, so the LF or NUL after a CR is eaten and one
        // Enter ends one line, not two.
        if (m_lastWasCR && (c == QChar(10) || c == QChar(0))) {
            m_lastWasCR = false;
            m_received += c;
            continue;
        }
        m_lastWasCR = false;
        // A bare LF also ends a line, so CR, LF, CR LF and CR NUL each give exactly one line.
        if (c == QChar(13) || c == QChar(10)) {
            m_lastWasCR = c == QChar(13);
            m_received += c;
            if (echoing())
                echo += QStringLiteral("\r\n");
            flush();
            const QString line = std::move(m_line);
            m_line.clear();
            // The secret flag is cleared as the line ends, so it covers exactly one line.
            const bool secret = std::exchange(m_secretLine, false);
            lineEntered(line, secret);
            continue;
        }
        // Backspace, and DEL unless DEL is the frame character, erase one character; the echo
        // moves back, blanks the cell and moves back again.
        if (c == QChar(8) || (c == QChar(127) && frame != QChar(127))) {
            m_received += c;
            if (!m_line.isEmpty()) {
                m_line.chop(1);
                if (echoing())
                    echo += QStringLiteral("\b \b");
            }
            continue;
        }
        if (m_line.size() >= MaxLine) {
            m_received += c; // an endless line is cut, not buffered without bound
            continue;
        }
        m_line += c;
        // Password and secret lines are logged as one asterisk per character.
        m_received += m_phase == Phase::Password || m_secretLine ? QChar('*') : c;
        if (echoing())
            echo += c;
    }
    flush();
}

// Dispatches a finished line by phase; a line that arrives during a delayed answer waits and is
// dispatched afterwards.
void Session::lineEntered(const QString &line, bool secret)
{
    // A host busy with a request reads the next line once it has answered.
    if (m_answering) {
        m_lateInput.append(LateInput{false, line, secret});
        return;
    }
    switch (m_phase) {
    case Phase::Login:
        // An empty log-on name only prompts again and counts as no failure.
        if (line.isEmpty()) {
            writePrompt(m_host.options().loginPrompt);
            return;
        }
        m_loginUser = line;
        m_phase = Phase::Password;
        writePrompt(m_host.options().passwordPrompt);
        return;
    case Phase::Password:
        checkPassword(line);
        return;
    case Phase::Tcl:
        runCommand(line);
        return;
    case Phase::Menu: {
        // E goes back one menu level, T leaves all menus for TCL, and anything else runs as a
        // command; e.g. E from the only open menu empties the stack and backToLevel returns to
        // TCL.
        const QString word = verbUpper(line.trimmed());
        if (word == QLatin1String("E")) {
            if (!m_menus.isEmpty())
                m_menus.removeLast();
            backToLevel();
        } else if (word == QLatin1String("T")) {
            m_menus.clear();
            m_phase = Phase::Tcl;
            tclPrompt();
        } else {
            runCommand(line);
        }
        return;
    }
    // The line answers a host prompt sent with awaitsLine; it is only logged, and the session
    // returns to the menu or TCL it came from without writing a new prompt.
    case Phase::AwaitLine:
        m_host.transcript().line(QStringLiteral("S%1 prompt answered: %2")
                                     .arg(m_id)
                                     .arg(shownLine(line, secret)));
        m_phase = m_menus.isEmpty() ? Phase::Tcl : Phase::Menu;
        return;
    case Phase::Running:
        // A running script sees the line through its queue; if an expect step is waiting,
        // tryExpect may pass it and the runner continues.
        m_queue.append(InputEvent{false, line, {}, false, secret});
        if (m_waiting && tryExpect())
            runSteps();
        return;
    case Phase::Negotiating:
    case Phase::Idle:
        // Lines typed before log-on or while idle are kept, up to MaxTypeAhead, and replayed once
        // a phase that reads begins.
        if (m_typeAhead.size() < MaxTypeAhead)
            m_typeAhead.append(line);
        else
            m_host.transcript().line(QStringLiteral("S%1 type-ahead full: line dropped").arg(m_id));
        return;
    case Phase::Closing:
        return;
    }
}

// Stops as soon as a replayed line moves the session to a phase that does not read, leaving the
// rest queued; replayed lines are never secret.
void Session::replayTypeAhead()
{
    while (!m_typeAhead.isEmpty() && m_phase != Phase::Negotiating && m_phase != Phase::Idle
           && m_phase != Phase::Closing)
        lineEntered(m_typeAhead.takeFirst());
}

// A request during a delayed answer waits in m_lateInput together with lines, so arrival order is
// kept. Otherwise it is split at FS, refused before log-on, checked against the drop rules, and
// then handed to the running script or answered now or later.
void Session::requestReceived(const QString &frameText)
{
    if (m_answering) {
        m_lateInput.append(LateInput{true, frameText, false});
        return;
    }
    const QStringList request = frameText.split(mv::FS);
    // The host serves its files to logged-on users only (a scenario that starts at the
    // connection plays the host itself).
    if (m_user.isEmpty() && m_phase != Phase::Running) {
        m_host.transcript().line(QStringLiteral("S%1 request refused: not logged on").arg(m_id));
        sendMessage({QStringLiteral("~ERRORMSG~"), QStringLiteral("Not logged on")});
        return;
    }
    // A rule is the request word, or the word and its first fields joined by "|" ("READ|CUSTOMERS").
    const auto dropsIt = [&request](const QString &rule) {
        // Each rule field must equal the request field at the same place; e.g. READ|CUSTOMERS
        // matches READ, CUSTOMERS, KEY but not WRITE, CUSTOMERS, and a rule longer than the
        // request fails on the missing fields.
        const QStringList fields = rule.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (request.value(i) != fields[i])
                return false;
        return true;
    };
    const QStringList &lateOn = m_host.options().lateOn;
    // A delay needs a positive answerDelayMs, and with no lateOn rules every request is delayed;
    // the drop check comes first, so a request that matches both closes the connection.
    const bool late = m_host.options().answerDelayMs > 0 &&
                      (lateOn.isEmpty() || std::any_of(lateOn.cbegin(), lateOn.cend(), dropsIt));
    if (std::any_of(m_host.options().dropOn.cbegin(), m_host.options().dropOn.cend(), dropsIt)) {
        closeConnection(QStringLiteral("dropped on request %1").arg(printable(request.value(0))));
        return;
    }
    // In a script the request is answered at once unless requests are held; either way it is
    // queued, marked answered or not, for an expect request step.
    if (m_phase == Phase::Running) {
        InputEvent ev{true, {}, request, false};
        if (!m_holdRequests) {
            answerRequest(request);
            ev.answered = true;
        }
        m_queue.append(ev);
        if (m_waiting && tryExpect())
            runSteps();
        return;
    }
    if (late) {
        answerLate(request);
        return;
    }
    answerRequest(request);
}

// While m_answering is set, all further input waits; after the delay the reply goes out and the
// waiting input is handled in arrival order. A session that closed in the meantime answers
// nothing.
void Session::answerLate(const QStringList &request)
{
    m_answering = true;
    m_host.transcript().line(QStringLiteral("S%1 answering in %2 ms").arg(m_id).arg(m_host.options().answerDelayMs));
    QTimer::singleShot(m_host.options().answerDelayMs, this, [this, request] {
        m_answering = false;
        if (m_phase == Phase::Closing)
            return;
        answerRequest(request);
        readLateInput();
    });
}

void Session::readLateInput()
{
    // m_answering is checked again on each pass, because a replayed request may itself start
    // another delayed answer, which holds the rest back once more.
    while (!m_answering && !m_lateInput.isEmpty() && m_phase != Phase::Closing) {
        const LateInput in = m_lateInput.takeFirst();
        if (in.isRequest)
            requestReceived(in.text);
        else
            lineEntered(in.text, in.secret);
    }
}

void Session::answerRequest(const QStringList &request)
{
    // The handler is given the logged-on user, or "session N" before log-on, as the user name.
    const QString who = m_user.isEmpty() ? QStringLiteral("session %1").arg(m_id) : m_user;
    const HostReply reply = m_host.requests().handle(request, m_id, who);
    // The help window ends with either a bare carriage return or the text it stores.
    if (m_phase == Phase::AwaitLine && request.value(0) == WriteHelp)
        m_phase = m_menus.isEmpty() ? Phase::Tcl : Phase::Menu;
    sendMessage(reply.fields);
    // A reply that asks for a plain line puts a TCL or menu session into AwaitLine, so the next
    // line answers it instead of running as a command.
    if (reply.awaitsLine && (m_phase == Phase::Tcl || m_phase == Phase::Menu))
        m_phase = Phase::AwaitLine;
}

// ---------------------------------------------------------------------------------------------
// Log-on, TCL, menus

void Session::startLogin()
{
    // Reached from the wait timer, a terminal-type reply or a terminal-type refusal; the phase
    // check lets only the first of these start log-on.
    if (m_phase != Phase::Negotiating)
        return;
    m_loginDelay.stop();
    m_phase = Phase::Login;
    writePrompt(m_host.options().loginPrompt);
    replayTypeAhead();
}

void Session::checkPassword(const QString &password)
{
    const auto account = m_host.users().check(m_loginUser, password);
    if (account) {
        m_user = account->user;
        m_host.transcript().line(QStringLiteral("S%1 login %2 accepted").arg(m_id).arg(printable(m_user)));
        m_phase = Phase::Idle;
        write(QStringLiteral("\r\nWelcome to the Veltrane host simulator, %1.\r\n").arg(m_user));
        // After log-on, a login scenario comes first; otherwise the account's start command runs,
        // or the TCL prompt is shown when it has none.
        if (const Script *s = m_host.claimScenario(Script::Start::Login, m_id)) {
            runScript(*s, true);
        } else {
            m_phase = Phase::Tcl;
            if (account->startCommand.isEmpty())
                tclPrompt();
            else
                runCommand(account->startCommand);
        }
        // Lines typed during log-on are replayed into whatever phase the session has now reached.
        replayTypeAhead();
        return;
    }
    ++m_failures;
    m_host.transcript().line(QStringLiteral("S%1 login %2 refused (%3 of %4)")
                                 .arg(m_id)
                                 .arg(printable(m_loginUser))
                                 .arg(m_failures)
                                 .arg(m_host.options().maxLoginFailures));
    write(QStringLiteral("\r\nLogin incorrect\r\n"));
    // With maxLoginFailures at 3, the third refusal closes the connection, while the first two
    // return to the log-on prompt.
    if (m_failures >= m_host.options().maxLoginFailures) {
        closeConnection(QStringLiteral("too many failed log-ons"));
        return;
    }
    m_phase = Phase::Login;
    writePrompt(m_host.options().loginPrompt);
}

void Session::tclPrompt() { write(m_host.options().tclPrompt); }

// Shows the innermost menu again; if there is none, or MENUS no longer holds it, the stack is
// cleared and the TCL prompt is written.
void Session::backToLevel()
{
    if (!m_menus.isEmpty() && showMenu(m_menus.last()))
        return;
    m_menus.clear();
    m_phase = Phase::Tcl;
    tclPrompt();
}

void Session::runCommand(const QString &line)
{
    // Words are split at single spaces with empty ones skipped; a blank line just returns to the
    // current level.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        backToLevel();
        return;
    }
    // Built-in verbs match in ASCII upper case, while program and menu names are looked up with
    // the word as typed.
    const QString verb = verbUpper(words[0]);
    const QChar frame = m_host.frame();
    if (verb == QLatin1String("OFF") || verb == QLatin1String("LOGOFF")) {
        write(QStringLiteral("\r\nLogged off.\r\n"));
        closeConnection(QStringLiteral("logged off"));
        return;
    }
    if (verb == QLatin1String("LIST")) {
        listFile(words.value(1));
        backToLevel();
        return;
    }
    if (verb == QLatin1String("FLOOD")) {
        bool ok = false;
        const qint64 n = words.value(1).toLongLong(&ok);
        if (!ok || n < 0) {
            write(QStringLiteral("FLOOD needs a number of bytes\r\n"));
            backToLevel();
            return;
        }
        // When the last flood piece has been written, the callback ends the screen with CR LF and
        // returns to the current level.
        startFlood(n, [this] {
            write(QStringLiteral("\r\n"));
            backToLevel();
        });
        return;
    }
    if (verb == QLatin1String("WHO")) {
        // Text from the client or the store passes through mv::terminalSafe with the frame
        // character before it is written to the terminal.
        write(mv::terminalSafe(m_user, frame) + QStringLiteral("\r\n"));
        backToLevel();
        return;
    }
    if (verb == QLatin1String("TERM")) {
        write(QStringLiteral("%1 %2 %3\r\n").arg(mv::terminalSafe(m_terminalType, frame)).arg(m_columns).arg(m_rows));
        backToLevel();
        return;
    }
    // A stored program runs as a script that is not a scenario; only when there is none is the
    // word tried as a menu name.
    if (const Script *program = m_host.program(words[0])) {
        runScript(*program, false);
        return;
    }
    if (showMenu(words[0]))
        return;
    write(QStringLiteral("Verb %1 not found.\r\n").arg(mv::terminalSafe(words[0], frame)));
    backToLevel();
}

void Session::listFile(const QString &file)
{
    const QChar frame = m_host.frame();
    if (file.isEmpty()) {
        write(QStringLiteral("LIST needs a file name\r\n"));
        return;
    }
    if (!m_host.store().hasFile(file)) {
        write(QStringLiteral("File %1 does not exist\r\n").arg(mv::terminalSafe(file, frame)));
        return;
    }
    // Writes one key per line, then a blank line and the count; e.g. 2 keys end with "2 items
    // listed.".
    const QStringList keys = m_host.store().keys(file);
    QString out;
    for (const QString &k : keys)
        out += mv::terminalSafe(k, frame) + QStringLiteral("\r\n");
    out += QStringLiteral("\r\n%1 items listed.\r\n").arg(keys.size());
    write(out);
}

// Replaces any flood in progress together with its callback, then writes the first batch; later
// batches follow bytesWritten.
void Session::startFlood(qint64 bytes, std::function<void()> done)
{
    m_host.transcript().line(QStringLiteral("S%1 > flood %2 bytes").arg(m_id).arg(bytes));
    m_flood = std::make_unique<ScreenFlood>(bytes);
    m_floodDone = std::move(done);
    pumpFlood();
}

void Session::pumpFlood()
{
    if (!m_flood || !m_socket)
        return;
    // Pieces are written until the socket holds FloodBacklog unsent bytes, then the loop waits for
    // bytesWritten, so a large flood never sits in memory whole.
    while (!m_flood->done() && m_socket->bytesToWrite() < FloodBacklog)
        writeUnlogged(m_flood->next(FloodPiece));
    if (m_flood->done()) {
        m_flood.reset();
        // The callback is moved out and cleared before it runs, since it may start another flood
        // that sets m_floodDone again.
        auto done = std::move(m_floodDone);
        m_floodDone = nullptr;
        if (done && m_phase != Phase::Closing)
            done();
    }
}

// Returns false when MENUS has no item of that name, so that the caller can try something else.
bool Session::showMenu(const QString &name)
{
    const auto item = m_host.store().read(MenuFile, name);
    if (!item)
        return false;
    // MENUS item: 1 title, 2 tab captions (values), then one attribute per option holding its
    // text, tab caption and code as three values.
    const QStringList attrs = item->split(mv::AM);
    QStringList text{attrs.value(0), attrs.value(1)};
    QStringList codes{name};
    for (int i = 2; i < attrs.size(); ++i) {
        // Each option adds its text and tab caption, joined by VM, to text and its code to codes,
        // so codes holds the menu name followed by one code per option.
        text << mv::field(attrs[i], mv::VM, 1) + mv::VM + mv::field(attrs[i], mv::VM, 2);
        codes << mv::field(attrs[i], mv::VM, 3);
    }
    // Showing the innermost menu again does not push it a second time.
    if (m_menus.isEmpty() || m_menus.last() != name)
        m_menus << name;
    m_phase = Phase::Menu;
    // The client's choice comes back as a typed line, which lineEntered handles in the Menu phase.
    sendMessage({QStringLiteral("~STARTMENU~"), name, text.join(mv::AM), codes.join(mv::AM), m_user});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Step runner

void Session::runScript(const Script &script, bool scenario)
{
    // Resets the step index, waiting and holding flags, the queue and any held request, and
    // switches to Running before the first step runs.
    m_script = script;
    m_isScenario = scenario;
    m_scriptActive = true;
    m_step = 0;
    m_waiting = false;
    m_holdRequests = false;
    m_queue.clear();
    m_heldRequest.clear();
    m_phase = Phase::Running;
    m_host.transcript().line(QStringLiteral("S%1 %2 %3 started")
                                 .arg(m_id)
                                 .arg(scenario ? QStringLiteral("scenario") : QStringLiteral("program"))
                                 .arg(script.name));
    runSteps();
}

void Session::runSteps()
{
    // Earlier timeout or pause handlers are disconnected first, so that a stale one cannot fire
    // into this step.
    m_stepTimer.disconnect();
    // Runs steps until one has to wait (an expect with nothing queued, a flood or a pause) or the
    // script stops; the timer or callback of the waiting step calls runSteps again.
    while (m_scriptActive && m_phase == Phase::Running && m_step < m_script.steps.size()) {
        const Step &s = m_script.steps[m_step];
        switch (s.kind) {
        case Step::Kind::Send:
            write(s.text);
            // A password prompt written together with the text around it: its answer is secret too.
            if (s.text.contains(m_host.frame() + PasswordPrompt))
                m_secretLine = true;
            ++m_step;
            continue;
        case Step::Kind::Message:
            sendMessage(s.fields);
            ++m_step;
            continue;
        case Step::Kind::ExpectLine:
        case Step::Kind::ExpectRequest:
            if (tryExpect())
                continue;
            m_waiting = true;
            // The timeout fails the script; if input passes the step first, stepPassed stops and
            // disconnects this timer.
            connect(&m_stepTimer, &QTimer::timeout, this, [this, ms = s.timeoutMs] {
                finishScript(false, QStringLiteral("nothing arrived within %1 ms").arg(ms));
            });
            m_stepTimer.start(s.timeoutMs);
            return;
        case Step::Kind::Answer:
            // answer needs a request that an expect request step kept while requests were held.
            if (m_heldRequest.isEmpty()) {
                finishScript(false, QStringLiteral("no request is held (use hold requests and expect request first)"));
                return;
            }
            answerRequest(m_heldRequest);
            m_heldRequest.clear();
            ++m_step;
            continue;
        case Step::Kind::HoldRequests:
            m_holdRequests = true;
            ++m_step;
            continue;
        case Step::Kind::AnswerRequests:
            m_holdRequests = false;
            ++m_step;
            continue;
        case Step::Kind::Flood:
            ++m_step;
            // The index moves on before the flood starts, so that the callback resumes at the next
            // step.
            startFlood(s.bytes, [this] { runSteps(); });
            return;
        case Step::Kind::Pause:
            ++m_step;
            connect(&m_stepTimer, &QTimer::timeout, this, &Session::runSteps);
            m_stepTimer.start(s.pauseMs);
            return;
        case Step::Kind::Close: {
            ++m_step;
            const QString why = QStringLiteral("closed by %1").arg(m_script.name);
            // Closing first, so that passing the script does not bring back a prompt.
            m_phase = Phase::Closing;
            finishScript(true, QString());
            // Running is restored so that closeConnection, which does nothing for a session
            // already Closing, goes ahead.
            m_phase = Phase::Running;
            closeConnection(why);
            return;
        }
        }
    }
    // Reaching the end of the steps while still running passes the script.
    if (m_scriptActive && m_phase == Phase::Running && m_step >= m_script.steps.size()) {
        finishScript(true, QString());
    }
}

// Takes the oldest queued input for the current expect step and either fails the script or passes
// the step; it returns false only when there is nothing to look at, which leaves the step waiting.
bool Session::tryExpect()
{
    const Step &s = m_script.steps[m_step];
    if (s.kind == Step::Kind::ExpectLine) {
        // Requests answered on arrival are not what a line step waits for.
        while (!m_queue.isEmpty() && m_queue.first().isRequest && m_queue.first().answered)
            m_queue.removeFirst();
    }
    if (m_queue.isEmpty())
        return false;
    const InputEvent ev = m_queue.takeFirst();
    if (s.kind == Step::Kind::ExpectLine) {
        if (ev.isRequest) {
            finishScript(false, QStringLiteral("a request %1 arrived instead of a line")
                                    .arg(printable(ev.request.join(mv::FS))));
            return true;
        }
        if (!s.wildcard.value(0) && ev.line != s.text) {
            finishScript(false, QStringLiteral("the line \"%1\" arrived, expected \"%2\"")
                                    .arg(shownLine(ev.line, ev.secret),
                                         printable(s.text)));
            return true;
        }
    } else {
        if (!ev.isRequest) {
            finishScript(false, QStringLiteral("the line \"%1\" arrived instead of a request")
                                    .arg(shownLine(ev.line, ev.secret)));
            return true;
        }
        QString why;
        if (!requestMatches(s, ev.request, &why)) {
            finishScript(false, QStringLiteral("request %1: %2").arg(printable(ev.request.join(mv::FS)), why));
            return true;
        }
        // A request that arrived while requests were held is kept for a later answer step; one
        // already answered is not.
        if (!ev.answered)
            m_heldRequest = ev.request;
    }
    stepPassed();
    return true;
}

// Clears the wait and its timer, logs the passed step with its one-based number and source, and
// moves on to the next step.
void Session::stepPassed()
{
    m_waiting = false;
    m_stepTimer.stop();
    m_stepTimer.disconnect();
    m_host.transcript().line(QStringLiteral("S%1 step %2 passed: %3")
                                 .arg(m_id)
                                 .arg(m_step + 1)
                                 .arg(m_script.steps[m_step].source));
    ++m_step;
}

// Only the first call per run acts. A scenario reports to the host and, if it passed and the
// session is open, goes idle after a connect start or back to the current level; a program shows a
// failure on the terminal and returns to the current level.
void Session::finishScript(bool ok, const QString &reason)
{
    if (!m_scriptActive)
        return;
    m_scriptActive = false;
    m_waiting = false;
    m_stepTimer.stop();
    m_stepTimer.disconnect();
    m_queue.clear();
    m_heldRequest.clear();
    QString message;
    if (ok) {
        message = QStringLiteral("%1 passed").arg(m_script.name);
    } else {
        // m_step can equal the step count once the last step has passed, so it is clamped; an
        // empty script gives -1 and a message without a step.
        const int i = qMin(m_step, int(m_script.steps.size()) - 1);
        const Step *s = i >= 0 ? &m_script.steps[i] : nullptr;
        message = s ? QStringLiteral("%1 step %2 (line %3: %4) failed: %5")
                          .arg(m_script.name)
                          .arg(i + 1)
                          .arg(s->line)
                          .arg(s->source, reason)
                    : QStringLiteral("%1 failed: %2").arg(m_script.name, reason);
    }
    m_host.transcript().line(QStringLiteral("S%1 %2").arg(m_id).arg(message));
    if (m_isScenario) {
        m_host.scenarioEnded(ok, message);
        if (!ok || m_phase == Phase::Closing)
            return;
        if (m_script.start == Script::Start::Connect) {
            m_phase = Phase::Idle;
            return;
        }
        backToLevel();
        return;
    }
    if (m_phase == Phase::Closing)
        return;
    if (!ok)
        write(QStringLiteral("\r\nProgram %1 stopped: %2\r\n").arg(m_script.name, mv::terminalSafe(reason, m_host.frame())));
    backToLevel();
}

} // namespace hostsim
