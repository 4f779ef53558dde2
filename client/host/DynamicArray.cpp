// Reading and replacing one element of a multivalue record by position.
#include "DynamicArray.h"

#include "Utilities.h"

#include <array>

namespace {

// The marks of the three levels, outermost first. They are fixed characters of the host's record
// format, so they do not depend on the shared delimiter strings having been set.
constexpr std::array<char16_t, 3> kMarks = {254, 253, 252};

// Where the element at a 1-based position lies within one level's text, found in one scan.
struct ElementSpan
{
    bool exists = false;
    qsizetype start = 0; // first character of the element
    qsizetype end = 0;   // its closing mark, or the end of the text
    int elements = 0;    // elements of the level (marks + 1); only counted when the element is missing
};

ElementSpan locateElement(QStringView text, QChar mark, int position)
{
    ElementSpan span;
    qsizetype start = 0;
    int index = 1;
    for (;;) {
        const qsizetype next = text.indexOf(mark, start);
        if (position > 0 && index == position) {
            span.exists = true;
            span.start = start;
            span.end = next < 0 ? text.size() : next;
            return span;
        }
        if (next < 0) {
            span.elements = index;
            return span;
        }
        start = next + 1;
        ++index;
    }
}

// Replaces the element selected by positions[level..] within text, which is one element of the
// level above (the whole record for level 0). Positions are already normalised: every level that
// is entered has a position that is not 0.
QString replaceInLevel(QStringView text, const std::array<int, 3> &positions, int level, const QString &newText)
{
    const QChar mark(kMarks[level]);
    const int position = positions[level];
    const ElementSpan span = locateElement(text, mark, position);
    const bool descend = level + 1 < 3 && positions[level + 1] != 0;

    if (span.exists) {
        const QString inner = descend ? replaceInLevel(text.mid(span.start, span.end - span.start), positions,
                                                       level + 1, newText)
                                      : newText;
        QString out;
        out.reserve(text.size() - (span.end - span.start) + inner.size());
        out.append(text.left(span.start)).append(inner).append(text.mid(span.end));
        return out;
    }

    // The element lies beyond the last one: pad this level (and the levels below) with marks.
    const bool append = position < 0;
    const int target = append ? span.elements + 1 : position;
    QStringView kept = text;
    if (append && kept.endsWith(mark))
        kept.chop(1);
    int padding = target - span.elements;
    if (append && kept.isEmpty())
        padding = 0;
    QString out;
    out.reserve(kept.size() + padding + newText.size() + 8);
    out.append(kept).append(QString(padding, mark));
    for (int below = level + 1; below < 3; ++below) {
        if (positions[below] > 1)
            out.append(QString(positions[below] - 1, QChar(kMarks[below])));
    }
    out.append(newText);
    return out;
}

} // namespace

QString ExtractValue(const QString &record, int attribute, int value, int subValue)
{
    // Narrowed level by level on views of the record, copied once at the end: the same pieces as
    // Field takes at each mark, without a copy per level.
    QStringView text = record;
    const std::array<int, 3> positions = {attribute, value, subValue};
    for (int level = 0; level < 3; ++level) {
        if (positions[level] == 0)
            continue;
        const ElementSpan span = locateElement(text, QChar(kMarks[level]), positions[level]);
        if (!span.exists)
            return QString();
        text = text.mid(span.start, span.end - span.start);
    }
    return text.size() == record.size() ? record : text.toString();
}

QString ReplaceValue(const QString &record, int attribute, int value, int subValue, const QString &newText)
{
    if (attribute == 0 && value == 0 && subValue == 0)
        return record.isEmpty() ? newText : newText + QChar(kMarks[0]) + record;
    if (attribute == 0)
        attribute = 1;
    if (value == 0 && subValue != 0)
        value = 1;
    return replaceInLevel(record, {attribute, value, subValue}, 0, newText);
}

void SplitAtDelimiter(QString &text, int &counter, int &target, const QString &delimiter, QString &before,
                      QString &after)
{
    if (target < 0)
        target = DCount(text, delimiter) + 1;
    if (delimiter.isEmpty()) {
        after.clear();
        return;
    }
    // Scan by index instead of cutting the front off the text for every piece passed.
    qsizetype start = 0;
    bool passedAny = false;
    while (counter != target) {
        const qsizetype next = text.indexOf(delimiter, start);
        if (next < 0)
            break;
        start = next + delimiter.size();
        ++counter;
        passedAny = true;
    }
    if (passedAny) {
        before.append(QStringView(text).left(start));
        text.remove(0, start);
    } else if (counter != target && before.isEmpty()) {
        before = text;
    }
    const qsizetype next = text.indexOf(delimiter);
    if (next < 0) {
        after.clear();
    } else {
        after = text.mid(next);
        text.truncate(next);
    }
}
