// How one screen field's value sits inside a stored value of the data record.
#include "RecordMaps.h"

#include "Utilities.h"

#include <QStringList>

namespace {
// The value mark that separates the values of a multivalued attribute; the split and join below
// use it.
const QChar kVM(253);
}

QString CutPiece(const QString &stored, const FieldPiece &piece)
{
    if (!piece.delimiter.isEmpty())
        return Field(stored, piece.delimiter, piece.start);
    if (stored.size() < piece.start)
        return {};
    return stored.mid(piece.start - 1, piece.length);
}

QString PutPiece(const QString &stored, const FieldPiece &piece, const QString &value)
{
    if (!piece.delimiter.isEmpty()) {
        const int count = DCount(stored, piece.delimiter);
        QString out;
        // Missing front pieces come back empty from Field, so a short value is padded: "A,B" with
        // delimiter ",", start 4 and value "X" gives "A,B,,X".
        for (int i = 1; i < piece.start; ++i)
            out += Field(stored, piece.delimiter, i) + piece.delimiter;
        out += value;
        for (int i = piece.start + 1; i <= count; ++i)
            out += piece.delimiter + Field(stored, piece.delimiter, i);
        return out;
    }
    QString front = stored.left(piece.start - 1);
    if (front.size() < piece.start - 1)
        front += QString(piece.start - 1 - front.size(), QLatin1Char(' '));
    // Zero-based index just past the field's width. For "ABCDEF" with start 3 and length 2, front
    // is "AB", after is "EF", and value "X" becomes "ABX EF".
    const qsizetype behind = qsizetype(piece.start - 1) + piece.length;
    const QString after = behind < stored.size() ? stored.mid(behind) : QString();
    if (after.isEmpty())
        return front + value;
    QString fitted = value.left(piece.length);
    if (fitted.size() < piece.length)
        fitted += QString(piece.length - fitted.size(), QLatin1Char(' '));
    return front + fitted + after;
}

QString CutPieces(const QString &attribute, const FieldPiece &piece)
{
    QStringList out;
    for (const QString &v : attribute.split(kVM))
        out.append(CutPiece(v, piece));
    return out.join(kVM);
}

QString PutPieces(const QString &attribute, const FieldPiece &piece, const QString &values)
{
    const QStringList stored = attribute.split(kVM);
    const QStringList screen = values.split(kVM);
    QStringList out;
    // Stored values beyond the screen's still pass through PutPiece with an empty value, so their
    // other pieces survive.
    const qsizetype count = std::max(stored.size(), screen.size());
    for (qsizetype j = 0; j < count; ++j)
        out.append(PutPiece(j < stored.size() ? stored[j] : QString(), piece,
                            j < screen.size() ? screen[j] : QString()));
    // The trim never drops below the number of screen values (at least one).
    while (out.size() > std::max<qsizetype>(screen.size(), 1) && out.back().isEmpty())
        out.removeLast();
    return out.join(kVM);
}
