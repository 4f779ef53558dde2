// Conversion codes between what a field shows and what the host record holds.
#include "ValueConversions.h"

#include "DateInput.h"
#include "ExactDecimal.h"
#include "Latin1Case.h"
#include "NumberRules.h"
#include "Utilities.h"

#include <QStringView>
#include <array>
#include <optional>

namespace {

enum class Conversion { None, Date, MaskedDecimal, Case };

struct ParsedCode
{
    Conversion kind = Conversion::None;
    QString pattern; // the characters after the selecting letters
};

ParsedCode parseCode(const QString &code)
{
    const QString upper = Latin1ToUpper(code);
    if (upper.startsWith(QLatin1Char('D')))
        return {Conversion::Date, upper.mid(1)};
    if (upper.startsWith(QLatin1String("MR")) || upper.startsWith(QLatin1String("MD")))
        return {Conversion::MaskedDecimal, upper.mid(2)};
    if (upper.startsWith(QLatin1String("MC")))
        return {Conversion::Case, upper.mid(2)};
    return {};
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
int digitValue(QChar c) { return c.unicode() - '0'; }

// ---- dates ---------------------------------------------------------------------------------

constexpr std::array<const char *, 12> kMonthNames = {"January", "February", "March",     "April",
                                                      "May",     "June",     "July",      "August",
                                                      "September", "October", "November", "December"};
constexpr std::array<const char *, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

QString monthName(const QDate &d) { return QString::fromLatin1(kMonthNames[d.month() - 1]); }
QString monthAbbreviation(const QDate &d) { return monthName(d).left(3); }
QString weekdayName(const QDate &d) { return QString::fromLatin1(kWeekdayNames[d.dayOfWeek() - 1]); }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString fourDigitYear(const QDate &d) { return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); }

// The year written with n digits: its last n digits up to 4, zeros in front beyond 4, none for 0.
QString yearDigits(const QDate &d, int n)
{
    const QString year = fourDigitYear(d);
    if (n <= 4)
        return year.right(n);
    return QString(n - 4, QLatin1Char('0')) + year;
}

// The year asked for with a digit beside "Y": "0" for 0, the four-digit year above 4.
QString yearWithDigits(const QDate &d, int n)
{
    if (n == 0)
        return QStringLiteral("0");
    return n > 4 ? fourDigitYear(d) : fourDigitYear(d).right(n);
}

// A single-letter part of the date, or nothing when the letter names none.
std::optional<QString> datePart(const QDate &d, QChar letter)
{
    switch (letter.unicode()) {
    case 'M': return QString::number(d.month());
    case 'D': return twoDigits(d.day());
    case 'Q': return QString::number((d.month() - 1) / 3 + 1);
    case 'J': return QString::number(d.dayOfYear());
    case 'W': return QString::number(d.dayOfWeek());
    case 'Y': return fourDigitYear(d);
    default: return std::nullopt;
    }
}

QString formatDate(const QDate &d, const QString &p, const QString &unchanged)
{
    const QString monthDay = twoDigits(d.month());
    switch (p.size()) {
    case 0:
        return twoDigits(d.day()) + QLatin1Char(' ') + monthAbbreviation(d) + QLatin1Char(' ') + fourDigitYear(d);
    case 1:
        if (isDigit(p[0]))
            return Latin1ToUpper(twoDigits(d.day()) + QLatin1Char(' ') + monthAbbreviation(d) + QLatin1Char(' ') +
                                 yearDigits(d, digitValue(p[0])));
        if (const auto part = datePart(d, p[0]))
            return *part;
        return monthDay + p[0] + twoDigits(d.day()) + p[0] + fourDigitYear(d);
    case 2: {
        const QChar a = p[0], b = p[1];
        if (p == QLatin1String("MA"))
            return Latin1ToUpper(monthName(d));
        if (p == QLatin1String("WA"))
            return Latin1ToUpper(weekdayName(d));
        if (a == QLatin1Char('Y') && isDigit(b))
            return yearWithDigits(d, digitValue(b));
        if (!isDigit(a))
            return unchanged;
        if (isDigit(b))
            return unchanged;
        if (b == QLatin1Char('Y'))
            return yearWithDigits(d, digitValue(a));
        if (const auto part = datePart(d, b))
            return *part;
        const int n = digitValue(a);
        QString out = monthDay + b + twoDigits(d.day());
        if (n != 0)
            out += b + yearDigits(d, n);
        return out;
    }
    default:
        return unchanged;
    }
}

// ---- masked decimals -----------------------------------------------------------------------

// Removes what OconvMaskedDecimal adds for display, so that a shown amount reads back: one "$" in
// front, and thousands commas when the whole part is grouped in threes ("1,234,567"). Commas in any
// other place are left, and the text is then not a number: "1,2" is not read as 12.
QString withoutDisplayMarks(const QString &value)
{
    QString t = value.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    if (!t.contains(QLatin1Char(',')))
        return t;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype wholeEnd = point < 0 ? t.size() : point;
    const qsizetype firstDigit = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    qsizetype digitsInGroup = 0;
    bool grouped = false;
    for (qsizetype i = firstDigit; i < wholeEnd; ++i) {
        if (isDigit(t[i])) {
            ++digitsInGroup;
            if (!grouped && digitsInGroup > 3)
                return t;
        } else if (t[i] == QLatin1Char(',') && digitsInGroup >= 1 && (!grouped || digitsInGroup == 3)) {
            grouped = true;
            digitsInGroup = 0;
        } else {
            return t;
        }
    }
    if (grouped && digitsInGroup != 3)
        return t;
    return t.left(wholeEnd).remove(QLatin1Char(',')) + t.mid(wholeEnd);
}

// Puts a comma in front of every group of three digits of the whole part, counted from the right,
// never in front of the first digit (so never behind a minus sign).
QString withThousandsCommas(const QString &fixed)
{
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const qsizetype wholeEnd = point < 0 ? fixed.size() : point;
    const qsizetype firstDigit = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (wholeEnd <= 3)
        return fixed;
    QString out = fixed.left(firstDigit);
    for (qsizetype i = firstDigit; i < wholeEnd; ++i) {
        if (i > firstDigit && (wholeEnd - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(fixed[i]);
    }
    out.append(QStringView(fixed).mid(wholeEnd));
    return out;
}

} // namespace

QString ConvertCase(const QString &text, const QString &caseCode)
{
    if (caseCode == QLatin1String("U"))
        return Latin1ToUpper(text);
    if (caseCode == QLatin1String("L"))
        return Latin1ToLower(text);
    if (caseCode == QLatin1String("T")) {
        QString out = Latin1ToLower(text);
        bool wordStart = true;
        for (QChar &c : out) {
            if (wordStart)
                c = Latin1Upper(c);
            wordStart = c == QLatin1Char(' ');
        }
        return out;
    }
    return text;
}

QString IconvMaskedDecimal(const QString &value, const QString &mask)
{
    const std::optional<ExactDecimal> amount = ExactDecimal::parse(withoutDisplayMarks(value));
    if (value.isEmpty() || !amount)
        return QString();
    const QString k = mask.isEmpty() ? QStringLiteral("0") : mask;
    int scale = 0;
    if (isDigit(k[0]))
        scale = k.size() > 1 && isDigit(k[1]) ? digitValue(k[1]) : digitValue(k[0]);
    else if (k != QLatin1String("$") && k != QLatin1String(","))
        return QString();
    return amount->shifted(scale).toFixed(0);
}

QString OconvMaskedDecimal(const QString &value, const QString &mask)
{
    const std::optional<ExactDecimal> amount = ExactDecimal::parse(value);
    if (!amount)
        return value;
    const QString k = mask.isEmpty() ? QStringLiteral("0") : mask;
    int decimals = 0;
    std::optional<int> scaleDigit;
    bool commas = false;
    bool dollar = false;
    for (qsizetype i = 0; i < k.size(); ++i) {
        const QChar c = k[i];
        if (i == 0 && isDigit(c))
            decimals = digitValue(c);
        else if (i == 1 && isDigit(c) && isDigit(k[0]))
            scaleDigit = digitValue(c);
        else if (c == QLatin1Char(','))
            commas = true;
        else if (c == QLatin1Char('$'))
            dollar = true;
        else
            return value;
    }
    const int scale = scaleDigit.value_or(decimals);
    // Rounded to the scale first, then again to the decimals shown when they differ.
    ExactDecimal shown = amount->shifted(-scale).rounded(scale);
    QString out = shown.toFixed(decimals);
    if (commas)
        out = withThousandsCommas(out);
    if (dollar)
        out.prepend(QLatin1Char('$'));
    return out;
}

QString OconvDate(const QString &dayNumber, const QString &pattern)
{
    const std::optional<ExactDecimal> number = ExactDecimal::parse(dayNumber);
    if (!number)
        return dayNumber;
    const std::optional<qint64> days = number->truncatedInteger();
    const std::optional<QDate> date = days ? DateOfDayNumber(*days) : std::nullopt;
    if (!date)
        return dayNumber;
    return formatDate(*date, Latin1ToUpper(pattern), dayNumber);
}

QString IconvValue(const QString &value, const QString &code)
{
    const ParsedCode c = parseCode(code);
    switch (c.kind) {
    case Conversion::Date: {
        QString typed = value;
        ReplaceAll(QStringLiteral("."), QStringLiteral("/"), typed);
        ReplaceAll(QStringLiteral(":"), QStringLiteral("/"), typed);
        const std::optional<QDate> date = ParseDateInput(typed);
        return date ? QString::number(DayNumber(*date)) : QString();
    }
    case Conversion::MaskedDecimal:
        return value.isEmpty() ? value : IconvMaskedDecimal(value, c.pattern);
    case Conversion::Case:
        return ConvertCase(value, c.pattern);
    case Conversion::None:
        break;
    }
    return value;
}

QString OconvValue(const QString &value, const QString &code)
{
    const ParsedCode c = parseCode(code);
    switch (c.kind) {
    case Conversion::Date:
        return IsNumeric(value) ? OconvDate(value, c.pattern) : value;
    case Conversion::MaskedDecimal:
        return value.isEmpty() || !IsNumeric(value) ? value : OconvMaskedDecimal(value, c.pattern);
    case Conversion::Case:
        return ConvertCase(value, c.pattern);
    case Conversion::None:
        break;
    }
    return value;
}

bool IsDateConversion(const QString &code)
{
    return parseCode(code).kind == Conversion::Date;
}

bool IsAmountConversion(const QString &code)
{
    return parseCode(code).kind == Conversion::MaskedDecimal;
}

bool IconvReads(const QString &text, const QString &code)
{
    if (text.isEmpty() || !(IsDateConversion(code) || IsAmountConversion(code)))
        return true;
    return !IconvValue(text, code).isEmpty();
}
