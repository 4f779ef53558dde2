// Framed requests to the host and the waits for their replies.
#include "HostRequests.h"

#include "HostChannel.h"
#include "HostStates.h"
#include "MenuGlobals.h"
#include "UiServices.h"

#include <QLoggingCategory>
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcHostRequests, "veltrane.screens.requests")

namespace {

// The host takes a request line into a buffer of this size (the message names a larger one).
constexpr qsizetype kMaxRequestText = 4000;
const QString kTooLong = QStringLiteral("need to handle input > 4096");

const QString kErrorMsg = QStringLiteral("~ERRORMSG~");

QString s_failure;
bool s_waiting = false;

// A request the host owes an answer to: the channel it went out on and the dispatcher's answer
// count when it did. Its answer is the next one the dispatcher records.
struct AnswerOwed
{
    QPointer<HostChannel> channel;
    quint64 answersBefore = 0;

    static AnswerOwed On(HostChannel *channel)
    {
        return {channel, channel->Dispatcher().LastAnswer().serial};
    }
    // False once answered, or once the channel that owes it is gone, no longer the active one or
    // disconnected.
    bool stillOwed() const
    {
        return channel && channel == HostChannel::Active() && channel->IsConnected() &&
               channel->Dispatcher().LastAnswer().serial == answersBefore;
    }
};

// The menu-option request that the host has not answered yet; a request sent before its answer
// would be handed that answer as its own.
struct MenuOptionInFlight
{
    AnswerOwed owed;
    QString option; // what the dispatcher is to send on the answer
};
std::optional<MenuOptionInFlight> s_menuOption;

bool menuOptionUnanswered()
{
    if (!s_menuOption)
        return false;
    if (gRequestState != hoststate::RunOption || !s_menuOption->owed.stillOwed()) {
        s_menuOption.reset();
        return false;
    }
    return true;
}

// The help request that the host has not answered yet: its answer is the help text or the
// host's error message. A second help request before then would be one the host waits on with
// a window the client never shows.
struct HelpInFlight
{
    AnswerOwed owed;
    QMetaObject::Connection lost; // a connection made again later owes no answer
};
std::optional<HelpInFlight> s_help;

void helpAnswered()
{
    if (s_help)
        QObject::disconnect(s_help->lost);
    s_help.reset();
}

bool helpUnanswered()
{
    if (!s_help)
        return false;
    if (!s_help->owed.stillOwed()) {
        helpAnswered();
        return false;
    }
    return true;
}

// Names (files, keys, ids, labels, modes) are matched by the host as they stand: a mark, CR or
// LF in one would name something else. Data fields (records, values, texts) may hold marks.
enum class Kind { Name, Data };

struct RequestField {
    const char *what;
    QString value;
    Kind kind;
};

struct Request {
    QString word;
    std::vector<RequestField> fields;
};

QString requestText(const Request &r)
{
    QString line = gMagic + r.word;
    for (const RequestField &f : r.fields)
        line += gFS + f.value;
    return line + gMagic;
}

// Why the field cannot travel inside a request line, or "".
QString framingProblem(const RequestField &f)
{
    const QString what = QString::fromLatin1(f.what);
    const QChar magic = gMagic.at(0);
    const QChar fs = gFS.at(0);
    for (const QChar c : f.value) {
        const ushort u = c.unicode();
        if (u > 0xFF)
            return QStringLiteral("The %1 holds a character that the host cannot store. The request was not sent.")
                .arg(what);
        if (c == magic || c == fs)
            return QStringLiteral("The %1 holds the frame character or the field separator, which a request "
                                  "cannot carry. The request was not sent.")
                .arg(what);
        if (f.kind == Kind::Name && (u == 13 || u == 10 || (u >= 252 && u <= 254)))
            return QStringLiteral("The %1 holds a mark, a carriage return or a line feed. The request was not sent.")
                .arg(what);
    }
    return {};
}

bool refuse(const QString &why)
{
    s_failure = why;
    qCInfo(lcHostRequests) << "request refused:" << why;
    services::MsgBox(why);
    return false;
}

bool fail(const QString &why)
{
    s_failure = why;
    qCInfo(lcHostRequests) << "request failed:" << why;
    return false;
}

QString busyReason()
{
    if (s_waiting)
        return QStringLiteral("Another request to the host is still waiting for its answer.");
    const QString &state = gRequestState;
    // Leftovers of an answer already delivered, not requests in flight.
    if (state.isEmpty() || state == hoststate::ReturnCase || state == hoststate::ReturnAns)
        return {};
    // "RunOption" only says what the next reply is to do (send gMenuOption). It stays after a
    // bookmark typed into the terminal until some reply comes, which may be never; only the
    // menu-option request itself, until the host has answered it, is a request in flight.
    if (state == hoststate::RunOption && !menuOptionUnanswered())
        return {};
    if (state == hoststate::Login || state == hoststate::Password || state == hoststate::SendKeys)
        return QStringLiteral("The log-on to the host is still in progress.");
    if (state == hoststate::Capture)
        return QStringLiteral("Host output is being captured.");
    return QStringLiteral("Another request to the host is still waiting for its answer.");
}

// Everything that must hold before a request goes out: a session with a frame character, fields
// that can be framed, no other request pending, a connected channel. nullptr after refusing.
HostChannel *prepare(const Request &r)
{
    if (gMagic.isEmpty() || gFS.isEmpty()) {
        fail(QStringLiteral("No host session is open."));
        return nullptr;
    }
    for (const RequestField &f : r.fields) {
        const QString why = framingProblem(f);
        if (!why.isEmpty()) {
            refuse(why);
            return nullptr;
        }
    }
    const QString busy = busyReason();
    if (!busy.isEmpty()) {
        refuse(busy + QStringLiteral(" The request was not sent."));
        return nullptr;
    }
    HostChannel *channel = HostChannel::Active();
    if (!channel || !channel->IsConnected()) {
        fail(QStringLiteral("There is no connection to the host."));
        return nullptr;
    }
    return channel;
}

class WaitingFlag
{
public:
    WaitingFlag() { s_waiting = true; }
    ~WaitingFlag() { s_waiting = false; }
    WaitingFlag(const WaitingFlag &) = delete;
    WaitingFlag &operator=(const WaitingFlag &) = delete;
};

const QString kLost = QStringLiteral("The connection to the host closed before the host answered.");

// The request cycle: set the state, send, wait while the state holds. The answer that ended the
// state, or nothing when the wait ended another way (s_failure then says how); in that case the
// state is emptied if it is still ours, so that nothing waits on it any more.
// keepResults runs once, as soon as the wait sees the state end (right after the reply has been
// handled), so that the requester can take its results before anything else that runs before the
// wait returns (a request refused meanwhile) replaces them.
std::optional<HostDispatcher::Answer> exchange(HostChannel &channel, const Request &r, const QString &state,
                                               const std::function<void()> &keepResults = {})
{
    QPointer<HostChannel> alive(&channel);
    const quint64 before = channel.Dispatcher().LastAnswer().serial;
    bool ended = false;
    {
        WaitingFlag waiting;
        bool kept = false;
        gRequestState = state;
        channel.SendToHost(requestText(r) + gCR);
        ended = channel.WaitForReply([&] {
            if (gRequestState == state)
                return true;
            if (!kept && keepResults)
                keepResults();
            kept = true;
            return false;
        });
    }
    if (!alive || !ended) {
        if (gRequestState == state)
            gRequestState.clear();
        fail(kLost);
        return std::nullopt;
    }
    const HostDispatcher::Answer &a = alive->Dispatcher().LastAnswer();
    if (a.serial == before || a.state != state) {
        // A host command took the request state over ("~CAPTURE-ON~", "~CASELOGIC~", ...).
        fail(QStringLiteral("The host did not answer the request."));
        return std::nullopt;
    }
    return a;
}

// Sends a request that sets no state and waits for nothing.
bool sendOnly(const Request &r)
{
    HostChannel *channel = prepare(r);
    if (!channel)
        return false;
    channel->SendToHost(requestText(r) + gCR);
    s_failure.clear();
    return true;
}

// The last READ or SYBPARM ended on the host's answer (an error reply included), not on a refusal
// or a lost connection.
bool s_readAnswered = false;

bool readFailed()
{
    gReadFailed = true;
    gReadError = s_failure;
    gReadResult.clear();
    return false;
}

// READ and SYBPARM share the reply of the state "ReadRecord".
bool readLike(const Request &r)
{
    gReadResult.clear();
    gReadError.clear();
    gReadFailed = false;
    s_readAnswered = false;
    HostChannel *channel = prepare(r);
    QString result, error;
    bool failed = false;
    const auto keep = [&] {
        result = gReadResult;
        error = gReadError;
        failed = gReadFailed;
    };
    if (!channel || !exchange(*channel, r, hoststate::ReadRecord, keep))
        return readFailed();
    s_readAnswered = true;
    gReadResult = result;
    gReadError = error;
    gReadFailed = failed;
    if (gReadFailed)
        return fail(gReadError);
    s_failure.clear();
    return true;
}

// For the requests whose answer is "OK" or an error word.
bool answeredWithout(const std::optional<HostDispatcher::Answer> &a, std::initializer_list<QLatin1StringView> errors)
{
    if (!a)
        return false;
    for (const QLatin1StringView e : errors) {
        if (a->word == e)
            return fail(QStringLiteral("The host refused the request: %1").arg(a->text));
    }
    s_failure.clear();
    return true;
}

// The request cycle for requests whose answer is "OK" or one of the error words.
bool storeRequest(const Request &r, const QString &state, std::initializer_list<QLatin1StringView> errors)
{
    HostChannel *channel = prepare(r);
    return channel && answeredWithout(exchange(*channel, r, state), errors);
}

} // namespace

