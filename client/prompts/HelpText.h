#pragma once
// The help-text window's rules that need no window: how a help record becomes the title and the
// lines of the text box and the edited lines the text stored on the host, and the close rules.
//
// Help record: attribute 1 the title, attribute 11 the text, one line per value. In the box the
// lines end with Qt's own line end ("\n"); stored, every line end becomes the sub-value mark.

#include "UiServices.h"

#include <QString>

struct HelpRecordText {
    QString title;
    QString text;
};

HelpRecordText HelpTextFromRecord(const QString &record);
// The box's text as the host stores it: every line end (LF, or CR LF) becomes gSVM.
QString HelpTextForHost(const QString &boxText);

// What a request to close the window leads to, from the changed flag and the action ("EXIT" or
// "SAVE"): a changed text asks "Changes have been made! ..."; an unchanged one closes, with a
// bare carriage return unless the text has just been handed to the host.
enum class HelpCloseStep { AskToSave, Close, SendReturnAndClose };
HelpCloseStep HelpCloseRule(bool changed, const QString &action);

// The answer to that question: Yes stores the text (and closes without a carriage return once
// the host has it), No sends a bare carriage return and closes, Cancel keeps the window.
enum class HelpAnswerStep { Save, SendReturnAndClose, StayOpen };
HelpAnswerStep HelpSaveAnswer(services::MsgResult answer);
