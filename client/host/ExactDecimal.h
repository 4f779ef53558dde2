#pragma once
// An exact decimal number for amounts: a sign, a string of decimal digits and a power of ten.
// Amounts go through this type, never through binary floating point, so that converting a value
// for display and back never changes it by a rounding error.

#include <QByteArray>
#include <QString>
#include <optional>

class ExactDecimal
{
public:
    // Powers of ten beyond this are refused: no amount comes near them, and a text such as
    // "1E999999" must not expand into a million digits.
    static constexpr int kMaxExponent = 4000;

    // Reads a text that IsNumeric accepts (blanks around, sign, digits with one point, exponent
    // with E or D). Nothing for other texts and for powers of ten beyond kMaxExponent.
    static std::optional<ExactDecimal> parse(const QString &text);

    bool isZero() const { return m_digits.isEmpty(); }
    bool isNegative() const { return m_negative; }

    // The value times 10 to the power of places (negative places divide).
    ExactDecimal shifted(int places) const;

    // The value rounded to the given number of decimals, halves away from zero: the magnitude
    // goes up by one unit of the last kept place when the first dropped digit is 5 or more.
    ExactDecimal rounded(int decimals) const;

    // Plain decimal text with exactly `decimals` digits after the point (none and no point for 0),
    // rounded as rounded() does; at least one digit before the point, "-" only for a value that is
    // not zero at that precision, never an exponent.
    QString toFixed(int decimals) const;

    // The whole part, cut towards zero; nothing when it does not fit 64 bits.
    std::optional<qint64> truncatedInteger() const;

private:
    bool m_negative = false;
    QByteArray m_digits; // no leading zeros; empty for zero
    int m_exponent = 0;  // value = digits x 10^exponent

    void normalise();
};