const QString &RequestFailure() { return s_failure; }

bool ReadAnswered() { return s_readAnswered; }

bool RequestPending() { return !busyReason().isEmpty(); }

QString UnansweredMenuOption()
{
    return menuOptionUnanswered() ? s_menuOption->option : QString();
}

QString RequestPendingReason()
{
    return busyReason();
}

bool ReadRecord(const QString &file, const QString &key)
{
    return readLike({QStringLiteral("READ"), {{"file name", file, Kind::Name}, {"item key", key, Kind::Name}}});
}

bool SendFieldDefinitions(const QString &fieldDefinitions)
{
    return readLike({QStringLiteral("SYBPARM"), {{"field-definition record", fieldDefinitions, Kind::Data}}});
}

bool WriteRecord(const QString &file, const QString &key, const QString &record, const QString &lockFile)
{
    if (record.size() > kMaxRequestText)
        return refuse(kTooLong);
    const Request r{QStringLiteral("WRITE"),
                    {{"file name", file, Kind::Name},
                     {"item key", key, Kind::Name},
                     {"record", record, Kind::Data},
                     {"lock file name", lockFile, Kind::Name}}};
    return storeRequest(r, hoststate::WriteRecord, {QLatin1StringView("~WRITERROR~"), QLatin1StringView("~ERRORMSG~")});
}

