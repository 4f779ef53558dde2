// Letter case of host text, inside Latin-1 and never touching the marks.
#include "Latin1Case.h"

namespace {

// Capital À..Ù pair with à..ù (offset 0x20); × (0xD7) and ÷ (0xF7) are not letters. Ú..Þ would
// pair with the field separator and the marks (250-254), so they are left out of the map.
bool isMappedCapital(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xD9 && u != 0xD7);
}

bool isMappedSmall(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xF9 && u != 0xF7);
}

} // namespace

QChar Latin1Upper(QChar c)
{
    const char16_t u = c.unicode();
    return isMappedSmall(u) ? QChar(char16_t(u - 0x20)) : c;
}

QChar Latin1Lower(QChar c)
{
    const char16_t u = c.unicode();
    return isMappedCapital(u) ? QChar(char16_t(u + 0x20)) : c;
}

QString Latin1ToUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = Latin1Upper(c);
    return out;
}

QString Latin1ToLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = Latin1Lower(c);
    return out;
}

QString Latin1TypedToUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = QChar(char16_t(u - 0x20));
    }
    return out;
}
