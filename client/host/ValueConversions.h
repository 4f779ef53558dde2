#pragma once
// Conversion codes between what a field shows and what the host record holds. The code is
// upper-cased (inside Latin-1) before use; its first letter or two select the conversion and the
// rest is that conversion's pattern:
//   "D..."            dates: internal day numbers from 31 Dec 1967 (see DateInput.h)
//   "MR..." / "MD..." masked decimals: internal amounts are whole numbers, the amount times 10^scale
//   "MC..."           letter case
// Any other code passes the value unchanged both ways. All conversions are exact: amounts use
// decimal arithmetic, never binary floating point.

#include <QString>

// Typed text to internal form. Dates that are not valid and amounts that cannot be converted give
// "" (an empty value stays empty).
QString IconvValue(const QString &value, const QString &code);

// Internal form to display form. A value the code cannot convert is shown unchanged.
QString OconvValue(const QString &value, const QString &code);

// The code converts dates ("D...") or amounts ("MR...", "MD...").
bool IsDateConversion(const QString &code);
bool IsAmountConversion(const QString &code);

// Whether IconvValue reads text: a date or amount conversion that cannot read a non-empty text
// would turn it into "" (the text is then no entry for the field); every other code reads anything.
bool IconvReads(const QString &text, const QString &code);

// Formats an internal day number by a date pattern (the code's characters after "D"; English
// month and weekday names, as the host's). A value that is not a number, or a day outside the
// years 1-9999, is returned unchanged.
QString OconvDate(const QString &dayNumber, const QString &pattern);

// An amount as typed ("1,234.50", "$12", "-0.5", "1E3") to its internal whole number at the
// mask's scale, rounded half away from zero. The mask is a digit (decimals), optionally followed
// by a scale digit; a mask of just "$" or "," is scale 0; "" counts as "0". Other masks give "".
// The "$" and thousands commas that OconvMaskedDecimal adds are accepted.
QString IconvMaskedDecimal(const QString &value, const QString &mask);

// An internal amount to display text: divided by 10^scale, written with the mask's decimals
// (rounded half away from zero), then the options "," (thousands commas) and "$" (a leading "$").
// Mask: a digit d or an option first, then optionally a scale digit e (only after a digit) or an
// option, then options only; "" counts as "0". A value that is not a number, or any other mask,
// is returned unchanged.
QString OconvMaskedDecimal(const QString &value, const QString &mask);

// "U" upper case, "L" lower case, "T" every blank-separated word with its first character upper
// case and the rest lower case; any other case code leaves the text unchanged. The case map is
// Latin-1's and never touches the marks (see Latin1Case.h).
QString ConvertCase(const QString &text, const QString &caseCode);
