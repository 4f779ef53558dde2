#pragma once
// The pure rules of the terminal settings dialog: checking the two row counts, rebuilding the
// main window's caption around a new title, and the colour and font texts as the settings file
// keeps them. The dialog (frmTerm) only shows and applies what these return.

#include <QColor>
#include <QString>

// The result of checking the Buffer Rows and Screen Rows boxes at OK.
struct TermRowsCheck
{
    bool ok = false;
    QString message;    // the first failed check's message; empty when ok
    QString bufferText; // the boxes' texts afterwards: an empty box reads "0" once it was checked
    QString rowsText;
    int bufferRows = 0; // the values to store, rounded half to even; valid when ok
    int rows = 0;
};

// The scroll-back the emulator can hold (its line count is a 16-bit number).
constexpr int kMaxBufferRows = 32767;
constexpr int kMaxScreenRows = 100;

// Checks, in order, stopping at the first failure: Buffer Rows is a number, and its rounded value
// lies in 0..kMaxBufferRows; Screen Rows is a number, lies above 0 and at most kMaxScreenRows as
// typed, and does not round to 0. An empty box counts as "0" and is shown so.
TermRowsCheck CheckTermRows(const QString &bufferText, const QString &rowsText);

// The main window's caption always begins with the title; what follows it (" - host") was
// appended by others and stays. The old title's length is cut off the caption's front and the
// new title put there.
QString RebuildMainCaption(const QString &caption, const QString &oldTitle, const QString &newTitle);

// Why a text typed into a settings dialog would not come back whole from the session file at the
// next start, as a message that names the text; "" when it would. The file gives back at most
// kMaxSettingChars characters of a value and keeps Latin-1 characters only.
QString SettingTextProblem(const QString &text);

// Colours as the settings keep them: red + 256 * green + 65536 * blue.
int ColourNumber(const QColor &colour);
QColor ColourFromNumber(int number);

// A font size as the dialog shows and the settings file stores it: whole sizes without a
// fraction ("10"), others with theirs ("10.5").
QString FontSizeText(double size);
// A yes/no value as the settings file writes it.
QString TrueFalseText(bool value);
