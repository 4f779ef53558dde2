#pragma once
// How one screen field's value sits inside a stored value of the data record: a fixed-width piece
// (from column start, length characters) or the start-th piece cut by a delimiter.

#include <QString>

struct FieldPiece
{
    int start = 1;       // first column, or piece number with a delimiter; at least 1
    int length = 999;    // fixed width (999: to the end)
    QString delimiter;   // empty: fixed width
};

// The field's piece of a stored value (empty when the value is shorter than the start column).
QString CutPiece(const QString &stored, const FieldPiece &piece);

// The stored value with the field's piece replaced by value.
// Fixed width: the characters in front are kept (blank-filled up to the start column); when text
// follows the field, value is blank-filled or cut to the field's width so that what follows keeps
// its columns; with nothing after it, value is stored as it is.
// Delimiter: pieces in front are kept (missing ones empty), then value, then the pieces after.
QString PutPiece(const QString &stored, const FieldPiece &piece, const QString &value);

// Every value of a multivalued attribute: CutPiece of each value (an empty attribute has one empty
// value), joined by value marks.
QString CutPieces(const QString &attribute, const FieldPiece &piece);

// PutPiece applied value by value: value j of the attribute takes value j of values. Values of the
// attribute beyond those of values keep their other pieces; trailing values left empty are dropped.
QString PutPieces(const QString &attribute, const FieldPiece &piece, const QString &values);
