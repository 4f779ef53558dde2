// The program's printer, shared by the report print and Printer Setup.
#include "ReportPrinting.h"

#include "Printing.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <charconv>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The print service's answer to the last request this thread made of it, when that was a
// refusal: its reason, as the service words it. Qt submits a document to CUPS when the painter
// ends and drops the answer, which libcups keeps per thread. libcups is asked only when it is
// already loaded (Qt's CUPS printing loaded it); without it, nothing was submitted through it.
std::optional<QString> PrintServiceRefusal()
{
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    void *const cups = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return std::nullopt;
    std::optional<QString> refusal;
    const auto lastError = reinterpret_cast<LastError>(::dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(::dlsym(cups, "cupsLastErrorString"));
    // IPP status codes: below 0x0400 success or redirection, from 0x0400 on errors.
    constexpr int kFirstIppError = 0x0400;
    if (lastError && lastErrorString && lastError() >= kFirstIppError) {
        const char *text = lastErrorString();
        refusal = text && *text ? QString::fromLocal8Bit(text) : QObject::tr("error %1").arg(lastError());
    }
    ::dlclose(cups);
    return refusal;
}

// The line in pieces that each fit width; a line that fits is one piece.
QStringList WrapToWidth(const QString &line, const QFontMetrics &metrics, int width)
{
    if (line.isEmpty() || metrics.horizontalAdvance(line) <= width)
        return {line};
    QStringList pieces;
    qsizetype from = 0;
    while (from < line.size()) {
        // The longest piece that fits, at least one character so that a narrow page still ends.
        qsizetype lo = 1, hi = line.size() - from;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (metrics.horizontalAdvance(line.mid(from, mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        pieces << line.mid(from, lo);
        from += lo;
    }
    return pieces;
}

std::shared_ptr<QPrinter> &printerSlot()
{
    static std::shared_ptr<QPrinter> printer;
    return printer;
}

class QtPrinterDialogs : public PrinterDialogs
{
public:
    bool exec(QPrinter &printer, Form form, QWidget *parent) override
    {
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        const QString file = printer.outputFileName();
        QPrintDialog dialog(&printer, parent);
        // Building the dialog puts the printer on a queue of the print service (the default one
        // when none was chosen); a printer that writes a file gets its file back, so that the
        // dialog offers the choice the user made last, "Print to File (PDF)" included.
        if (toFile && printer.outputFormat() != QPrinter::PdfFormat) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        }
        if (form == Form::Setup) {
            // Choosing the printer and its settings only: nothing prints from here.
            dialog.setWindowTitle(QObject::tr("Printer Setup"));
            dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
            for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
                if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                    ok->setText(QObject::tr("OK"));
        } else {
            dialog.setWindowTitle(QObject::tr("Print"));
            dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        }
        return dialog.exec() == QDialog::Accepted;
    }
};

QtPrinterDialogs g_qtDialogs;
PrinterDialogs *g_dialogs = nullptr;

} // namespace

QPrinter &SharedPrinter()
{
    return *SharedPrinterHandle();
}

std::shared_ptr<QPrinter> SharedPrinterHandle()
{
    std::shared_ptr<QPrinter> &slot = printerSlot();
    if (!slot) {
        QString why;
        slot = services::printers().defaultPrinter(&why);
        // No printer installed: an empty one, on which the dialog can still choose a file.
        if (!slot)
            slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printer's system resources go with the application, before static destruction.
        static bool registered = false;
        if (!registered) {
            registered = true;
            qAddPostRoutine(ReleaseSharedPrinter);
        }
    }
    return slot;
}

void ReleaseSharedPrinter()
{
    printerSlot().reset();
}

PrinterDialogs &printerDialogs()
{
    return g_dialogs ? *g_dialogs : g_qtDialogs;
}
void setPrinterDialogs(PrinterDialogs *impl)
{
    g_dialogs = impl;
}

QString PrinterDeviceName(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

QString PrintFontSizeText(double size)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, float(size));
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

PrintOutcome PrintReportLines(QPrinter &printer, const QStringList &lines, const QString &fontName,
                              double fontSize, const std::function<void(const PrintOutcome &)> &before,
                              const std::function<void()> &handingOver)
{
    PrintOutcome out;
    out.device = PrinterDeviceName(printer);
    const bool noDevice = printer.outputFormat() == QPrinter::NativeFormat
                              ? printer.printerName().isEmpty()
                              : printer.outputFileName().isEmpty();
    if (noDevice) {
        out.error = QObject::tr("No printer is installed.");
        return out;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        out.error = QObject::tr("The printer %1 could not start the document.").arg(out.device);
        return out;
    }
    QFont font(fontName);
    font.setStyleHint(QFont::TypeWriter);
    if (fontSize > 0)
        font.setPointSizeF(double(float(fontSize)));
    painter.setFont(font);
    const QFontInfo info = painter.fontInfo();
    out.fontName = info.family();
    out.fontSize = info.pointSizeF();
    if (before)
        before(out);

    const QFontMetrics metrics(painter.font(), &printer);
    const int lineHeight = qMax(1, metrics.lineSpacing());
    const int ascent = metrics.ascent();
    const QRect paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
    const int pageHeight = paintRect.height();
    const int pageWidth = paintRect.width();
    int y = 0;
    bool pageFull = false;
    for (const QString &line : lines) {
        // A line wider than the page goes on in the next line, as the fax path does: every
        // character reaches the paper.
        for (const QString &piece : WrapToWidth(line, metrics, pageWidth)) {
            if (y > 0 && y + lineHeight > pageHeight) {
                if (!printer.newPage()) {
                    pageFull = true;
                    break;
                }
                y = 0;
            }
            if (!piece.isEmpty())
                painter.drawText(0, y + ascent, piece);
            y += lineHeight;
        }
        if (pageFull)
            break;
    }
    if (handingOver)
        handingOver();
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) {
        out.error = QObject::tr("The document could not be sent to the printer %1.").arg(out.device);
        return out;
    }
    // Ending the document hands it to the print service, which may refuse it (a queue that
    // accepts no jobs); Qt does not tell, the service's own answer does.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (const std::optional<QString> refusal = PrintServiceRefusal()) {
            out.error = QObject::tr("The printer %1 refused the report: %2").arg(out.device, *refusal);
            return out;
        }
    }
    out.ok = true;
    return out;
}

