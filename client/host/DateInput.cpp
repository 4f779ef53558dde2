// Dates as the host keeps them and as users type them.
#include "DateInput.h"

namespace {

// Two-digit years fall in the hundred years from this one.
constexpr int kCenturyWindowStart = 1930;

bool isDivider(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(':');
}

// Reads one part of 1..maxDigits ASCII digits at pos; its digit count goes to digits.
std::optional<int> readPart(const QString &t, qsizetype &pos, int maxDigits, int &digits)
{
    int value = 0;
    digits = 0;
    // Digits past maxDigits fail the part rather than end it, so "123/4/5" is refused instead of
    // being read as month 12.
    while (pos < t.size() && t[pos].unicode() >= '0' && t[pos].unicode() <= '9') {
        if (++digits > maxDigits)
            return std::nullopt;
        value = value * 10 + (t[pos].unicode() - '0');
        ++pos;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QDate> ParseDateInput(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype pos = 0;
    int digits = 0;
    const std::optional<int> month = readPart(t, pos, 2, digits);
    if (!month || pos >= t.size() || !isDivider(t[pos++]))
        return std::nullopt;
    const std::optional<int> day = readPart(t, pos, 2, digits);
    if (!day || pos >= t.size() || !isDivider(t[pos++]))
        return std::nullopt;
    std::optional<int> year = readPart(t, pos, 4, digits);
    // The text must end with the year, and a three-digit year is refused.
    if (!year || pos != t.size() || digits == 3)
        return std::nullopt;
    if (digits <= 2)
        *year = kCenturyWindowStart + (*year - kCenturyWindowStart % 100 + 100) % 100;
    else if (*year == 0)
        return std::nullopt;
    // Out-of-range parts, such as month 13 or 31/2, leave the date invalid.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool IsValidDate(const QString &text) { return ParseDateInput(text).has_value(); }

QDate DayZero() { return QDate(1967, 12, 31); }

qint64 DayNumber(const QDate &date) { return DayZero().daysTo(date); }

std::optional<QDate> DateOfDayNumber(qint64 dayNumber)
{
    // The bounds of years 1-9999 are worked out once, on the first call.
    static const qint64 first = DayNumber(QDate(1, 1, 1));
    static const qint64 last = DayNumber(QDate(9999, 12, 31));
    if (dayNumber < first || dayNumber > last)
        return std::nullopt;
    return DayZero().addDays(dayNumber);
}
