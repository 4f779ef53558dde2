#pragma once
// The pick-list message ("~LISTBOX~" / "~LISTBOXF~") and the rules of the list window that do
// not need a window: the lines it shows, where it goes and what it answers.
//
// Message fields (at gFS): 1 the word, 2 the caption, 3 the geometry "top,left,width,height" in
// twips relative to the main window, 4 and later one list line each.

#include <QString>
#include <QStringList>
#include <optional>

struct PickListMessage {
    QString caption;
    QString geometry; // field 3 trimmed of blanks
    QStringList lines; // fields 4.. each cut before its first CR
};

PickListMessage ParsePickList(const QString &message);

// A window rectangle in twips (frame, screen coordinates).
struct TwipBox {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipBox &) const = default;
};

// Where the list window goes: nullopt when it is to be centred over the main window (the
// geometry is exactly "0000,0000,0000,0000" or "0,0,0,0"). Otherwise each of top, left, width and
// height is applied when it is a number that fits 16 bits (a part that is empty or only zeros
// counts as 0) and keeps the design value otherwise:
//   top  + main top + 610;   left + main left;
//   width 0 reaches the main window's right edge, height 0 its bottom edge.
// A width of 0 with a left that is no number reaches from the main window's left edge.
std::optional<TwipBox> PickListGeometry(const QString &geometry, const TwipBox &main, const TwipBox &design);

// The smallest list window, in twips: a title bar, a few lines and the buttons. A host size
// below it (zero or negative included) would leave a window the user cannot use.
inline constexpr int kMinListWidth = 2880;
inline constexpr int kMinListHeight = 1440;

// Moves a box that lies partly off the screen back onto it (shrinking it only when it is larger
// than the screen), at least kMinListWidth x kMinListHeight: a modal window out of reach or too
// small to use would leave the user stuck.
TwipBox KeepOnScreen(TwipBox box, const TwipBox &screen);

// What the host receives for a chosen line: with firstWord ("~LISTBOX~") the line trimmed of
// blanks up to its first blank, else the line unchanged.
QString PickListAnswer(const QString &line, bool firstWord);

// A numeric text (IsNumeric) rounded to a 16-bit whole number, halves to even; nullopt when the
// text is not numeric or the number does not fit.
std::optional<int> HostInt16(const QString &text);
