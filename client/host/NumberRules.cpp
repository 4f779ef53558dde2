// The client's one rule for "is this text a number" and its one rounding rule.
#include "NumberRules.h"

#include <cmath>

// Scans left to right and accepts only when the scan stops exactly at the end. "1.", ".5" and "
// -2.5D+3 " are numeric; "+", ".", "1e", "1,5" and "1 2" are not.
bool IsNumeric(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    // The integer part takes only ASCII digits, because isDigit on its own would also accept
    // digits from other scripts.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ++i;
            ++digits;
        }
    }
    // This is checked before the exponent, so "E5" on its own is rejected.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e') || t[i] == QLatin1Char('D') ||
                  t[i] == QLatin1Char('d'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

double NumericValue(const QString &text)
{
    return NumericTextValue(text).value_or(0.0);
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default floating-point rounding mode is to nearest, ties to even
}

std::optional<double> NumericTextValue(const QString &text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    QString t = text.trimmed();
    // Replacing every D or d is sound because a text that passed IsNumeric holds at most one
    // letter, its exponent mark. For example, "1.5d3" becomes "1.5E3", which is 1500.
    t.replace(QLatin1Char('D'), QLatin1Char('E')).replace(QLatin1Char('d'), QLatin1Char('E'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
