#pragma once
// The stream splitter (ProcessIncomingData): takes each received chunk apart into terminal text
// and framed host messages.
//
// Framing: a host message is the text between two frame characters (gMagic); nothing is escaped,
// so a frame character in host output always opens a message. A frame may span any number of
// chunks. Per chunk:
//  - outside a frame, a chunk without a frame character is terminal text (see below);
//  - text in front of an opening frame character always goes to Display, whatever the state
//    (also when it is empty);
//  - a completed frame is handed to MessageComplete, without its frame characters;
//  - after a closing frame character the rest of the chunk is searched for further messages,
//    handed on in order; plain text between them and after the last is dropped (hosts rely on
//    this to hide the line end after a message). An opening frame character without its closing
//    one leaves the frame open for the next chunk.
//
// Terminal text goes by gRequestState, one handler per state:
//  "Login"    chunk holds gLoginString: send gSessionUser + CR, swallow the chunk, and go on to
//             "Password" (gPwdString not "NONE"), else "SendKeys" (gSendKeys set), else "".
//  "Password" chunk holds gPwdString: send gSessionPassword + CR, swallow the chunk, and go on to
//             "SendKeys" (gSendKeys set), else "".
//  "SendKeys" (gSendKeys set) swallow the chunk; send the translated keys one character per send
//             and focus the terminal window unless they begin with "SY.DOS"; state "".
//  "Capture"  strip every gCaptureStrip from the chunk and hand it to Capture.
//  otherwise  Print while gHostPrinting, else Display.
// A prompt split between two chunks is not recognised; an unmatched chunk in "Login" or
// "Password" is handled as in any other state.
//
// State (open frame, frame buffer) lives in the object for the whole run; positions are not
// limited in size. Feed is not re-entrant: its sink must not run the event loop (the channel
// queues completed messages and dispatches them after Feed returns).

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcHostStream)

class HostStreamSink
{
public:
    virtual ~HostStreamSink() = default;
    virtual void Display(const QString &text) = 0;         // VT2201.Display
    virtual void Send(const QString &text) = 0;            // TELNET1.Send(text, False, 0)
    virtual void FocusTerminal() = 0;                      // after the log-on keys
    virtual void Capture(const QString &text) = 0;         // append to the report file
    virtual void Print(const QString &text) = 0;           // one print line of host output
    virtual void MessageComplete(const QString &message) = 0;
};

// Expands the caret codes of the log-on keys (TranslateCharCodes).
using KeyTranslator = std::function<QString(const QString &)>;

class HostStream
{
public:
    HostStream(HostStreamSink &sink, KeyTranslator translate);

    // One received chunk, one character per byte. Empty chunks are ignored.
    void Feed(const QString &chunk);

    bool FrameOpen() const { return m_frameOpen; }
    // Text of the frame being collected; after a message it keeps that message's text until the
    // next chunk that arrives with no frame open.
    const QString &FrameBuffer() const { return m_buffer; }

    // Forgets an open frame (a new connection starts clean).
    void Reset();

private:
    // Splitter states.
    void feedOutsideFrame(const QString &chunk, QChar magic);
    void feedInsideFrame(const QString &chunk, qsizetype from, QChar magic);
    void publishState(qsizetype frameStart, qsizetype frameEnd);

    // Terminal-text handlers, one per session state.
    void terminalText(const QString &chunk);
    bool onLogin(const QString &chunk);
    bool onPassword(const QString &chunk);
    bool onSendKeys(const QString &chunk);
    void onCapture(const QString &chunk);
    void onOther(const QString &chunk);

    HostStreamSink &m_sink;
    KeyTranslator m_translate;
    bool m_frameOpen = false;
    QString m_buffer;
};
