#pragma once
// Dates as the host keeps them and as users type them.
//
// Internal form: the number of days since 31 December 1967 (day 0), negative for earlier days.
// Typed form: month, day and year in that order, divided by "/", "." or ":" (mixed dividers are
// accepted), blanks around the whole allowed. Month and day have one or two digits; a year of one
// or two digits falls in 1930-2029, a year of four digits is taken as written (0001-9999).
// Nothing else is a date: no missing year, no month names, no times.

#include <QDate>
#include <QString>
#include <optional>

// The date a typed text names, or nothing when it is not a valid date in the form above.
std::optional<QDate> ParseDateInput(const QString &text);

// True when ParseDateInput accepts the text.
bool IsValidDate(const QString &text);

// Day 0 of the internal form.
QDate DayZero();

// The internal day number of a date.
qint64 DayNumber(const QDate &date);

// The date of an internal day number; nothing outside the years 1-9999.
std::optional<QDate> DateOfDayNumber(qint64 dayNumber);
