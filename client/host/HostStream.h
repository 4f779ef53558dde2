#pragma once
// The stream splitter (ProcessIncomingData): takes each received chunk apart into terminal text
// and framed host messages.
//
// Framing: a host message is the text between two frame characters (gMagic); nothing is escaped,
// so a frame character in host output always opens a message. A frame may span any number of
// chunks. A host writes a message and the text around it in one write, and the network cuts that
// anywhere, so text is routed by the state in force where it stands in the stream:
//  - outside a frame, a chunk without a frame character is terminal text (see below);
//  - text in front of an opening frame character goes to the report while capturing, to the
//    printer while printing, and to Display otherwise (also when it is empty);
//  - a completed frame is handed to MessageComplete, without its frame characters, and Feed
//    returns there: the rest of the chunk is handed back to the caller, who feeds it once the
//    message has been dispatched, so that it meets the state that the message left (report lines
//    after "~CAPTURE-ON~" are captured);
//  - a bare line end (CR LF, CR or LF) right after a closing frame character is the host's own
//    line end after its message and is dropped, also when the chunk ends between the frame and
//    the line end or between the CR and the LF.
// An opening frame character without its closing one leaves the frame open for the next chunk.
//
// Terminal text goes by gRequestState, one handler per state:
//  "Login"    chunk holds gLoginString: send gSessionUser + CR, swallow the chunk, and go on to
//             "Password" (gPwdString not "NONE"), else "SendKeys" (gSendKeys set), else "".
//  "Password" chunk holds gPwdString: send gSessionPassword + CR, swallow the chunk, and go on to
//             "SendKeys" (gSendKeys set), else "".
//  "SendKeys" (gSendKeys set) a chunk of only line ends and blanks is shown and the keys wait;
//             a chunk that says "Login incorrect" or ends in gLoginString (the host refused the
//             log-on and asks again) ends the automation: state "", the chunk is shown, nothing
//             is sent. Any other chunk is swallowed; send the translated keys one character per
//             send and focus the terminal window unless they begin with "SY.DOS"; state "".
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
#include <vector>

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

    // One received chunk, one character per byte. Empty chunks are ignored. Returns the text
    // behind the first message completed in this chunk (empty when none), to be fed in its turn
    // after that message has been dispatched.
    [[nodiscard]] QString Feed(const QString &chunk);

    bool FrameOpen() const { return m_frameOpen; }
    // Text of the frame being collected; after a message it keeps that message's text until the
    // next chunk that arrives with no frame open.
    QString FrameBuffer() const;

    // Forgets an open frame (a new connection starts clean).
    void Reset();

private:
    // Splitter states.
    // whole: the chunk itself when chunk views all of it, so that plain text is passed on shared
    // rather than copied.
    QString feedOutsideFrame(QStringView chunk, QChar magic, const QString *whole);
    QString feedInsideFrame(QStringView chunk, qsizetype from, QChar magic, const QString *whole);
    QStringView skipLineEndAfterMessage(QStringView chunk);
    void publishState(qsizetype frameStart, qsizetype frameEnd);

    // Terminal-text handlers, one per session state.
    void terminalText(const QString &chunk);
    bool onLogin(const QString &chunk);
    bool onPassword(const QString &chunk);
    bool onSendKeys(const QString &chunk);
    void onCapture(const QString &chunk);
    void textInFrontOfFrame(const QString &text);
    void onOther(const QString &chunk);

    HostStreamSink &m_sink;
    KeyTranslator m_translate;
    bool m_frameOpen = false;
    // Where the line end after the last message stands: not pending, at the start of the next
    // text, or only its LF is still to come.
    enum class LineEnd { None, Pending, AfterCR } m_lineEnd = LineEnd::None;
    QString m_buffer; // the last message completed
    // The open frame's text as it came, piece by piece (whole chunks shared, not copied), joined
    // once when the frame closes: a long message costs time in proportion to its length.
    std::vector<QString> m_pieces;
    qsizetype m_piecesSize = 0;
};
