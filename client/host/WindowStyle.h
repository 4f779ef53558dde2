#pragma once
// The window style of a local program that the host or a command string starts: the text form
// both use, and what it names.

#include <QString>

// The window style that a style text names: exactly "0", "1", "2", "3", "4" or "6" give that
// style, every other text (empty, "5", " 3", "03") gives 1 (normal, with the focus).
int WindowStyleFromText(const QString &text);
