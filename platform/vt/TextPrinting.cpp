/*
 * Prints text with one painter on the default printer. CR is removed, form feeds split the text
 * into pages, LF splits pages into lines, and each page's lines are drawn linesPerPage at a time,
 * with a new sheet started before every sheet except the first.
 */
#include "TextPrinting.h"

#include "Printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace vtprint {

bool printText(const QString &text, const QFont &font, const QString &jobName, QString *error)
{
    QString why;
    std::unique_ptr<QPrinter> printer = services::printers().defaultPrinter(&why);
    if (!printer) {
        if (error)
            *error = why;
        return false;
    }
    printer->setDocName(jobName);
    QPainter p;
    if (!p.begin(printer.get())) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // The font is resolved against the printer, so its point size prints at that size on the
    // printer's resolution.
    const QFont f(font, printer.get());
    p.setFont(f);
    const QFontMetrics fm(f, printer.get());
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int lineHeight = std::max(1, fm.lineSpacing());
    // Lines per sheet are the paint height divided by the line spacing, each at least 1; a
    // 6000-pixel paint height with 100-pixel spacing gives 60.
    const int linesPerPage = std::max(1, page.height() / lineHeight);
    QString body = text;
    body.remove(QLatin1Char('\r'));
    const QStringList pages = body.split(QLatin1Char('\f'));
    bool first = true;
    for (const QString &pageText : pages) {
        QStringList lines = pageText.split(QLatin1Char('\n'));
        // A trailing LF would add an empty last line, and so possibly an extra sheet; it is
        // dropped.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // The extra test lets an empty page, such as two form feeds in a row, still take one blank
        // sheet; the break at the end of the loop stops it after that one pass.
        for (int start = 0; start < lines.size() || (start == 0 && lines.isEmpty()); start += linesPerPage) {
            if (!first)
                printer->newPage();
            first = false;
            for (int i = 0; i < linesPerPage && start + i < lines.size(); ++i)
                p.drawText(0, i * lineHeight + fm.ascent(), lines.at(start + i));
            if (lines.isEmpty())
                break;
        }
    }
    p.end();
    return true;
}

} // namespace vtprint
