#pragma once
// Shared by the terminal model tests: a recording printer and feeding helpers.

#include "TerminalModel.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct RecordingPrinter : PassThroughPrinter {
    QByteArray data;   // everything printed
    QList<QByteArray> jobs; // one entry per ended job
    QByteArray current;
    void printData(const QByteArray &bytes) override
    {
        data += bytes;
        current += bytes;
    }
    void endJob() override
    {
        jobs << current;
        current.clear();
    }
};

// Feeds bytes either whole or split into pieces of the given size.
inline void feedSplit(TerminalModel &m, const QByteArray &bytes, int piece = 0)
{
    if (piece <= 0) {
        m.feed(bytes);
        return;
    }
    for (qsizetype i = 0; i < bytes.size(); i += piece)
        m.feed(bytes.mid(i, piece));
}

// Feeds the input to a fresh model of the given type three ways (whole, byte by byte, in
// three-byte pieces) and runs the checks after each.
template <class Check>
void replaySplit(int termType, const QByteArray &input, bool passthrough, Check check)
{
    for (int piece : {0, 1, 3}) {
        SCOPED_TRACE(piece);
        TerminalModel m;
        RecordingPrinter printer;
        m.setPrinter(&printer);
        m.setTermType(termType);
        m.setPrintPassthrough(passthrough);
        feedSplit(m, input, piece);
        check(m, printer);
    }
}

// A screen row without its trailing blanks.
inline QString row(const TerminalModel &m, int r)
{
    QString s = m.screen().rowText(r);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

inline QByteArray join(const QList<QByteArray> &l)
{
    QByteArray out;
    for (const auto &a : l)
        out += a + '|';
    return out;
}
