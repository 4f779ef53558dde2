/*
 * Supplies printers through a replaceable provider: printers() returns the installed one or, when
 * none is installed, one static provider for the system's default printer. The PDF provider for
 * tests builds printers that write numbered files and records their names.
 */
#include "Printing.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace services {

namespace {

class SystemPrinters : public PrinterProvider
{
public:
    std::unique_ptr<QPrinter> defaultPrinter(QString *error) override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("No printer is installed.");
            return nullptr;
        }
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

SystemPrinters &systemPrinters()
{
    static SystemPrinters instance;
    return instance;
}

PrinterProvider *g_current = nullptr;

} // namespace

PrinterProvider &printers() { return g_current ? *g_current : systemPrinters(); }
void setPrinters(PrinterProvider *impl) { g_current = impl; }

std::unique_ptr<QPrinter> PdfPrinters::defaultPrinter(QString *error)
{
    if (failNext) {
        failNext = false;
        if (error)
            *error = QStringLiteral("No printer is installed.");
        return nullptr;
    }
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    // The number is one more than the files handed out so far, so the first is print-1.pdf; a
    // failed request takes no number.
    const QString file = m_dir + QStringLiteral("/print-%1.pdf").arg(files.size() + 1);
    p->setOutputFileName(file);
    files << file;
    return p;
}

} // namespace services
