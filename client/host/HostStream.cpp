// The stream splitter: each received chunk taken apart into terminal text and host messages.
#include "HostStream.h"

#include "HostStates.h"
#include "MenuGlobals.h"
#include "Utilities.h"

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcHostStream, "veltrane.channel.stream")

namespace {

const QString kNoPasswordPrompt = QStringLiteral("NONE");

// What a Unix login(1) writes when it refuses a log-on, seconds before it prompts again in a
// write of its own.
const QString kLoginRefused = QStringLiteral("Login incorrect");

// Only line ends and blanks: the host ending the line the password was typed on, before it has
// decided anything.
bool isBlankText(const QString &chunk)
{
    for (const QChar c : chunk)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char(' ') && c != QChar(0))
            return false;
    return true;
}

// The chunk ends at the log-on prompt: its last line, where the host waits, holds it. Earlier
// lines may name it in passing ("Last login: ..." after a log-on that succeeded).
bool asksForLogOn(const QString &chunk)
{
    if (gLoginString.isEmpty())
        return false;
    const qsizetype lineEnd =
        std::max(chunk.lastIndexOf(QLatin1Char('\r')), chunk.lastIndexOf(QLatin1Char('\n')));
    return chunk.indexOf(gLoginString, lineEnd + 1) >= 0;
}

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
    m_lineEnd = LineEnd::None;
    m_buffer.clear();
    m_pieces.clear();
    m_piecesSize = 0;
    publishState(0, 0);
}

QString HostStream::FrameBuffer() const
{
    if (!m_frameOpen)
        return m_buffer;
    QString text;
    text.reserve(m_piecesSize);
    for (const QString &piece : m_pieces)
        text += piece;
    return text;
}

void HostStream::publishState(qsizetype frameStart, qsizetype frameEnd)
{
    // Mirrors of the splitter state for code that inspects the shared variables; only whether
    // gFrameStart is zero carries meaning once its chunk has been handled.
    gFrameStart = m_frameOpen ? qMax(1, clampPosition(frameStart)) : 0;
    gFrameEnd = clampPosition(frameEnd);
    // The text of a frame still open is not mirrored: gathering it after every chunk would make
    // a long message take time in the square of its length.
    if (m_frameOpen)
        gFrameBuffer.clear();
    else
        gFrameBuffer = m_buffer;
}

QString HostStream::Feed(const QString &chunk)
{
    const QStringView text = skipLineEndAfterMessage(chunk);
    if (text.isEmpty())
        return {};
    // The frame character comes from the session's settings and may change between sessions.
    const QChar magic = gMagic.isEmpty() ? QChar() : gMagic.at(0);
    const QString *whole = text.size() == chunk.size() ? &chunk : nullptr;
    if (m_frameOpen)
        return feedInsideFrame(text, 0, magic, whole);
    return feedOutsideFrame(text, magic, whole);
}

QStringView HostStream::skipLineEndAfterMessage(QStringView chunk)
{
    if (m_lineEnd == LineEnd::None || chunk.isEmpty())
        return chunk;
    if (m_lineEnd == LineEnd::Pending && chunk.front() == QChar(13)) {
        chunk = chunk.mid(1);
        m_lineEnd = LineEnd::AfterCR; // its LF may come with the next chunk
        if (chunk.isEmpty())
            return chunk;
    }
    if (chunk.front() == QChar(10))
        chunk = chunk.mid(1);
    m_lineEnd = LineEnd::None;
    return chunk;
}

QString HostStream::feedOutsideFrame(QStringView chunk, QChar magic, const QString *whole)
{
    m_buffer.clear();
    const qsizetype open = gMagic.isEmpty() ? -1 : chunk.indexOf(magic);
    if (open < 0) {
        publishState(0, 0);
        terminalText(whole ? *whole : chunk.toString());
        return {};
    }
    textInFrontOfFrame(chunk.left(open).toString());
    m_frameOpen = true;
    return feedInsideFrame(chunk, open + 1, magic, nullptr);
}

QString HostStream::feedInsideFrame(QStringView chunk, qsizetype from, QChar magic, const QString *whole)
{
    const qsizetype close = chunk.indexOf(magic, from);
    if (close < 0) {
        m_pieces.push_back(whole && from == 0 ? *whole : chunk.mid(from).toString());
        m_piecesSize += chunk.size() - from;
        publishState(from > 0 ? from : 1, 0);
        return {};
    }
    const QStringView last = chunk.mid(from, close - from);
    m_buffer.clear();
    m_buffer.reserve(m_piecesSize + last.size());
    for (const QString &piece : m_pieces)
        m_buffer.append(piece);
    m_buffer.append(last);
    m_pieces.clear();
    m_piecesSize = 0;
    m_frameOpen = false;
    m_lineEnd = LineEnd::Pending;
    publishState(0, 0);
    m_sink.MessageComplete(m_buffer);
    return chunk.mid(close + 1).toString();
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
    if (gSendKeys.isEmpty())
        return false;
    // The host has not answered the log-on yet: the keys wait for its answer, and the line end
    // shows as any text would.
    if (isBlankText(chunk))
        return false;
    // The host refused the log-on, or asks again: the user must see that, and the keys would
    // only be typed as the next user name.
    if (chunk.contains(kLoginRefused) || asksForLogOn(chunk)) {
        gRequestState.clear();
        return false;
    }
    // Any other first chunk after the log-on is swallowed: the keys answer it.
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

void HostStream::textInFrontOfFrame(const QString &text)
{
    // Report lines and print lines that the host wrote in front of its message ("~CAPTURE-OFF~",
    // "~STOPPRINT~") belong to the report or the print job; the log-on automation never looks at
    // this text.
    if (text.isEmpty()) {
        m_sink.Display(text);
        return;
    }
    if (gRequestState == hoststate::Capture)
        onCapture(text);
    else
        onOther(text);
}

void HostStream::onOther(const QString &chunk)
{
    if (gHostPrinting)
        m_sink.Print(chunk);
    else
        m_sink.Display(chunk);
}
