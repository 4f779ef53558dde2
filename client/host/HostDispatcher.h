#pragma once
// The host message dispatcher (DispatchHostMessage). Field 1 of a host message is either one of
// the host's command words, matched exactly and in the order of the table in the .cpp, or, for
// any other word, the reply to the request that the client waits for (the reply path, by
// gRequestState). Fields are the pieces of the message at gFS; a missing field reads as "".
//
// Answers the dispatcher sends itself, unframed: a bare CR after "~MSGBOX~" (once the box is
// closed), "~MAINT.MODE~" and "~ENTRY.MODE~"; gMenuOption + CR on the "RunOption" reply.
//
// Re-entrancy contract:
//  - DispatchHostMessage takes its message by value and reads every field from that copy, also
//    after a yield, a message box or a modal window; windows that read the message when they load
//    are handed the same copy. gHostReply is set to the message when its dispatch starts.
//  - The dispatcher's own "yield once" goes through the Yield it is given. Message boxes and
//    modal windows run nested event loops, in which later host messages may be dispatched; what
//    those change in the shared state is seen here afterwards.
//  - The reply path empties the request state only while it still holds the state that this
//    dispatch found, so a state that a nested dispatch set meanwhile ("Capture", "ReturnCase")
//    is kept.
//  - Whenever the dispatcher moves the request state away from "Capture", the terminal window,
//    button panel and Bookmarks menu are released again (except when the report viewer takes
//    that over, which it does when it is closed).

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcHostDispatch)

class HostPrintJob;
class HostTerminal;
class HostWindows;

class HostDispatcher
{
public:
    using Yield = std::function<void()>;

    // windows may be replaced later with SetWindows; none of the references is owned.
    HostDispatcher(HostTerminal &terminal, HostWindows &windows, HostPrintJob &printJob, Yield yield);

    void SetWindows(HostWindows &windows) { m_windows = &windows; }

    void DispatchHostMessage(QString message);

    // The last host message that answered a request: the request state it found when it arrived
    // (empty for an error message or a case-logic answer while no state was set), its field 1
    // and field 2. serial grows by one with every answer, so that a requester can tell whether
    // its own request was answered while it waited. Recorded for every reply-path message, every
    // "~ERRORMSG~" and every "~CASELOGIC~".
    struct Answer {
        quint64 serial = 0;
        QString state;
        QString word;
        QString text;
    };
    const Answer &LastAnswer() const { return m_answer; }

    // Ends a running capture from outside the stream ("Force Capture OFF", a report file that
    // cannot be written): empties the request state and releases the terminal window, button
    // panel and Bookmarks menu. Nothing happens unless the state is "Capture".
    void ForceCaptureOff();
    // Printing of host output ends as "~STOPPRINT~" ends it: the open job goes to the printer
    // with what it holds, and later host output is shown. The end of a connection does this.
    void EndHostPrinting();

private:
    struct Message;
    using Handler = void (HostDispatcher::*)(const Message &);
    struct Command;
    static const Command kCommands[];

    void yieldOnce();
    void setRequestState(const QString &state);
    void endReply(const QString &found);

    void onStartMenu(const Message &m);
    void onEntryScreen(const Message &m);
    void onCaseLogic(const Message &m);
    void onGenOut(const Message &m);
    void onMaintMode(const Message &m);
    void onEntryMode(const Message &m);
    void onDosExe(const Message &m);
    void onShowImage(const Message &m);
    void onListBox(const Message &m);
    void onMsgBox(const Message &m);
    void onCaptureOn(const Message &m);
    void onCaptureOff(const Message &m);
    void onGetPassword(const Message &m);
    void onFieldHelp(const Message &m);
    void onStartPrint(const Message &m);
    void onStopPrint(const Message &m);
    void onErrorMsg(const Message &m);
    void replyPath(const Message &m);
    void recordAnswer(const QString &state, const Message &m);

    void fillReportViewer();

    HostTerminal &m_terminal;
    HostWindows *m_windows;
    HostPrintJob &m_printJob;
    Yield m_yield;
    Answer m_answer;
};
