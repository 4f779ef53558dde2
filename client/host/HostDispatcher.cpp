// The host message dispatcher: each host message's command word to what it does.
#include "HostDispatcher.h"

#include "HostPrintJob.h"
#include "HostReportFile.h"
#include "HostStates.h"
#include "HostTerminal.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "NumberRules.h"
#include "ProgramStart.h"
#include "UiServices.h"
#include "Utilities.h"
#include "WindowStyle.h"

#include <QFileInfo>
#include <cmath>

Q_LOGGING_CATEGORY(lcHostDispatch, "veltrane.channel.dispatch")

namespace {

// Compared with the command word in replyPath, where an error answer to a running option or a
// record read is handled.
const QString kErrorMsg = QStringLiteral("~ERRORMSG~");

// Empty or only blanks becomes empty; anything else is kept exactly as received.
QString blankToEmpty(const QString &s) { return TrimBlanks(s, true, true).isEmpty() ? QString() : s; }

// A whole number in the 16-bit range, or nothing.
std::optional<int> toInt16(const QString &text)
{
    // A fraction or a value outside -32768..32767 gives nothing, so "12.5" and "40000" are both
    // refused.
    const std::optional<double> v = NumericTextValue(text);
    if (!v || *v != std::floor(*v) || *v < -32768 || *v > 32767)
        return std::nullopt;
    return int(*v);
}

} // namespace

// text is the whole message; word is its first gFS field, filled in only after the dispatcher's
// first yield.
struct HostDispatcher::Message {
    QString text;
    QString word;
    QString field(int n) const { return Field(text, gFS, n); }
};

struct HostDispatcher::Command {
    QLatin1StringView word;
    Handler handler;
};

// Matching order: the first equal word decides; any other word is a reply.
const HostDispatcher::Command HostDispatcher::kCommands[] = {
    {QLatin1StringView("~STARTMENU~"), &HostDispatcher::onStartMenu},
    {QLatin1StringView("~ENTRYSCREEN~"), &HostDispatcher::onEntryScreen},
    {QLatin1StringView("~CASELOGIC~"), &HostDispatcher::onCaseLogic},
    {QLatin1StringView("~GENOUT~"), &HostDispatcher::onGenOut},
    {QLatin1StringView("~MAINT.MODE~"), &HostDispatcher::onMaintMode},
    {QLatin1StringView("~ENTRY.MODE~"), &HostDispatcher::onEntryMode},
    {QLatin1StringView("~DOSEXE~"), &HostDispatcher::onDosExe},
    {QLatin1StringView("~SHOWIMAGE~"), &HostDispatcher::onShowImage},
    {QLatin1StringView("~LISTBOX~"), &HostDispatcher::onListBox},
    {QLatin1StringView("~LISTBOXF~"), &HostDispatcher::onListBox},
    {QLatin1StringView("~MSGBOX~"), &HostDispatcher::onMsgBox},
    {QLatin1StringView("~CAPTURE-ON~"), &HostDispatcher::onCaptureOn},
    {QLatin1StringView("~CAPTURE-OFF~"), &HostDispatcher::onCaptureOff},
    {QLatin1StringView("~GETPASSWORD~"), &HostDispatcher::onGetPassword},
    {QLatin1StringView("~FIELDHELP~"), &HostDispatcher::onFieldHelp},
    {QLatin1StringView("~STARTPRINT~"), &HostDispatcher::onStartPrint},
    {QLatin1StringView("~STOPPRINT~"), &HostDispatcher::onStopPrint},
    {QLatin1StringView("~ERRORMSG~"), &HostDispatcher::onErrorMsg},
};

// The windows are held by pointer so that SetWindows can swap them later; yield may be empty, and
// then yieldOnce does nothing.
HostDispatcher::HostDispatcher(HostTerminal &terminal, HostWindows &windows, HostPrintJob &printJob,
                               Yield yield)
    : m_terminal(terminal), m_windows(&windows), m_printJob(printJob), m_yield(std::move(yield))
{
}

void HostDispatcher::yieldOnce()
{
    if (m_yield)
        m_yield();
}

void HostDispatcher::setRequestState(const QString &state)
{
    // The capture lock is released only when the state leaves Capture; setting Capture again while
    // capturing keeps the lock.
    const bool endsCapture = gRequestState == hoststate::Capture && state != hoststate::Capture;
    gRequestState = state;
    if (endsCapture)
        m_windows->SetCaptureLock(false);
}

void HostDispatcher::endReply(const QString &found)
{
    // A state set by a nested dispatch meanwhile is not ours to end.
    if (gRequestState == found)
        setRequestState(QString());
}

