#pragma once
// Reading and replacing one element of a multivalue record by position: attributes divided by
// gAM (254), values by gVM (253), sub-values by gSVM (252). Positions count from 1.
//
// Both operations take the record by value semantics (the caller's string is never changed) and
// cost time linear in the part of the record in front of the element, plus the copy of the result.

#include <QString>

// The element at (attribute, value, subValue). A position 0 leaves that level whole, so (0, 2, 0)
// is value 2 of the whole record; a negative position or one beyond the last element gives "".
QString ExtractValue(const QString &record, int attribute, int value, int subValue);

// The record with the element at (attribute, value, subValue) replaced by newText, padded with
// the marks the position needs.
// - (0, 0, 0) puts newText in front as a new first attribute.
// - An attribute position 0 is read as 1; a value position 0 is read as 1 when a sub-value position
//   is given, otherwise it means the whole attribute (as sub-value 0 means the whole value).
// - A negative position appends after the last element of its level; a mark that ends the level
//   is reused (the empty last element is replaced), and an empty level takes newText alone.
QString ReplaceValue(const QString &record, int attribute, int value, int subValue, const QString &newText);

// One splitting step of ReplaceValue, for callers that walk a level themselves. The caller starts
// counter at 1 and before empty. Walks text piece by piece at delimiter until counter equals
// target (a negative target becomes the piece count plus one), moving each passed piece with its
// delimiter into before. When the walk reaches the target: text keeps the element, after gets its
// closing delimiter and everything behind it (empty for the last element). When the text runs out
// first: the walk stops with counter below target, text holds the last piece, after is empty, and
// before becomes the whole text when no piece was passed.
void SplitAtDelimiter(QString &text, int &counter, int &target, const QString &delimiter, QString &before,
                      QString &after);
