#pragma once
// Records in tests are written with ^ for the attribute mark, ] for the value mark and \ for the
// sub-value mark, so that a row reads like the host's own notation.

#include <QString>
#include <string>

inline QString R(const char *text)
{
    QString s = QString::fromLatin1(text);
    for (QChar &c : s) {
        if (c == QLatin1Char('^'))
            c = QChar(254);
        else if (c == QLatin1Char(']'))
            c = QChar(253);
        else if (c == QLatin1Char('\\'))
            c = QChar(252);
    }
    return s;
}

inline std::string Show(const QString &s)
{
    QString t = s;
    for (QChar &c : t) {
        if (c == QChar(254))
            c = QLatin1Char('^');
        else if (c == QChar(253))
            c = QLatin1Char(']');
        else if (c == QChar(252))
            c = QLatin1Char('\\');
    }
    return t.toStdString();
}
