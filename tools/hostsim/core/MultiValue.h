#pragma once
// Multivalue strings as the host keeps them, and the text notation of item files on disk.
// Host data is one character per byte (U+0000..U+00FF).

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace hostsim::mv {

inline constexpr QChar AM{254};
inline constexpr QChar VM{253};
inline constexpr QChar SVM{252};
inline constexpr QChar FS{250};

// The n-th piece (from 1) of text split by delim; absent pieces read as "".
QString field(const QString &text, QChar delim, int n);

// Item file notation: one line per attribute; ']' is a value mark, '\' a sub-value mark and
// {nnn} any character by its decimal code (so '{', ']', '\', CR and LF inside data are written
// {123}, {93}, {92}, {13}, {10}). A CR before a line end is ignored, so files edited with CRLF
// read the same. decodeItem(encodeItem(r)) == r for every record r.
QString decodeItem(const QByteArray &fileBytes);
QByteArray encodeItem(const QString &record);

// Item keys as file names: '/', '%', control characters and a leading '.' are written %XX so
// every key has a file name and dot files (.keep) are never items.
QString keyToFileName(const QString &key);
QString fileNameToKey(const QString &fileName);

// Replaces the frame character by '.' in text that goes to the terminal, so host data shown
// as plain output can never open a host message.
QString terminalSafe(const QString &text, QChar frame);

} // namespace hostsim::mv
