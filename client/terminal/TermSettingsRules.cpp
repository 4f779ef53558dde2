// The rules of the terminal settings dialog that need no dialog.
#include "TermSettingsRules.h"

#include "NumberRules.h"
#include "SessionSettings.h"

#include <algorithm>

#include <cmath>

namespace {

// An empty box counts as 0 and shows it.
QString ZeroWhenEmpty(const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; }

} // namespace

TermRowsCheck CheckTermRows(const QString &bufferText, const QString &rowsText)
{
    TermRowsCheck r;
    r.bufferText = ZeroWhenEmpty(bufferText);
    // The Screen Rows text stays as typed until Buffer Rows has passed, so a failure there leaves
    // an empty Screen Rows box empty rather than showing 0.
    r.rowsText = rowsText;
    if (!IsNumeric(r.bufferText)) {
        r.message = QStringLiteral("Buffer Rows must be numeric!");
        return r;
    }
    // Buffer Rows is rounded before its range check, so 32767.4 becomes 32767 and passes while
    // 32768 fails; a value that is not finite fails on the next line.
    const double buffer = RoundHalfEven(NumericValue(r.bufferText));
    if (!std::isfinite(buffer) || buffer < 0 || buffer > kMaxBufferRows) {
        r.message = QStringLiteral("Buffer Rows must be between 0 and %1!").arg(kMaxBufferRows);
        return r;
    }
    r.rowsText = ZeroWhenEmpty(rowsText);
    if (!IsNumeric(r.rowsText)) {
        r.message = QStringLiteral("Screen Rows must be numeric!");
        return r;
    }
    const double typed = NumericValue(r.rowsText);
    // Screen Rows is checked against its bounds as typed, and the rounded value serves only the
    // lower bound: 100.4 fails though it would round to 100, while 0.7 passes and is stored as 1.
    const double rows = RoundHalfEven(typed);
    // 0.5 lies above 0 but would give a screen without rows.
    if (!(typed > 0) || typed > kMaxScreenRows || rows < 1) {
        r.message = QStringLiteral("Screen Rows must be between 1 and %1!").arg(kMaxScreenRows);
        return r;
    }
    r.ok = true;
    r.bufferRows = int(buffer);
    r.rows = int(rows);
    return r;
}

QString RebuildMainCaption(const QString &caption, const QString &oldTitle, const QString &newTitle)
{
    // The front is cut by length alone, without checking that the caption starts with oldTitle:
    // caption "Term - host", old "Term" and new "Shell" give "Shell - host"; a caption shorter
    // than oldTitle gives newTitle alone.
    return newTitle + caption.mid(oldTitle.size());
}

int ColourNumber(const QColor &colour)
{
    // toRgb lets a colour given in another model, such as HSV, be read as red, green and blue;
    // pure blue (0, 0, 255) gives 16711680.
    const QColor c = colour.toRgb();
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

QColor ColourFromNumber(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

QString FontSizeText(double size) { return QString::number(size, 'g', 15); }

QString TrueFalseText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString SettingTextProblem(const QString &text)
{
    // The length is counted in UTF-16 units and checked first, so a text that is too long is
    // reported for its length even when it also holds characters above 0xFF.
    if (text.size() > kMaxSettingChars)
        return QStringLiteral("This text is %1 characters long; the session file keeps %2 characters "
                              "of it. Shorten it to %2 characters:\n")
                   .arg(text.size())
                   .arg(kMaxSettingChars) +
               text.left(60) + QStringLiteral("...");
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
        return QStringLiteral("This text holds characters that the session file cannot keep:\n") + text;
    return {};
}