void HostDispatcher::ForceCaptureOff()
{
    // Acts only in the Capture state, so a pending reply state such as a record read is left to
    // its own reply.
    if (gRequestState == hoststate::Capture)
        setRequestState(QString());
}

void HostDispatcher::DispatchHostMessage(QString message)
{
    // gHostReply takes the raw message before anything else runs; the handlers then work on the
    // moved copy in m.
    gHostReply = message;
    Message m{std::move(message), QString()};
    // Window messages run here before the word is read; the channel holds further host data until
    // this returns.
    yieldOnce();
    m.word = m.field(1);
    // The table is searched in order and the first equal word wins; an unknown word, such as "OK"
    // or "~OPENERROR~", goes to replyPath.
    for (const Command &c : kCommands) {
        if (m.word == c.word) {
            (this->*c.handler)(m);
            return;
        }
    }
    replyPath(m);
}

// ---- command words ------------------------------------------------------------------------------

void HostDispatcher::onStartMenu(const Message &m)
{
    const QString text = m.field(3);
    const QString codes = m.field(4);
    const QString who = m.field(5);
    // The three shared menu strings are replaced even when the screen text is empty and nothing is
    // shown.
    gMenuName = m.field(2);
    gMenuText = text;
    gMenuCodes = codes;
    if (text.isEmpty()) {
        services::MsgBox(QStringLiteral("No Screen record found"));
        return;
    }
    yieldOnce();
    // A menu that is not yet loaded is only loaded and laid out; gShownMenuText stays old, so the
    // next ~STARTMENU~ rebuilds the menu.
    if (gMenuLoaded == 0) {
        m_windows->LoadMenu(who);
        yieldOnce();
        m_windows->LayoutMenuForm();
        return;
    }
    // The shown pair changes only here: the first message after loading rebuilds once.
    if (text != gShownMenuText || codes != gShownMenuCodes) {
        gShownMenuText = text;
        gShownMenuCodes = codes;
        // BuildMenu reads the shared menu strings; a nested message may have replaced them.
        gMenuText = text;
        gMenuCodes = codes;
        m_windows->BuildMenu();
    }
    // Runs for every message with a loaded menu, whether or not the menu was rebuilt.
    m_windows->ShowMenu(who);
}

void HostDispatcher::onEntryScreen(const Message &) {}

void HostDispatcher::onCaseLogic(const Message &m)
{
    // The answer is recorded under the state in force before this message; the ReturnCase state is
    // set only after fields 2 to 5 are stored.
    recordAnswer(gRequestState, m);
    gCaseLabel = m.field(2);
    gScreenRecord = m.field(3);
    gOriginalRecord = m.field(4);
    gCaseValue = m.field(5);
    setRequestState(hoststate::ReturnCase);
}

void HostDispatcher::onGenOut(const Message &m)
{
    if (!gEntryScreenOpen)
        return;
    const std::optional<int> n = toInt16(m.field(2));
    if (!n) {
        qCWarning(lcHostDispatch) << "~GENOUT~ with a field number that is not a whole number:" << m.field(2);
        return;
    }
    const QString value = TrimBlanks(m.field(3), true, true);
    // The field number is looked up in the gVM list gFieldNumbers. The kind at the same position
    // in gFieldKinds picks a combo selection ("C") or plain text, and an unknown field is ignored.
    const int pos = LocateField(QString::number(*n), gFieldNumbers, gVM);
    if (pos < 0)
        return;
    if (Field(gFieldKinds, gVM, pos) == QLatin1String("C"))
        m_windows->SelectEntryCombo(*n, value);
    else
        m_windows->SetEntryText(*n, value);
}

void HostDispatcher::onMaintMode(const Message &)
{
    // The host is answered with gCR after the access of the entry fields is set; ~ENTRY.MODE~ does
    // the same with "ENTRY".
    m_windows->SetEntryFieldAccess(QStringLiteral("MAINT"));
    m_terminal.Send(gCR);
}

void HostDispatcher::onEntryMode(const Message &)
{
    m_windows->SetEntryFieldAccess(QStringLiteral("ENTRY"));
    m_terminal.Send(gCR);
}

void HostDispatcher::onDosExe(const Message &m)
{
    const int style = WindowStyleFromText(m.field(3));
    const QString program = TrimBlanks(m.field(2), true, false);
    if (program.isEmpty()) {
        qCWarning(lcHostDispatch) << "~DOSEXE~ without a program";
        return;
    }
    // A missing program gets a message box; any other failure to start is only logged, after one
    // yield.
    const services::StartOutcome outcome = services::programs().start(program, style);
    yieldOnce();
    if (outcome.result == services::StartResult::NotFound)
        services::MsgBox(QStringLiteral("Command string ") + program + QStringLiteral(" not found!"));
    else if (outcome.result == services::StartResult::Failed)
        qCWarning(lcHostDispatch) << "~DOSEXE~ could not start" << program << outcome.error;
}