bool DeleteRecord(const QString &file, const QString &key, const QString &lockFile)
{
    const Request r{QStringLiteral("DELETE"),
                    {{"file name", file, Kind::Name},
                     {"item key", key, Kind::Name},
                     {"lock file name", lockFile, Kind::Name}}};
    return storeRequest(r, hoststate::DeleteRecord, {QLatin1StringView("~DELETERROR~"), QLatin1StringView("~ERRORMSG~")});
}

bool LockRecord(const QString &file, const QString &key, const QString &mode)
{
    const Request r{QStringLiteral("LOCK"),
                    {{"screen id", gScreenId, Kind::Name},
                     {"file name", file, Kind::Name},
                     {"item key", key, Kind::Name},
                     {"lock mode", mode, Kind::Name}}};
    return storeRequest(r, hoststate::LockRecord, {QLatin1StringView("~ERRORMSG~")});
}

bool WriteHelpText(const QString &text, int width, const QString &separator)
{
    const Request r{QStringLiteral("WRITEHELP"),
                    {{"help key", gHelpKey, Kind::Name},
                     {"help text", text, Kind::Data},
                     {"line width", QString::number(width), Kind::Name},
                     {"line separator", separator, Kind::Data}}};
    HostChannel *channel = prepare(r);
    if (!channel)
        return false;
    const std::optional<HostDispatcher::Answer> a = exchange(*channel, r, hoststate::WriteHelpText);
    if (!a)
        return false;
    // The reply path has shown any answer other than "OK".
    if (a->word != QLatin1String("OK"))
        return fail(QStringLiteral("The host did not store the help text: %1").arg(a->word));
    s_failure.clear();
    return true;
}