namespace {

// The report print under way, as the GUI thread sees it.
struct ReportPrintJob
{
    // The print thread reaches the GUI thread only through relay, and only while it exists.
    std::mutex mutex;
    QObject *relay = nullptr;
    QTimer *answerWait = nullptr;
};

std::shared_ptr<ReportPrintJob> &runningPrint()
{
    static std::shared_ptr<ReportPrintJob> job;
    return job;
}

} // namespace

bool ReportPrintRunning()
{
    return runningPrint() != nullptr;
}

QString ReportPrintBusyText()
{
    return QObject::tr("A report is still being handed to the printer. Try again once it has been printed.");
}

bool StartReportPrint(std::shared_ptr<QPrinter> printer, const QStringList &lines, const QString &fontName,
                      double fontSize, std::function<void(const PrintOutcome &)> before,
                      std::function<void()> noAnswer, std::function<void(const PrintOutcome &)> done)
{
    if (ReportPrintRunning() || !QCoreApplication::instance())
        return false;
    auto job = std::make_shared<ReportPrintJob>();
    // The relay goes with the application: a print that outlasts it reports to no one.
    auto *relay = new QObject(QCoreApplication::instance());
    job->relay = relay;
    QObject::connect(relay, &QObject::destroyed, [job] {
        const std::lock_guard<std::mutex> lock(job->mutex);
        job->relay = nullptr;
    });
    job->answerWait = new QTimer(relay);
    job->answerWait->setSingleShot(true);
    job->answerWait->setInterval(kPrintServiceAnswerMs);
    QObject::connect(job->answerWait, &QTimer::timeout, relay, [noAnswer = std::move(noAnswer)] {
        if (noAnswer)
            noAnswer();
    });
    runningPrint() = job;

    auto post = [job](std::function<void()> call) {
        const std::lock_guard<std::mutex> lock(job->mutex);
        if (job->relay)
            QMetaObject::invokeMethod(job->relay, std::move(call), Qt::QueuedConnection);
    };
    std::thread([=, before = std::move(before), done = std::move(done)] {
        const PrintOutcome outcome = PrintReportLines(
            *printer, lines, fontName, fontSize,
            [&](const PrintOutcome &resolved) {
                post([before, resolved] {
                    if (before)
                        before(resolved);
                });
            },
            [&] { post([job] { job->answerWait->start(); }); });
        post([job, done, outcome] {
            // The print has ended: the printer is free again before the caller hears of it.
            job->answerWait->stop();
            if (runningPrint() == job)
                runningPrint().reset();
            QObject *relay = job->relay;
            if (done)
                done(outcome);
            relay->deleteLater();
        });
    }).detach();
    return true;
}
