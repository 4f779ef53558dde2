// The help-text window's rules that need no window.
#include "HelpText.h"

#include "DynamicArray.h"
#include "MenuGlobals.h"

HelpRecordText HelpTextFromRecord(const QString &record)
{
    // Attribute 11 is taken whole: each value mark in it becomes a line end in the box.
    QString text = ExtractValue(record, 11, 0, 0);
    text.replace(gVM, QStringLiteral("\n"));
    // The mark is replaced only when gSVM holds a character, since at(0) needs one.
    if (!gSVM.isEmpty())
        text.replace(gSVM.at(0), QChar(kShownSubValueMark));
    return {ExtractValue(record, 1, 0, 0), text};
}

QString HelpLineSeparator(const QString &boxText)
{
    // A text with no shown mark is joined by gSVM; one with a shown mark is joined by gVM, so the
    // host's split leaves the marks inside their lines.
    return boxText.contains(QChar(kShownSubValueMark)) ? gVM : gSVM;
}

QString HelpTextForHost(const QString &boxText)
{
    const QString separator = HelpLineSeparator(boxText);
    QString text = boxText;
    // CR LF is replaced before lone LF; the other order would leave a CR before each separator, so
    // "a\r\nb" becomes "a", separator, "b".
    text.replace(QStringLiteral("\r\n"), separator).replace(QLatin1Char('\n'), separator);
    // This runs after the separator was chosen, because the choice looks for the shown mark that
    // this line removes.
    text.replace(QChar(kShownSubValueMark), gSVM);
    return text;
}

QString HelpRefusedCharacters(const QString &typed)
{
    QString refused;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        const bool bad = (u > 0xFF && u != kShownSubValueMark) || u == 250 || (u >= 252 && u <= 254) ||
                         (!gMagic.isEmpty() && gMagic.contains(c));
        // Each refused character is listed once, however often it was typed.
        if (bad && !refused.contains(c))
            refused += c;
    }
    return refused;
}

HelpCloseStep HelpCloseRule(bool changed, const QString &action)
{
    if (changed)
        return HelpCloseStep::AskToSave;
    // An unchanged text after SAVE is already on the host, so no carriage return follows it.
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
    // Cancel, or any other answer, keeps the window open.
    default:
        return HelpAnswerStep::StayOpen;
    }
}
