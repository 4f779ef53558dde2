#include "HostStream.h"

#include "HostStates.h"
#include "MenuGlobals.h"
#include "Utilities.h"

#include <limits>

Q_LOGGING_CATEGORY(lcHostStream, "veltrane.channel.stream")

namespace {

const QString kNoPasswordPrompt = QStringLiteral("NONE");

int clampPosition(qsizetype p)
{
    return p > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(p);
}

} // namespace

HostStream::HostStream(HostStreamSink &sink, KeyTranslator translate)
    : m_sink(sink), m_translate(std::move(translate))
{
}

void HostStream::Reset()
{
    m_frameOpen = false;
    m_buffer.clear();
    publishState(0, 0);
}

void HostStream::publishState(qsizetype frameStart, qsizetype frameEnd)
{
    // Mirrors of the splitter state for code that inspects the shared variables; only whether
    // gFrameStart is zero carries meaning once its chunk has been handled.
    gFrameStart = m_frameOpen ? qMax(1, clampPosition(frameStart)) : 0;
    gFrameEnd = clampPosition(frameEnd);
    gFrameBuffer = m_buffer;
}

void HostStream::Feed(const QString &chunk)
{
    if (chunk.isEmpty())
        return;
    // The frame character comes from the session's settings and may change between sessions.
    const QChar magic = gMagic.isEmpty() ? QChar() : gMagic.at(0);
    if (m_frameOpen)
        feedInsideFrame(chunk, 0, magic);
    else
        feedOutsideFrame(chunk, magic);
}

void HostStream::feedOutsideFrame(const QString &chunk, QChar magic)
{
    m_buffer.clear();
    const qsizetype open = gMagic.isEmpty() ? -1 : chunk.indexOf(magic);
    if (open < 0) {
        publishState(0, 0);
        terminalText(chunk);
        return;
    }
    // The text in front of a frame is terminal output whatever the session state.
    m_sink.Display(chunk.left(open));
    m_frameOpen = true;
    feedInsideFrame(chunk, open + 1, magic);
}

void HostStream::feedInsideFrame(const QString &chunk, qsizetype from, QChar magic)
{
    qsizetype openedAt = from; // 1-based position of the opening frame character, 0 if earlier
    for (;;) {
        const qsizetype close = chunk.indexOf(magic, from);
        if (close < 0) {
            m_buffer.append(QStringView(chunk).mid(from));
            publishState(openedAt > 0 ? openedAt : 1, 0);
            return;
        }
        m_buffer.append(QStringView(chunk).mid(from, close - from));
        m_frameOpen = false;
        publishState(0, 0);
        m_sink.MessageComplete(m_buffer);

        // Further messages in the same chunk are kept; the plain text around them is not.
        const qsizetype next = chunk.indexOf(magic, close + 1);
        if (next < 0) {
            if (close + 1 < chunk.size())
                qCDebug(lcHostStream) << "dropped" << chunk.size() - close - 1 << "characters after a message";
            return;
        }
        if (next > close + 1)
            qCDebug(lcHostStream) << "dropped" << next - close - 1 << "characters between messages";
        m_buffer.clear();
        m_frameOpen = true;
        from = next + 1;
        openedAt = next + 1;
    }
}

// ---- terminal text ----------------------------------------------------------------------------

void HostStream::terminalText(const QString &chunk)
{
    const QString &state = gRequestState;
    if (state == hoststate::Login && onLogin(chunk))
        return;
    if (state == hoststate::Password && onPassword(chunk))
        return;
    if (state == hoststate::SendKeys && onSendKeys(chunk))
        return;
    if (state == hoststate::Capture) {
        onCapture(chunk);
        return;
    }
    onOther(chunk);
}

bool HostStream::onLogin(const QString &chunk)
{
    if (!chunk.contains(gLoginString))
        return false;
    m_sink.Send(gSessionUser + gCR);
    if (gPwdString != kNoPasswordPrompt)
        gRequestState = hoststate::Password;
    else if (!gSendKeys.isEmpty())
        gRequestState = hoststate::SendKeys;
    else
        gRequestState.clear();
    return true;
}

bool HostStream::onPassword(const QString &chunk)
{
    if (!chunk.contains(gPwdString))
        return false;
    m_sink.Send(gSessionPassword + gCR);
    if (!gSendKeys.isEmpty())
        gRequestState = hoststate::SendKeys;
    else
        gRequestState.clear();
    return true;
}

bool HostStream::onSendKeys(const QString &chunk)
{
    Q_UNUSED(chunk) // the first chunk after the log-on is swallowed: the keys answer it
    if (gSendKeys.isEmpty())
        return false;
    const QString keys = m_translate ? m_translate(gSendKeys) : gSendKeys;
    gRequestState.clear();
    if (keys.isEmpty())
        return true;
    for (const QChar c : keys)
        m_sink.Send(QString(c));
    if (!keys.startsWith(hoststate::FocusMarker))
        m_sink.FocusTerminal();
    return true;
}

void HostStream::onCapture(const QString &chunk)
{
    QString text = chunk;
    if (!gCaptureStrip.isEmpty())
        ReplaceAll(gCaptureStrip, QString(), text);
    m_sink.Capture(text);
}

void HostStream::onOther(const QString &chunk)
{
    if (gHostPrinting)
        m_sink.Print(chunk);
    else
        m_sink.Display(chunk);
}
