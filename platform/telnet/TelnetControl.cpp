#include "TelnetControl.h"
#include "TelnetReader.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcTelnet, "veltrane.telnet")

namespace {

// A flood from the host is taken in slices of this size, one per event-loop turn, so that input
// and painting keep running while it arrives.
constexpr qint64 kMaxReadPerTurn = 64 * 1024;

// The socket buffers at most this much ahead of the terminal; past it TCP flow control holds the
// host back, so a host that writes faster than the screen can follow costs no memory.
constexpr qint64 kReadBufferSize = 4 * kMaxReadPerTurn;

// MCCP v1 and v2. Compression is never agreed to; a peer that starts it anyway has broken the
// protocol, and nothing after its marker can be read as Telnet.
constexpr int kCompressV1 = 85;
constexpr int kCompressV2 = 86;

bool isCompression(int option)
{
    return option == kCompressV1 || option == kCompressV2;
}

// Characters to bytes, one byte per character. A character above U+00FF has no byte; it is left
// out (and reported by the caller) rather than sent as some other byte.
QByteArray toBytes(const QString &text, bool doubleIac, bool *lost)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF) {
            *lost = true;
            continue;
        }
        out.append(char(u));
        if (doubleIac && u == TelnetControl::IAC)
            out.append(char(TelnetControl::IAC));
    }
    return out;
}

} // namespace

struct TelnetControl::Impl
{
    struct Event
    {
        enum Kind { Connected, Data, Command, Ended, Failed } kind;
        QByteArray bytes; // Data: the chunk; Command: the sub-option bytes
        int command = 0;
        int option = 0;
        QString text; // Failed: the socket's error text
    };

    explicit Impl(TelnetControl *owner) : q(owner) {}

    TelnetControl *q;
    QTcpSocket *socket = nullptr;           // the connection in use
    QPointer<QTcpSocket> closingSocket;     // a connection closed by the client, still flushing
    std::unique_ptr<TelnetReader> reader;
    bool everConnected = false;
    bool peerGone = false;      // the host closed (or the link broke): report it once the data is out
    bool endQueued = false;
    bool workScheduled = false;
    QByteArray tail;            // what the socket still held when it went down
    qsizetype tailPos = 0;
    std::deque<Event> queue;    // events waiting to be emitted, in stream order

    void attach(QTcpSocket *s);
    void detachSocket(bool orderly);
    void discardPending();
    void schedule();
    void work();
    void parse(const QByteArray &slice);
    QByteArray takeSlice();
    bool moreBuffered() const;
    void onLinkDown();
    void deliver();
};

void TelnetControl::Impl::attach(QTcpSocket *s)
{
    socket = s;
    s->setReadBufferSize(kReadBufferSize);
    QObject::connect(s, &QTcpSocket::connected, q, [this] {
        everConnected = true;
        queue.push_back(Event{Event::Connected, {}, 0, 0, {}});
        schedule();
    });
    // The socket does not signal readyRead again while a readyRead slot is still running, so the
    // slot only schedules the work: slots of ours may run nested event loops that must keep
    // receiving.
    QObject::connect(s, &QTcpSocket::readyRead, q, [this] { schedule(); });
    QObject::connect(s, &QTcpSocket::disconnected, q, [this] { onLinkDown(); });
    QObject::connect(s, &QTcpSocket::errorOccurred, q, [this](QAbstractSocket::SocketError error) {
        if (!everConnected) {
            queue.push_back(Event{Event::Failed, {}, 0, 0, socket->errorString()});
            schedule();
            return;
        }
        if (error != QAbstractSocket::RemoteHostClosedError)
            qCWarning(lcTelnet) << "connection lost:" << socket->errorString();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            onLinkDown();
    });
}

// Lets go of the current socket. An orderly close still sends what was written; the socket
// then deletes itself.
void TelnetControl::Impl::detachSocket(bool orderly)
{
    reader.reset();
    if (!socket)
        return;
    QTcpSocket *s = socket;
    socket = nullptr;
    QObject::disconnect(s, nullptr, q, nullptr);
    QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    if (orderly && s->state() == QAbstractSocket::ConnectedState)
        s->disconnectFromHost();
    else
        s->abort();
    if (s->state() == QAbstractSocket::UnconnectedState)
        s->deleteLater();
    else
        closingSocket = s;
}

void TelnetControl::Impl::discardPending()
{
    queue.clear();
    tail.clear();
    tailPos = 0;
    everConnected = false;
    peerGone = false;
    endQueued = false;
}

void TelnetControl::Impl::schedule()
{
    if (workScheduled)
        return;
    workScheduled = true;
    QTimer::singleShot(0, q, [this] { work(); });
}

// One event-loop turn of receiving: parse at most one slice, then emit what is queued.
void TelnetControl::Impl::work()
{
    workScheduled = false;
    const QByteArray slice = takeSlice();
    if (!slice.isEmpty())
        parse(slice);
    if (moreBuffered()) {
        schedule();
    } else if (peerGone && !endQueued) {
        endQueued = true;
        queue.push_back(Event{Event::Ended, {}, 0, 0, {}});
    }
    deliver();
}

// Data of one slice stays one chunk; a command splits it so that what came before the command
// is delivered before it.
void TelnetControl::Impl::parse(const QByteArray &slice)
{
    if (!reader)
        return;
    std::vector<TelnetReader::Event> events;
    const bool readable = reader->read(slice.constData(), slice.size(), &events);
    for (TelnetReader::Event &e : events) {
        if (e.kind == TelnetReader::Event::Data)
            queue.push_back(Event{Event::Data, std::move(e.bytes), 0, 0, {}});
        else
            queue.push_back(Event{Event::Command, std::move(e.bytes), e.command, e.option, {}});
    }
    if (!readable) {
        // What was read before the fault is delivered; the connection ends as if the host had
        // closed it, so the owner returns to its unconnected state.
        detachSocket(false);
        tail.clear();
        tailPos = 0;
        peerGone = true;
    }
}

