#pragma once
// The host message channel of one terminal window: received chunks in, terminal text, captured
// and printed host output, host messages and their answers out.
//
//   OnRecv ── Receive() ──> chunk queue ──(event loop)──> HostStream ──> Display / Send /
//                                                            │             report file / printer
//                                                            └─> message queue ──> HostDispatcher
//
// Contract (one GUI thread, no locks):
//  - Receive() only queues: nothing is split inside the Telnet control's callback. Splitting and
//    dispatching run from the event loop (a queued call), chunk after chunk, in arrival order.
//  - Every completed host message is dispatched exactly once, in arrival order, with its own
//    fields: it is taken off the message queue before its dispatch starts and the dispatcher works
//    on that copy.
//  - A chunk is split only when every message completed before it has started its dispatch, so
//    terminal text always meets the request state that the earlier messages left (text after
//    "~CAPTURE-ON~" is captured, never displayed). This holds inside a chunk too: the text behind
//    a completed message is split after that message's dispatch has started.
//  - Nested dispatch: while a dispatch waits in a nested event loop (a message box, a modal
//    window, a wait for a host reply), later chunks are split and their messages dispatched inside
//    that loop; that is how a wait inside a dispatch sees its reply. The dispatcher's own "yield
//    once" lets window messages through but holds host data back until it returns, so that a
//    command's effect on the state is in place before later host output is routed. An event loop
//    started during such a yield (a dialog, a wait) is deeper and processes host data again.
//  - Waits for a host reply use WaitForReply: a local event loop, no polling, that ends when the
//    awaited state has changed, when the connection is lost, or when the program quits. A wait
//    made of repeated processEvents calls would run at the level of a held yield and never see
//    its reply; it must be an event loop.
//  - Failures of the report file or the printer are told once, from the event loop after the
//    chunk has been handled (never from inside the splitter), and lose no host output: the chunk
//    goes to the display instead.

#include "HostDispatcher.h"
#include "HostPrintJob.h"
#include "HostStream.h"
#include "HostTerminal.h"
#include "HostWindows.h"

#include <QObject>
#include <deque>
#include <functional>

class HostChannel : public QObject, private HostStreamSink
{
    Q_OBJECT
public:
    // terminal is not owned and must outlive the channel.
    HostChannel(HostTerminal &terminal, KeyTranslator translate, QObject *parent = nullptr);
    ~HostChannel() override;

    // The windows the dispatcher drives (not owned); nullptr puts the logging stand-in back.
    void SetWindows(HostWindows *windows);
    HostWindows &Windows() const { return *m_windows; }

    // One received chunk (one character per byte). Empty chunks are ignored.
    void Receive(const QString &chunk);

    // Splits and dispatches what is queued now, as the event loop would.
    void ProcessPending();
    // Chunks or messages are waiting to be handled.
    bool HasPending() const { return !m_chunks.empty() || !m_messages.empty(); }

    // Runs a local event loop while stillWaiting() holds. Returns true once it no longer holds;
    // false when the connection was lost or the program is quitting.
    bool WaitForReply(const std::function<bool()> &stillWaiting);

    // The connection is gone: running waits end (and later ones return at once) until Connected().
    void ConnectionLost();
    void Connected();

    // "Force Capture OFF", also on the loss of the connection. Host data received before it and
    // still waiting to be split is handled first (a report's last page goes to the report file,
    // a "~CAPTURE-OFF~" behind it still exports or shows the report); with nothing waiting it
    // takes effect at once.
    void ForceCaptureOff();

    // Runs step once the host data received before this call has been split and its messages
    // dispatched; at once when nothing is waiting. The end of a session (the connection closed)
    // goes this way, so that the last chunks before the close are handled as they arrived.
    void RunBehindReceivedData(std::function<void()> step);

    // The channel of the open terminal window: every request to the host goes through it. The
    // terminal window sets it when it creates its channel; nullptr when there is none. A channel
    // that is destroyed while active unsets itself.
    static HostChannel *Active();
    static void SetActive(HostChannel *channel);
    // Writes text to the host through the terminal's Telnet control (HostTerminal::Send).
    void SendToHost(const QString &text) { m_terminal.Send(text); }
    // False from ConnectionLost() until Connected().
    bool IsConnected() const { return !m_connectionLost; }

    HostStream &Stream() { return m_stream; }
    HostDispatcher &Dispatcher() { return m_dispatcher; }
    HostPrintJob &PrintJob() { return m_printJob; }

signals:
    // After every split chunk and every dispatch: the shared state may have changed.
    void progressed();
    void connectionLost();

private:
    // HostStreamSink
    void Display(const QString &text) override;
    void Send(const QString &text) override;
    void FocusTerminal() override;
    void Capture(const QString &text) override;
    void Print(const QString &text) override;
    void MessageComplete(const QString &message) override;

    void schedule();
    bool mayProcessHere() const;
    void yieldOnce();
    void showNotices();

    HostTerminal &m_terminal;
    HostWindows m_standIn;
    HostWindows *m_windows = &m_standIn;
    HostPrintJob m_printJob;
    HostStream m_stream;
    HostDispatcher m_dispatcher;

    // A received chunk, or a step asked for after the chunks in front of it.
    struct Incoming {
        QString chunk;
        std::function<void()> step;
    };
    std::deque<Incoming> m_chunks;
    std::deque<QString> m_messages;
    QStringList m_notices;      // failures to tell once the chunk is done
    bool m_scheduled = false;   // a queued ProcessPending is on its way
    bool m_splitting = false;   // inside HostStream::Feed
    bool m_deferred = false;    // host data waits for a held yield to end
    int m_holdLevel = -1;       // event-loop level of the running held yield, or -1
    bool m_connectionLost = false;
};
