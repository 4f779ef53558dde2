// The host message channel of one terminal window: chunks in, terminal text and host messages out.
#include "HostChannel.h"

#include "HostReportFile.h"
#include "MenuGlobals.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

HostChannel::HostChannel(HostTerminal &terminal, KeyTranslator translate, QObject *parent)
    : QObject(parent), m_terminal(terminal), m_stream(*this, std::move(translate)),
      m_dispatcher(terminal, m_standIn, m_printJob, [this] { yieldOnce(); })
{
}

namespace {
HostChannel *s_active = nullptr;
}

HostChannel::~HostChannel()
{
    if (s_active == this)
        s_active = nullptr;
}

HostChannel *HostChannel::Active() { return s_active; }

void HostChannel::SetActive(HostChannel *channel) { s_active = channel; }

void HostChannel::SetWindows(HostWindows *windows)
{
    m_windows = windows ? windows : &m_standIn;
    m_dispatcher.SetWindows(*m_windows);
}

void HostChannel::Receive(const QString &chunk)
{
    if (chunk.isEmpty())
        return;
    m_chunks.push_back({chunk, {}});
    schedule();
}

void HostChannel::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            ProcessPending();
        },
        Qt::QueuedConnection);
}

bool HostChannel::mayProcessHere() const
{
    return m_holdLevel < 0 || QThread::currentThread()->loopLevel() > m_holdLevel;
}

void HostChannel::ProcessPending()
{
    if (!mayProcessHere()) {
        m_deferred = true;
        return;
    }
    // A sink that ran the event loop: the Feed further up finishes its chunk first.
    if (m_splitting)
        return;
    for (;;) {
        if (!m_messages.empty()) {
            QString message = std::move(m_messages.front());
            m_messages.pop_front();
            // What is still queued is handled inside the event loops this dispatch may run (a
            // box, a modal window, a wait), as if it had arrived while they ran.
            if (HasPending())
                schedule();
            m_dispatcher.DispatchHostMessage(std::move(message));
            emit progressed();
            continue;
        }
        if (m_chunks.empty())
            break;
        Incoming in = std::move(m_chunks.front());
        m_chunks.pop_front();
        if (in.step) {
            in.step();
            emit progressed();
            continue;
        }
        const QString chunk = std::move(in.chunk);
        m_splitting = true;
        QString rest = m_stream.Feed(chunk);
        m_splitting = false;
        // The text behind a message is split after that message's dispatch, before anything
        // received later.
        if (!rest.isEmpty())
            m_chunks.push_front({std::move(rest), {}});
        showNotices();
        emit progressed();
    }
}

void HostChannel::yieldOnce()
{
    const int outer = m_holdLevel;
    m_holdLevel = QThread::currentThread()->loopLevel();
    QCoreApplication::processEvents();
    m_holdLevel = outer;
    if (m_deferred && mayProcessHere()) {
        m_deferred = false;
        schedule();
    }
}

void HostChannel::showNotices()
{
    while (!m_notices.isEmpty())
        services::MsgBox(m_notices.takeFirst());
}

bool HostChannel::WaitForReply(const std::function<bool()> &stillWaiting)
{
    if (!stillWaiting())
        return true;
    if (m_connectionLost)
        return false;
    QEventLoop loop;
    const auto check = [&] {
        if (!stillWaiting())
            loop.quit();
    };
    connect(this, &HostChannel::progressed, &loop, check);
    connect(this, &HostChannel::connectionLost, &loop, &QEventLoop::quit);
    // The terminal window may be closed, and its channel destroyed, while the wait runs.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // Host data that arrived before the wait began is handled inside it.
    if (HasPending())
        schedule();
    loop.exec();
    return !stillWaiting();
}

void HostChannel::ConnectionLost()
{
    m_connectionLost = true;
    emit connectionLost();
}

void HostChannel::Connected() { m_connectionLost = false; }

void HostChannel::ForceCaptureOff()
{
    RunBehindReceivedData([this] { m_dispatcher.ForceCaptureOff(); });
}

void HostChannel::RunBehindReceivedData(std::function<void()> step)
{
    if (HasPending()) {
        m_chunks.push_back({QString(), std::move(step)});
        schedule();
        return;
    }
    step();
    emit progressed();
}

// ---- where the splitter's output goes ---------------------------------------------------------

void HostChannel::Display(const QString &text) { m_terminal.Display(text); }

void HostChannel::Send(const QString &text) { m_terminal.Send(text); }

void HostChannel::FocusTerminal() { m_windows->FocusTerminalWindow(); }

void HostChannel::Capture(const QString &text)
{
    QString error;
    if (HostReportFile::Append(gReportFile, text, &error))
        return;
    // One message ends the capture; this chunk and the ones after it stay on the screen.
    m_dispatcher.ForceCaptureOff();
    m_notices << QStringLiteral("The report file %1 cannot be written (%2). The capture has ended.")
                     .arg(gReportFile, error);
    m_terminal.Display(text);
}

void HostChannel::Print(const QString &text)
{
    QString error;
    switch (m_printJob.PrintLine(text, &error)) {
    case HostPrintJob::Result::Printed:
        return;
    case HostPrintJob::Result::NoPrinter:
        m_notices << QStringLiteral("Host output cannot be printed (%1). It is shown on the screen instead.")
                         .arg(error);
        break;
    case HostPrintJob::Result::Unavailable:
        break;
    }
    m_terminal.Display(text);
}

void HostChannel::MessageComplete(const QString &message) { m_messages.push_back(message); }
