#pragma once
// Helpers on delimited strings (records, lists and dialog results are strings divided by a
// delimiter, as on the host), window placement, and the terminal copy rule.
// Positions and piece numbers count from 1; comparisons are exact.

#include <QString>

class QWidget;

// Occurrences of d in s, counted from the left without overlap ("aaa" holds "aa" once).
int CountDelimiters(const QString &s, const QString &d);

// s without its leading (left) and trailing (right) blanks; only character 32 counts as a blank.
QString TrimBlanks(const QString &s, bool left = true, bool right = true);

// Number of pieces: CountDelimiters + 1 (an empty string has one piece).
int DCount(const QString &s, const QString &d);

// The n-th piece of s at d; empty for n < 1 or beyond the last piece.
QString Field(const QString &s, const QString &d, int n);

// Number of the first piece of s equal to v, or -1.
int LocateField(const QString &v, const QString &s, const QString &d);

// Replaces every occurrence of f in t by r, searching again from the start after each
// replacement (so halves that meet are replaced too). Stores the result into t and returns it.
// An empty f leaves t unchanged; an r that contains f would never end and is refused likewise.
QString ReplaceAll(const QString &f, const QString &r, QString &t);

// The text that a copy of the terminal selection puts on the clipboard: the selected text split
// into lines at CR LF, each line without its trailing blanks and followed by CR LF.
QString SelectionClipboardText(const QString &screenText, int selStart, int selLength);

// Puts the selection saved at the last click on the terminal (gScreenText, gSelStart,
// gSelLength) on the clipboard.
void CopySelectionToClipboard();

// Twips (1/1440 inch) per pixel of w's screen; geometry of the window rules is in twips.
double TwipsPerPixel(const QWidget *w);

// Moves w over the reference window, kept on the screen (twips rules, see the .cpp).
void CenterForm(const QWidget *reference, QWidget *w);

// Moves w to the middle of the screen.
void CenterOnScreen(QWidget *w);