void HostDispatcher::onShowImage(const Message &m)
{
    // The image globals are set before ShowImage, which also gets the whole message.
    gImagePath = m.field(2);
    gImageTop = m.field(3);
    gImageLeft = m.field(4);
    gImageWidth = m.field(5);
    gImageHeight = m.field(6);
    m_windows->ShowImage(m.text);
}

void HostDispatcher::onListBox(const Message &m)
{
    // true only for ~LISTBOX~, false for ~LISTBOXF~. The answer is cleared first, so a non-empty
    // answer after ShowList was chosen in that list.
    gListFirstWord = m.word == QLatin1String("~LISTBOX~");
    gListAnswer.clear();
    m_windows->ShowList(m.text);
    if (!gEntryScreenOpen) {
        m_windows->FocusEmulator();
        return;
    }
    // Without an answer the request state and the focus stay as they are.
    if (!gListAnswer.isEmpty()) {
        setRequestState(hoststate::ReturnAns);
        m_windows->FocusEntryField(gCurrentField);
    }
}

void HostDispatcher::onMsgBox(const Message &m)
{
    // Field 3 is the text and field 2 the title; gCR goes to the host only after MsgBox returns.
    services::MsgBox(m.field(3), services::MsgButtons::Ok, services::MsgIcon::None, m.field(2));
    m_terminal.Send(gCR);
}

void HostDispatcher::onCaptureOn(const Message &m)
{
    // The lock comes before the Capture state, so terminal text from here on is captured while the
    // window is already locked.
    m_windows->SetCaptureLock(true);
    setRequestState(hoststate::Capture);
    gCaptureExport = blankToEmpty(m.field(2));
    gCaptureStrip = blankToEmpty(m.field(3));
    const QString info = m.field(4);
    // Eleven entries, 0 to 10, taken from gAM-separated parts 1 to 11 of field 4.
    for (int i = 0; i <= 10; ++i)
        gCaptureInfo[size_t(i)] = Field(info, gAM, i + 1);
    // The old report file is removed, so this capture starts an empty file.
    HostReportFile::Remove(gReportFile);
}

void HostDispatcher::onCaptureOff(const Message &)
{
    // The terminal stays locked until the report has gone where it goes.
    gRequestState.clear();
    // The state is cleared directly, not by setRequestState, so the lock stays; each path below
    // releases it only after the report has gone out. A named export target comes first;
    // gExportType 0 or 2 exports without a name, and any other type opens the viewer.
    if (!gCaptureExport.isEmpty()) {
        m_windows->ExportReport(QString(gCaptureExport));
        m_windows->SetCaptureLock(false);
        return;
    }
    if (gExportType == 0 || gExportType == 2) {
        m_windows->ExportReport(QString());
        m_windows->SetCaptureLock(false);
        return;
    }
    fillReportViewer();
}

void HostDispatcher::fillReportViewer()
{
    // An open viewer releases the terminal window when it is closed.
    if (!m_windows->ShowReportViewer())
        m_windows->SetCaptureLock(false);
    // The busy cursor is turned off on every path below, including a report file that does not
    // exist.
    m_windows->SetBusyCursor(true);
    if (!QFileInfo::exists(gReportFile)) {
        m_windows->SetBusyCursor(false);
        return;
    }
    yieldOnce();
    m_windows->ClearReportLines();
    bool added = true;
    // Reading stops at the first line that AddReportLine refuses; a failed read or a refused line
    // leads to the message below.
    const bool read = HostReportFile::ReadLines(gReportFile, [&](const QString &line) {
        added = m_windows->AddReportLine(line);
        return added;
    });
    m_windows->SetBusyCursor(false);
    if (!read || !added)
        services::MsgBox(QStringLiteral("Memory exceeded! Choose Export to view entire report"));
}

void HostDispatcher::onGetPassword(const Message &m)
{
    m_windows->ShowPassword(m.text);
    if (!gEntryScreenOpen)
        m_windows->FocusEmulator();
}

void HostDispatcher::onFieldHelp(const Message &m)
{
    // replyPath then finds ReadHelp, shows the whole message as help text and ends that state.
    setRequestState(hoststate::ReadHelp);
    replyPath(m);
}

// Only the flag is set here; the print job itself is closed by EndHostPrinting.
void HostDispatcher::onStartPrint(const Message &) { gHostPrinting = true; }