bool SendCaseLogic(const QString &fieldNumber)
{
    const Request r{QStringLiteral("CASELOGIC"),
                    {{"screen id", gScreenId, Kind::Name},
                     {"field number", fieldNumber, Kind::Name},
                     {"case program", gCaseProgram, Kind::Name},
                     {"hook label", gCaseLabel, Kind::Name},
                     {"screen record", gScreenRecord, Kind::Data},
                     {"original record", gOriginalRecord, Kind::Data},
                     {"value", gCaseValue, Kind::Data}}};
    if (!gMagic.isEmpty() && requestText(r).size() > kMaxRequestText)
        return refuse(kTooLong);
    HostChannel *channel = prepare(r);
    if (!channel)
        return false;
    // An answer left over from an earlier exchange must not end this wait.
    if (gRequestState == hoststate::ReturnCase)
        gRequestState.clear();

    QPointer<HostChannel> alive(channel);
    const quint64 before = channel->Dispatcher().LastAnswer().serial;
    const auto errorAnswer = [&]() -> const HostDispatcher::Answer * {
        if (!alive)
            return nullptr;
        const HostDispatcher::Answer &a = alive->Dispatcher().LastAnswer();
        return a.serial != before && a.word == kErrorMsg ? &a : nullptr;
    };
    // The host's answer, taken as soon as the wait sees it (see exchange).
    std::optional<std::array<QString, 4>> answer;
    bool ended = false;
    {
        WaitingFlag waiting;
        channel->SendToHost(requestText(r) + gCR);
        ended = channel->WaitForReply([&] {
            if (gRequestState == hoststate::ReturnCase) {
                if (!answer)
                    answer = {gCaseLabel, gScreenRecord, gOriginalRecord, gCaseValue};
                return false;
            }
            return !errorAnswer();
        });
    }
    if (answer) {
        gCaseLabel = (*answer)[0];
        gScreenRecord = (*answer)[1];
        gOriginalRecord = (*answer)[2];
        gCaseValue = (*answer)[3];
        if (gRequestState == hoststate::ReturnCase)
            gRequestState.clear();
        s_failure.clear();
        return true;
    }
    if (const HostDispatcher::Answer *a = ended ? errorAnswer() : nullptr)
        return fail(QStringLiteral("The host's case logic answered with an error: %1").arg(a->text));
    return fail(kLost);
}

bool OpenAllFiles(const QString &dataFile, const QString &programFile, const QString &fileList)
{
    gOpenFailed = false;
    gOpenError.clear();
    const Request r{QStringLiteral("OPENALLFILES"),
                    {{"data file name", dataFile, Kind::Name},
                     {"program file name", programFile, Kind::Name},
                     {"file list", fileList, Kind::Data}}};
    HostChannel *channel = prepare(r);
    bool failed = false;
    QString error;
    const auto keep = [&] {
        failed = gOpenFailed;
        error = gOpenError;
    };
    if (channel && exchange(*channel, r, hoststate::OpenAllFiles, keep)) {
        gOpenFailed = failed;
        gOpenError = error;
        if (!gOpenFailed) {
            s_failure.clear();
            return true;
        }
        return fail(gOpenError);
    }
    gOpenFailed = true;
    gOpenError = s_failure;
    return false;
}

bool RequestHelp(const QString &key, const QString &program)
{
    // The host's answer would open a second help window, which the client never shows; the help
    // commands are off while one is open, and this holds for every caller.
    if (gHelpLoaded == 1)
        return fail(QStringLiteral("A help text is open already."));
    // A second press before the host has answered the first: the first help text is on its way.
    if (helpUnanswered())
        return refuse(QStringLiteral("The help text asked for is still on its way from the host. "
                                     "The request was not sent."));
    if (!sendOnly({QStringLiteral("READHELP"),
                   {{"help key", key, Kind::Name}, {"program name", program, Kind::Name}}}))
        return false;
    HostChannel *channel = HostChannel::Active();
    helpAnswered();
    s_help = HelpInFlight{AnswerOwed::On(channel), QObject::connect(channel, &HostChannel::connectionLost,
                                                                    channel, [] { helpAnswered(); })};
    return true;
}

bool RequestList(const QString &listName)
{
    return sendOnly({QStringLiteral("SYLIST"), {{"list name", listName, Kind::Name}}});
}

bool RequestLocator(const QString &locator, const QString &word, const QString &limiter)
{
    return sendOnly({QStringLiteral("SYLOCATR"),
                     {{"locator name", locator, Kind::Name},
                      {"locator word", word, Kind::Name},
                      {"limiter", limiter, Kind::Name}}});
}

QString BuildReadRequest(const QString &file, const QString &key, const QString &flag)
{
    const Request r{QStringLiteral("READ"),
                    {{"file name", file, Kind::Name}, {"item key", key, Kind::Name}, {"flag", flag, Kind::Name}}};
    if (gMagic.isEmpty() || gFS.isEmpty())
        return {};
    for (const RequestField &f : r.fields) {
        if (!framingProblem(f).isEmpty())
            return {};
    }
    return requestText(r) + gCR;
}

bool SendMenuOptionRequest()
{
    const Request r{QStringLiteral("READ"),
                    {{"file name", QStringLiteral("MENUS"), Kind::Name},
                     {"option code", gMenuOption, Kind::Name},
                     {"flag", QStringLiteral("E"), Kind::Name}}};
    HostChannel *channel = prepare(r);
    if (!channel)
        return false;
    gRequestState = hoststate::RunOption;
    s_menuOption = MenuOptionInFlight{AnswerOwed::On(channel), gMenuOption};
    channel->SendToHost(BuildReadRequest(QStringLiteral("MENUS"), gMenuOption, QStringLiteral("E")));
    s_failure.clear();
    return true;
}
