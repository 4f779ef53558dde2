// Command strings: what a bar button or a function key sends, and the log-on keys.
#include "CommandStrings.h"

#include "HostStates.h"
#include "MenuGlobals.h"
#include "ProgramStart.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmTelnet.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcCommands, "veltrane.session.commands")

namespace {

const QString kCaretOpen = QStringLiteral("^[");
const QString kLocalProgram = QStringLiteral("^[DOS]");

// Normal copies characters, Foundup follows a caret, and Getascii gathers the digits after "^[".
enum class Scan { Normal, Foundup, Getascii };

// The character that the digits of a caret code name (leading zeros allowed, "^[0013]" is a
// carriage return), or none when they name no byte.
bool CodeOf(const QString &digits, QChar *out)
{
    if (digits.isEmpty())
        return false;
    qsizetype first = 0;
    // Leading zeros are stripped but the last digit is kept: "0013" becomes "13" and "000" becomes
    // "0", the NUL character.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QString significant = digits.mid(first);
    // More than three significant digits are refused before toInt, so a long run of digits cannot
    // overflow.
    if (significant.size() > 3)
        return false;
    const int code = significant.toInt();
    if (code > 255)
        return false;
    *out = QChar(code);
    return true;
}

QString WithoutLeadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

void RunLocalProgram(const QString &command)
{
    // A command that is exactly "^[DOS]" does nothing.
    if (command.size() == kLocalProgram.size())
        return;
    const QString rest = command.mid(kLocalProgram.size());
    QString program = Field(rest, QStringLiteral(","), 1);
    if (program.isEmpty())
        return;
    const int style = WindowStyleFromText(Field(rest, QStringLiteral(","), 2));
    program = WithoutLeadingBlanks(program);
    // A program field made only of blanks is empty once trimmed; this case is logged, while an
    // empty field returns without a log.
    if (program.isEmpty()) {
        qCInfo(lcCommands) << "local-program command with blanks only";
        return;
    }
    const services::StartOutcome outcome = services::programs().start(program, style);
    QCoreApplication::processEvents();
    switch (outcome.result) {
    case services::StartResult::Started:
        break;
    case services::StartResult::NotFound:
        services::MsgBox(QStringLiteral("Command string ") + program + QStringLiteral(" not found!"));
        break;
    case services::StartResult::Failed:
        qCWarning(lcCommands) << "cannot start" << program << ":" << outcome.error;
        break;
    }
}

} // namespace

QString TranslateCharCodes(const QString &text)
{
    if (!text.contains(kCaretOpen))
        return text;
    QString out;
    out.reserve(text.size());
    QString num;
    Scan state = Scan::Normal;
    for (const QChar ch : text) {
        switch (state) {
        case Scan::Normal:
            // Trace of "A^[13]^B^[x": A is copied; "^[13]" becomes a carriage return; "^B" is
            // copied as written; for "^[x", the x ends the sequence, so "^[x" stays. Result: A,
            // CR, then "^B^[x".
            if (ch == QLatin1Char('^'))
                state = Scan::Foundup;
            else
                out += ch;
            break;
        case Scan::Foundup:
            if (ch == QLatin1Char('[')) {
                num.clear();
                state = Scan::Getascii;
            } else {
                out += QLatin1Char('^');
                out += ch;
                state = Scan::Normal;
            }
            break;
        case Scan::Getascii:
            if (ch == QLatin1Char(']')) {
                QChar code;
                if (CodeOf(num, &code))
                    out += code;
                else
                    out += kCaretOpen + num + QLatin1Char(']');
                state = Scan::Normal;
            } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
                num += ch;
            } else if (ch == QLatin1Char('^')) {
                out += kCaretOpen + num;
                state = Scan::Foundup;
            } else {
                out += kCaretOpen + num;
                out += ch;
                state = Scan::Normal;
            }
            break;
        }
    }
    // When the text ends mid-sequence, the held characters are put back as written.
    if (state == Scan::Foundup)
        out += QLatin1Char('^');
    else if (state == Scan::Getascii)
        out += kCaretOpen + num;
    return out;
}

void RunCommand(const QString &command)
{
    // Tested on the raw text, before caret codes are expanded.
    if (command.startsWith(kLocalProgram)) {
        RunLocalProgram(command);
        return;
    }
    const QString text = TranslateCharCodes(command);
    if (text.isEmpty())
        return;
    if (!frmTelnet::isLoaded()) {
        qCInfo(lcCommands) << "no terminal window: keystrokes dropped";
        return;
    }
    // Sends go one character at a time. The QPointer becomes null if the window is destroyed, so
    // the loop stops and no send or focus call reaches a deleted window.
    QPointer<frmTelnet> terminal(&frmTelnet::instance());
    for (const QChar ch : text) {
        if (!terminal)
            return;
        terminal->TELNET1->Send(QString(ch), false, 0);
    }
    // The marker test uses the expanded text, so a caret code can spell the marker.
    if (terminal && !text.startsWith(hoststate::FocusMarker) && !gEntryScreenOpen)
        terminal->FocusWindow();
}