void HostDispatcher::onStopPrint(const Message &) { EndHostPrinting(); }

void HostDispatcher::EndHostPrinting()
{
    gHostPrinting = false;
    m_printJob.End();
}

void HostDispatcher::onErrorMsg(const Message &m)
{
    const QString found = gRequestState;
    // Under RunOption or ReadRecord the error is a reply like any other; replyPath tells
    // ~ERRORMSG~ apart there.
    if (found == hoststate::RunOption || found == hoststate::ReadRecord) {
        replyPath(m);
        return;
    }
    recordAnswer(found, m);
    // An error answer to a pending write, delete, lock, open or help store ends that wait as a
    // failure instead of leaving the requester waiting for a reply that will not come.
    if (found == hoststate::OpenAllFiles) {
        // The requester shows gOpenError itself.
        gOpenFailed = true;
        // No message box for a failed open; the wait ends with gOpenFailed set.
        gOpenError = m.field(2);
        endReply(found);
        return;
    }
    services::MsgBox(m.field(2));
    // Under any other state, such as none, the message is shown and the state stays as it is.
    if (found == hoststate::WriteRecord || found == hoststate::DeleteRecord || found == hoststate::LockRecord || found == hoststate::WriteHelpText)
        endReply(found);
}

// ---- reply path ---------------------------------------------------------------------------------

void HostDispatcher::recordAnswer(const QString &state, const Message &m)
{
    // The serial grows by one with each answer, so two answers with the same content still differ.
    m_answer = Answer{m_answer.serial + 1, state, m.word, m.field(2)};
}

void HostDispatcher::replyPath(const Message &m)
{
    // The state is read once. Handlers may yield or show boxes, and a nested dispatch may change
    // gRequestState meanwhile.
    const QString found = gRequestState;
    recordAnswer(found, m);
    if (found == hoststate::RunOption) {
        // The option is copied before the state is cleared and the option is sent, because the
        // yield below may start a new option.
        const QString option = gMenuOption;
        gRequestState.clear();
        m_terminal.Send(option + gCR);
        yieldOnce();
        // Only an error answer to an option that does not start with FocusMarker hides a loaded
        // menu and moves the focus to the terminal window.
        if (m.word == kErrorMsg && !option.startsWith(hoststate::FocusMarker)) {
            // The host runs the option in the terminal.
            if (gMenuLoaded != 0)
                m_windows->HideMenu();
            m_windows->FocusTerminalWindow();
        }
        // The state was emptied before the option went out; one set during the yield (the user
        // chose the next option) belongs to that request.
        return;
    } else if (found == hoststate::ReadHelp) {
        m_windows->ShowHelpText(m.text);
    } else if (found == hoststate::WriteHelpText) {
        if (m.word != QLatin1String("OK"))
            services::MsgBox(QStringLiteral("Error updating Help Text ") + gLF + m.word);
    } else if (found == hoststate::ReadRecord) {
        // An error leaves an empty result and the error text from field 2; any other word stores
        // the whole message as the record.
        if (m.word == kErrorMsg) {
            gReadFailed = true;
            gReadError = m.field(2);
            gReadResult.clear();
        } else {
            gReadFailed = false;
            gReadError.clear();
            gReadResult = m.text;
        }
    } else if (found == hoststate::OpenAllFiles) {
        // Any word other than ~OPENERROR~ counts as a successful open; gOpenError is left
        // unchanged then.
        if (m.word == QLatin1String("~OPENERROR~")) {
            gOpenFailed = true;
            gOpenError = m.field(2);
        } else {
            gOpenFailed = false;
        }
    } else if (found == hoststate::WriteRecord) {
        // Only the matching error word is shown; any other answer to a write or a delete is
        // accepted silently.
        if (m.word == QLatin1String("~WRITERROR~"))
            services::MsgBox(m.field(2));
    } else if (found == hoststate::DeleteRecord) {
        if (m.word == QLatin1String("~DELETERROR~"))
            services::MsgBox(m.field(2));
    } else if (found == hoststate::LockRecord) {
        // The lock reply carries nothing the client evaluates.
    } else {
        // A state with no branch here, including none, gets a warning and a critical box with the
        // message and its length.
        qCWarning(lcHostDispatch) << "unexpected host message in state" << found << ":" << m.word;
        services::MsgBox(m.text + gLF + QString::number(m.text.size()), services::MsgButtons::Ok,
                         services::MsgIcon::Critical, QStringLiteral("REGULAR DATA"));
    }
    // endReply clears the state only if no nested dispatch has replaced it meanwhile.
    endReply(found);
}