QByteArray TelnetControl::Impl::takeSlice()
{
    if (tailPos < tail.size()) {
        const QByteArray slice = tail.mid(tailPos, kMaxReadPerTurn);
        tailPos += slice.size();
        if (tailPos >= tail.size()) {
            tail.clear();
            tailPos = 0;
        }
        return slice;
    }
    if (socket && socket->bytesAvailable() > 0)
        return socket->read(kMaxReadPerTurn);
    return {};
}

bool TelnetControl::Impl::moreBuffered() const
{
    return tailPos < tail.size() || (socket && socket->bytesAvailable() > 0);
}

// The host closed the connection or it broke. What the socket still holds is kept and delivered
// first; the empty chunk follows it.
void TelnetControl::Impl::onLinkDown()
{
    if (!socket || peerGone)
        return;
    tail.append(socket->readAll());
    peerGone = true;
    schedule();
}

// Emits the queue in order. A slot may run a nested event loop (and with it this function
// again), close or reconnect (which empties the queue) or delete the control.
void TelnetControl::Impl::deliver()
{
    QPointer<TelnetControl> self(q);
    while (self && !queue.empty()) {
        Event e = std::move(queue.front());
        queue.pop_front();
        switch (e.kind) {
        case Event::Connected: emit q->OnConnect(); break;
        case Event::Data: emit q->OnRecv(QString::fromLatin1(e.bytes)); break;
        case Event::Command: emit q->OnCmd(e.command, e.option, QString::fromLatin1(e.bytes)); break;
        case Event::Ended: emit q->OnRecv(QString()); break;
        case Event::Failed: emit q->OnError(e.text); break;
        }
    }
}

TelnetControl::TelnetControl(QObject *parent) : QObject(parent), d(new Impl(this)) {}

TelnetControl::~TelnetControl()
{
    if (d->socket)
        QObject::disconnect(d->socket, nullptr, this, nullptr);
    delete d;
}

int TelnetControl::State() const
{
    if (d->socket) {
        switch (d->socket->state()) {
        case QAbstractSocket::HostLookupState: return Resolving;
        case QAbstractSocket::ConnectingState: return Connecting;
        case QAbstractSocket::ConnectedState: return Connected;
        case QAbstractSocket::ClosingState: return Closing;
        default: return Closed;
        }
    }
    if (d->closingSocket && d->closingSocket->state() != QAbstractSocket::UnconnectedState)
        return Closing;
    return Closed;
}

void TelnetControl::Connect(const QString &host)
{
    const int state = State();
    if (state == Resolving || state == Connecting || state == Connected) {
        qCDebug(lcTelnet) << "connect request ignored: a connection is already" << state;
        return;
    }
    // A previous connection (ended by the host, or failed) leaves nothing behind.
    d->detachSocket(false);
    d->discardPending();

    if (RemotePort < 1 || RemotePort > 65535) {
        d->queue.push_back(Impl::Event{Impl::Event::Failed, {}, 0, 0,
                                       tr("Invalid port number %1").arg(RemotePort)});
        d->schedule();
        return;
    }
    d->reader = std::make_unique<TelnetReader>();
    if (d->reader->failed()) {
        d->queue.push_back(Impl::Event{Impl::Event::Failed, {}, 0, 0, tr("Out of memory")});
        d->schedule();
        return;
    }
    d->attach(new QTcpSocket(this));
    d->socket->connectToHost(host, quint16(RemotePort));
}

void TelnetControl::Send(const QString &data, bool /*urgent*/, int /*dataTag*/)
{
    if (State() != Connected || data.isEmpty())
        return;
    bool lost = false;
    const QByteArray bytes = toBytes(data, true, &lost);
    if (lost)
        qCWarning(lcTelnet) << "characters above 255 have no byte and were not sent";
    d->socket->write(bytes);
}

void TelnetControl::SendCmd(int command, int option, const QString &subOption, int /*dataTag*/)
{
    if (State() != Connected)
        return;
    if (option < 0 || option > 255 || (subOption.isEmpty() && (command < 0 || command > 255))) {
        qCWarning(lcTelnet) << "Telnet command not sent: command" << command << "option" << option;
        return;
    }
    const bool agreesToCompression =
        isCompression(option) && (!subOption.isEmpty() || command == WILL || command == DO);
    if (agreesToCompression) {
        qCWarning(lcTelnet) << "compression is never agreed to; command" << command << "option" << option
                            << "not sent";
        return;
    }
    QByteArray bytes;
    bytes.append(char(IAC));
    if (subOption.isEmpty()) {
        bytes.append(char(command)).append(char(option));
    } else {
        bool lost = false;
        bytes.append(char(SB)).append(char(option));
        // A 255 inside the sub-option would end it early (RFC 855): it goes out doubled too.
        bytes += toBytes(subOption, true, &lost);
        bytes.append(char(IAC)).append(char(SE));
        if (lost)
            qCWarning(lcTelnet) << "sub-option characters above 255 have no byte and were not sent";
    }
    d->socket->write(bytes);
}

void TelnetControl::Close(bool abort)
{
    d->discardPending();
    d->detachSocket(!abort);
}
