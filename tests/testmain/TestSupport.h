#pragma once
// Small helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <functional>

namespace testsupport {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 5000);

// Runs the event loop for the given time.
void spin(int ms);

// The source tree (for fixtures) and the directory of the built programs.
QString sourceDir();
QString binDir();

// Whole-file bytes for fixtures: readFile gives an empty array for a file that cannot be read;
// writeFile creates or replaces the file.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// writeFile for a file only its owner may read (made private before anything is written), as
// the client wants of a session file that holds a password.
bool writePrivateFile(const QString &path, const QByteArray &bytes);

// Latin-1 helpers: host data is one byte per character.
inline QString L1(const QByteArray &b) { return QString::fromLatin1(b); }
inline QByteArray B(const QString &s) { return s.toLatin1(); }

} // namespace testsupport
