#pragma once
// Command strings: what a bar button or a function key sends, and the log-on keys.
//
// Notation. A caret code "^[" digits "]" stands for the character of that decimal code, 0..255
// (leading zeros allowed, at most three digits); every other character stands for itself. A
// malformed sequence stays in the text as written: a caret not followed by "[", "^[]", "^["
// followed by anything but digits and "]", digits running to the end of the text, a lone caret
// at the end, and a code above 255 or longer than three digits. A caret never escapes a caret.
//
// A command string beginning with exactly "^[DOS]" starts a local program instead: the rest up to
// its first comma is the command line (leading blanks dropped), the text between the first and
// second comma its window style ("0".."4" or "6"; anything else is 1).

#include "WindowStyle.h"

#include <QString>

// The text with its caret codes expanded; text without "^[" comes back unchanged.
QString TranslateCharCodes(const QString &text);

// Runs one command string (the caller's copy; the stored command never changes). Keystrokes go
// to the host through the terminal window's connection, one send per character (dropped while
// not connected); afterwards the terminal window takes the focus unless the expanded text begins
// with "SY.DOS" or an entry screen is open. A local program is started without a shell; a
// program that does not exist is reported as "Command string <program> not found!", any other
// failure to start is only logged; nothing is sent and the focus stays.
void RunCommand(const QString &command);
