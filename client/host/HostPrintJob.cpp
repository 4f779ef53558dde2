// Printing of host output between "~STARTPRINT~" and "~STOPPRINT~".
#include "HostPrintJob.h"

#include "MenuGlobals.h"
#include "Printing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

HostPrintJob::HostPrintJob() = default;

HostPrintJob::~HostPrintJob() { End(); }

bool HostPrintJob::begin(QString *error)
{
    QString why;
    // The default printer's explanation becomes the caller's error text when no printer is found.
    m_printer = services::printers().defaultPrinter(&why);
    if (!m_printer) {
        if (error)
            *error = why;
        return false;
    }
    m_painter = std::make_unique<QPainter>();
    // If the job cannot start, both objects are dropped, so IsOpen stays false.
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        if (error)
            *error = QStringLiteral("The printer could not start a print job.");
        return false;
    }
    // Host output is laid out in columns: a fixed-pitch face unless the settings name one.
    QFont font(gPrintFontName.isEmpty() ? QStringLiteral("Courier New") : gPrintFontName);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(gPrintFontSize > 0 ? gPrintFontSize : 10.0);
    m_painter->setFont(font);
    const QFontMetrics metrics(font, m_printer.get());
    // The floor of one keeps every line advance positive.
    m_lineHeight = qMax(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    m_y = 0;
    return true;
}

void HostPrintJob::newLine()
{
    m_y += m_lineHeight;
    // A page break comes when the next line would not fit: with a height of 1000 and lines of 40,
    // the line at 960 still fits, and the step to 1000 starts a page at 0.
    if (m_y + m_lineHeight > m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height()) {
        m_printer->newPage();
        m_y = 0;
    }
}

HostPrintJob::Result HostPrintJob::PrintLine(const QString &text, QString *error)
{
    // After one failed begin, later lines are skipped quietly until End clears the flag.
    if (m_failed)
        return Result::Unavailable;
    if (!m_painter && !begin(error)) {
        m_failed = true;
        return Result::NoPrinter;
    }
    qsizetype start = 0;
    for (;;) {
        // Each LF ends a line: "A\n" prints A and then advances once more for the empty rest.
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        QString line = text.mid(start, lf < 0 ? -1 : lf - start);
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty())
            m_painter->drawText(0, m_y + m_ascent, line);
        newLine();
        if (lf < 0)
            break;
        start = lf + 1;
    }
    return Result::Printed;
}

void HostPrintJob::End()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
    m_failed = false;
}
