#pragma once
// The client's one rule for "is this text a number" and its one rounding rule, shared by the
// settings reader and the value conversions.

#include <QString>
#include <cstdint>
#include <optional>

// True for an optional sign, digits with at most one decimal point (at least one digit), and an
// optional exponent (E or D, optional sign, digits), with blanks allowed around it. Empty and
// blank texts are not numeric.
bool IsNumeric(const QString &text);

// The value of a numeric text (IsNumeric; the exponent may be written E or D); nullopt when the
// text is not numeric.
std::optional<double> NumericTextValue(const QString &text);

// The value of a text that IsNumeric accepts (blanks, sign, digits, point, E or D exponent); 0
// for any other text.
double NumericValue(const QString &text);

// Rounds to the nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);
