// Exact decimal numbers for amounts, never binary floating point.
#include "ExactDecimal.h"

#include "NumberRules.h"

#include <cstdlib>

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Adds one to a string of decimal digits ("999" -> "1000", "" -> "1").
void incrementDigits(QByteArray &digits)
{
    // Walks from the last digit: a digit below 9 takes the carry and ends the walk, a 9 becomes 0
    // and passes the carry on, so "129" becomes "130".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when every digit was 9, or there were none, so the carry becomes a new leading
    // digit.
    digits.prepend('1');
}

} // namespace

void ExactDecimal::normalise()
{
    // Zero has a single form: no digits, no sign and exponent 0. So "-0.00" and "0" end up as the
    // same value.
    qsizetype lead = 0;
    while (lead < m_digits.size() && m_digits[lead] == '0')
        ++lead;
    m_digits.remove(0, lead);
    if (m_digits.isEmpty()) {
        m_negative = false;
        m_exponent = 0;
    }
}

std::optional<ExactDecimal> ExactDecimal::parse(const QString &text)
{
    // The scan below relies on this check: it reads t[0] with no size test and takes every
    // character after the exponent letter and its sign as a digit.
    if (!IsNumeric(text))
        return std::nullopt;
    const QString t = text.trimmed();
    ExactDecimal d;
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        d.m_negative = t[i++] == QLatin1Char('-');
    qint64 fractionDigits = 0;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            d.m_digits.append(char(c.unicode()));
            if (inFraction)
                ++fractionDigits;
        } else if (c == QLatin1Char('.')) {
            inFraction = true;
        } else {
            break; // the exponent letter
        }
    }
    qint64 exponent = 0;
    if (i < t.size()) {
        ++i;
        bool negativeExponent = false;
        if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
            negativeExponent = t[i++] == QLatin1Char('-');
        for (; i < t.size(); ++i) {
            exponent = exponent * 10 + (t[i].unicode() - '0');
            // Stops once the exponent passes ten times the limit (40000), well before qint64 could
            // overflow on a long run of exponent digits; the exact bound is applied further down.
            if (exponent > 10 * qint64(kMaxExponent))
                return std::nullopt;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Each digit after the point lowers the power by one: "1.5E3" gives digits "15" and exponent 3
    // - 1 = 2, which is 1500.
    exponent -= fractionDigits;
    // Dropping leading zeros keeps the value, because the exponent counts from the last digit:
    // "0.05" gives digits "005" with exponent -2, which becomes "5" with exponent -2.
    d.normalise();
    if (d.isZero())
        return d;
    // The digits of the text are all kept; only the power of ten (and so the length of the
    // plain text) is bounded.
    const qint64 magnitude = exponent + d.m_digits.size();
    // magnitude is the place of the leading digit. "1E4001" has magnitude 4002 and is refused,
    // while a long fraction may have an exponent below -4000 as long as its magnitude stays within
    // the limit.
    if (std::llabs(exponent) > kMaxExponent + qint64(d.m_digits.size()) || std::llabs(magnitude) > kMaxExponent)
        return std::nullopt;
    d.m_exponent = int(exponent);
    return d;
}

ExactDecimal ExactDecimal::shifted(int places) const
{
    ExactDecimal d = *this;
    if (!d.isZero())
        d.m_exponent += places;
    return d;
}

ExactDecimal ExactDecimal::rounded(int decimals) const
{
    if (isZero() || m_exponent >= -decimals)
        return *this;
    ExactDecimal d = *this;
    // For 12.345 (digits "12345", exponent -3) rounded to 2 decimals: drop 1 and keep 4. The first
    // dropped digit is '5', so "1234" becomes "1235" with exponent -2, which is 12.35.
    const qint64 drop = qint64(-decimals) - m_exponent; // digits to drop, at least 1
    const qint64 keep = qint64(m_digits.size()) - drop;
    char firstDropped = '0';
    // With keep 0 the leading digit is the first dropped one, so 0.006 rounds up to 0.01. With
    // keep negative every digit lies below that place and the result is zero.
    if (keep >= 0) {
        firstDropped = m_digits[keep];
        d.m_digits.truncate(keep);
    } else {
        d.m_digits.clear();
    }
    if (firstDropped >= '5')
        incrementDigits(d.m_digits);
    d.m_exponent = -decimals;
    // A value that rounds to nothing loses its sign here, so -0.004 rounded to 2 decimals is plain
    // zero.
    d.normalise();
    return d;
}

QString ExactDecimal::toFixed(int decimals) const
{
    const ExactDecimal d = rounded(decimals);
    // Digits of value x 10^decimals as a whole number.
    QByteArray scaled = d.m_digits;
    // rounded() left the exponent at -decimals or above, so the number of zeros is never negative:
    // 1.5 with 2 decimals gives "15" plus one zero, "150".
    if (!d.isZero())
        scaled.append(QByteArray(d.m_exponent + decimals, '0'));
    // Makes sure a digit stands before the point: 0.05 gives scaled "5", which becomes "005" and
    // prints as "0.05".
    if (scaled.size() <= decimals)
        scaled.prepend(QByteArray(decimals - scaled.size() + 1, '0'));
    QString out;
    out.reserve(scaled.size() + 2);
    if (d.m_negative)
        out.append(QLatin1Char('-'));
    const qsizetype whole = scaled.size() - decimals;
    out.append(QLatin1String(scaled.constData(), whole));
    if (decimals > 0) {
        out.append(QLatin1Char('.'));
        out.append(QLatin1String(scaled.constData() + whole, decimals));
    }
    return out;
}

std::optional<qint64> ExactDecimal::truncatedInteger() const
{
    if (isZero())
        return 0;
    const qint64 wholeDigits = qint64(m_digits.size()) + m_exponent;
    if (wholeDigits <= 0)
        return 0;
    // Eighteen digits always fit qint64; a whole part of nineteen digits is refused, even where
    // its value would fit.
    if (wholeDigits > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qint64 i = 0; i < wholeDigits; ++i)
        value = value * 10 + (i < m_digits.size() ? m_digits[i] - '0' : 0);
    return m_negative ? -value : value;
}
