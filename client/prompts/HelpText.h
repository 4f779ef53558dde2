#pragma once
// The help-text window's rules that need no window: how a help record becomes the title and the
// lines of the text box and the edited lines the text stored on the host, and the close rules.
//
// Help record: attribute 1 the title, attribute 11 the text, one line per value. In the box the
// lines end with Qt's own line end ("\n"); stored, every line end becomes the sub-value mark.
//
// A sub-value mark inside a line (the host's own division of a line) is shown as "‖" (U+2016,
// which no host data can hold, so the two map one to one) and stored back as the mark. The lines
// of such a text are separated by the value mark when stored (the request names its separator),
// so that the host's split at the separator leaves those marks in their lines. The user cannot
// type a mark: ú ü ý þ (250, 252-254) would be stored as the field separator or a mark.

#include "UiServices.h"

#include <QString>

struct HelpRecordText {
    QString title;
    QString text;
};

inline constexpr char16_t kShownSubValueMark = 0x2016;

HelpRecordText HelpTextFromRecord(const QString &record);
// The separator between the lines of the box's text as the host is to receive it: gSVM, or gVM
// when a line holds a sub-value mark.
QString HelpLineSeparator(const QString &boxText);
// The box's text as the host stores it: every line end (LF, or CR LF) becomes the separator, every
// shown sub-value mark the mark.
QString HelpTextForHost(const QString &boxText);
// The characters of text typed into the box that the help text cannot hold, each once: those the
// host would take as a mark or the separator (250, 252-254), the frame character, and characters beyond
// Latin-1 (the shown sub-value mark excepted).
QString HelpRefusedCharacters(const QString &typed);

// What a request to close the window leads to, from the changed flag and the action ("EXIT" or
// "SAVE"): a changed text asks "Changes have been made! ..."; an unchanged one closes, with a
// bare carriage return unless the text has just been handed to the host.
enum class HelpCloseStep { AskToSave, Close, SendReturnAndClose };
HelpCloseStep HelpCloseRule(bool changed, const QString &action);

// The answer to that question: Yes stores the text (and closes without a carriage return once
// the host has it), No sends a bare carriage return and closes, Cancel keeps the window.
enum class HelpAnswerStep { Save, SendReturnAndClose, StayOpen };
HelpAnswerStep HelpSaveAnswer(services::MsgResult answer);
