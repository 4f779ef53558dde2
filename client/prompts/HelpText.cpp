// The help-text window's rules that need no window.
#include "HelpText.h"

#include "DynamicArray.h"
#include "MenuGlobals.h"

HelpRecordText HelpTextFromRecord(const QString &record)
{
    QString text = ExtractValue(record, 11, 0, 0);
    text.replace(gVM, QStringLiteral("\n"));
    return {ExtractValue(record, 1, 0, 0), text};
}

QString HelpTextForHost(const QString &boxText)
{
    QString text = boxText;
    text.replace(QStringLiteral("\r\n"), gSVM).replace(QLatin1Char('\n'), gSVM);
    return text;
}

HelpCloseStep HelpCloseRule(bool changed, const QString &action)
{
    if (changed)
        return HelpCloseStep::AskToSave;
    if (action == QLatin1String("SAVE"))
        return HelpCloseStep::Close;
    return HelpCloseStep::SendReturnAndClose;
}

HelpAnswerStep HelpSaveAnswer(services::MsgResult answer)
{
    switch (answer) {
    case services::MsgResult::Yes:
        return HelpAnswerStep::Save;
    case services::MsgResult::No:
        return HelpAnswerStep::SendReturnAndClose;
    default:
        return HelpAnswerStep::StayOpen;
    }
}
