#pragma once
// The host's menu text and menu codes (fields 3 and 4 of "~STARTMENU~"), read into what the
// option menu shows. Pure functions of the two strings and the marks gAM and gVM; no window.
//
// Menu text, cut at every attribute mark:
//  - piece 1 is the title, but only when an attribute mark follows it;
//  - piece 2 holds the tab captions (value-mark list), but only when an attribute mark follows it;
//    every caption but the last is kept as sent (empty ones too), the last is trimmed of blanks
//    and kept only when something is left;
//  - every later piece is one item: text before the first value mark, tab caption after it
//    (further marks included); a middle piece that is empty is still an item;
//  - the last piece (the whole text when there is no attribute mark) is always an item, whatever
//    its position, unless it is empty.
// Menu codes: the text before the first attribute mark is skipped, then one code per piece, the
// last one only when it is not empty; a text without any attribute mark is the code of item 1.
//
// At most kMenuLimit items, codes and captions are kept; the rest is dropped and reported through
// `overLimit`. The window shows at most kMenuTabs tabs.

#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int kMenuLimit = 100;
inline constexpr int kMenuTabs = 10;

struct MenuItem
{
    QString text;
    QString tab; // the caption of the tab that shows it
};

struct ParsedMenu
{
    bool hasTitle = false;
    QString title;
    QStringList captions;
    QList<MenuItem> items;
    QStringList codes;      // code of item i at i-1; an item past the end has the code ""
    bool overLimit = false; // items, codes or captions beyond kMenuLimit were dropped
};

ParsedMenu ParseMenu(const QString &menuText, const QString &menuCodes);

// Small-icon key of an option by its code: "Report" when the third character is "*", "Menu" when
// it ends in MENU in any letter case, "Program" otherwise.
QString MenuIconKey(const QString &code);

// One tab as the window shows it: its caption and, in list order, the row texts (two blanks and
// the item text), the codes and the icon keys.
struct MenuTab
{
    QString caption;
    QStringList rows;
    QStringList codes;
    QStringList icons;
};

// The tabs to show: one per caption (a single tab with the empty caption when there is none),
// at most kMenuTabs; each lists, in item order, the items whose tab caption equals its caption
// exactly. tooManyTabs tells that captions beyond kMenuTabs were left out.
QList<MenuTab> MenuTabs(const ParsedMenu &menu, bool *tooManyTabs = nullptr);
