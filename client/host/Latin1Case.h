#pragma once
// Letter case of host text. Host data is Latin-1, one character per byte, and the characters
// 250-254 are the field separator and the marks: a case change must never create or destroy
// one of them, and must never leave Latin-1. So the map covers A-Z, À-Ù (without ×) and their
// small letters only; Ú..Þ and ú..þ, ß, ÿ, µ and everything above U+00FF stay as they are.
// Unicode case mapping (QString::toUpper/toLower) is never used on host data.

#include <QChar>
#include <QString>

QChar Latin1Upper(QChar c);
QChar Latin1Lower(QChar c);
QString Latin1ToUpper(const QString &text);
QString Latin1ToLower(const QString &text);
// Upper case of text a user typed (a word to look for), which holds no marks: every Latin-1 small
// letter becomes its capital, ú..þ (250-254) becoming Ú..Þ (218-222, plain letters) too. ß, ÿ and
// µ have no capital inside Latin-1 and stay.
QString Latin1TypedToUpper(const QString &text);
