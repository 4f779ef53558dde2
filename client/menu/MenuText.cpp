// The host's menu text and menu codes read into what the option menu shows.
#include "MenuText.h"

#include "MenuGlobals.h"

namespace {

// Blanks only: other white space and the marks are part of the host's text.
QString TrimBlanks(const QString &s)
{
    // Only spaces are removed. Example: "  Sales  " gives "Sales", while "\tSales" keeps its tab.
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

MenuItem ItemOf(const QString &piece)
{
    // The text is cut at the first value mark only. Example: "Orders" VM "Sales" gives the text
    // "Orders" in tab "Sales". A piece with no mark gets an empty tab, so it is shown only in the
    // single empty-caption tab.
    const qsizetype mark = piece.indexOf(gVM);
    if (mark < 0)
        return {piece, QString()};
    return {piece.left(mark), piece.mid(mark + gVM.size())};
}

// Once a list is full, the value is dropped and the flag is set. Parsing does not stop, so the
// other lists still fill up to their own limit.
template <typename List, typename Value>
void AddLimited(List &list, Value &&value, bool &overLimit)
{
    if (list.size() < kMenuLimit)
        list.append(std::forward<Value>(value));
    else
        overLimit = true;
}

} // namespace

// Example: "Main" AM "A" VM "B " AM "x" VM "A" gives the title "Main", the captions "A" and "B",
// and the item "x" in tab "A".
ParsedMenu ParseMenu(const QString &menuText, const QString &menuCodes)
{
    ParsedMenu m;
    const QStringList pieces = menuText.split(gAM);
    const qsizetype last = pieces.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QString &piece = pieces.at(i);
        const bool complete = i < last; // an attribute mark follows it
        if (i == 0 && complete) {
            m.hasTitle = true;
            m.title = piece;
        } else if (i == 1 && complete) {
            const QStringList parts = piece.split(gVM);
            for (qsizetype p = 0; p + 1 < parts.size(); ++p)
                AddLimited(m.captions, parts.at(p), m.overLimit);
            const QString tail = TrimBlanks(parts.last());
            if (!tail.isEmpty())
                AddLimited(m.captions, tail, m.overLimit);
        } else if (complete || !piece.isEmpty()) {
            AddLimited(m.items, ItemOf(piece), m.overLimit);
        }
    }

    const QStringList codes = menuCodes.split(gAM);
    // With no attribute mark, the whole codes text, even an empty one, becomes the code of item 1.
    if (codes.size() == 1) {
        m.codes << menuCodes;
    } else {
        for (qsizetype i = 1; i < codes.size(); ++i) {
            // Only an empty last piece is skipped. Empty middle codes are kept so that codes stay
            // aligned with items by index.
            if (i == codes.size() - 1 && codes.at(i).isEmpty())
                break;
            AddLimited(m.codes, codes.at(i), m.overLimit);
        }
    }
    return m;
}

QString MenuIconKey(const QString &code)
{
    // Examples: "OE*LIST" gives Report, "ab.menu" gives Menu, and "OE" gives Program.
    if (code.size() >= 3 && code.at(2) == QLatin1Char('*'))
        return QStringLiteral("Report");
    if (code.size() >= 4) {
        // ASCII letters only: no other Latin-1 letter upper-cases to M, E, N or U.
        QString tail = code.right(4);
        for (QChar &c : tail) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        }
        if (tail == QLatin1String("MENU"))
            return QStringLiteral("Menu");
    }
    return QStringLiteral("Program");
}

QList<MenuTab> MenuTabs(const ParsedMenu &menu, bool *tooManyTabs)
{
    QStringList captions = menu.captions;
    if (captions.isEmpty())
        captions << QString();
    if (tooManyTabs)
        *tooManyTabs = captions.size() > kMenuTabs;
    QList<MenuTab> tabs;
    for (qsizetype t = 0; t < captions.size() && t < kMenuTabs; ++t) {
        MenuTab tab;
        tab.caption = captions.at(t);
        for (qsizetype i = 0; i < menu.items.size(); ++i) {
            // The comparison is exact. An item whose tab text matches no kept caption, such as "B
            // " after the last caption was trimmed to "B", appears in no tab.
            if (menu.items.at(i).tab != tab.caption)
                continue;
            // value() gives an empty code for an item past the end of the code list.
            const QString code = menu.codes.value(i);
            tab.rows << QStringLiteral("  ") + menu.items.at(i).text;
            tab.codes << code;
            tab.icons << MenuIconKey(code);
        }
        tabs << tab;
    }
    return tabs;
}
