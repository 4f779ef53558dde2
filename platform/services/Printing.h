#pragma once
// The printer seam: the program prints on the system's default printer; tests install a
// provider that hands out PDF printers and keeps the file names.

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace services {

class PrinterProvider
{
public:
    virtual ~PrinterProvider() = default;
    // A printer ready for QPainter::begin, or nullptr with *error set (no printer installed).
    virtual std::unique_ptr<QPrinter> defaultPrinter(QString *error) = 0;
};

PrinterProvider &printers();
// Installs impl (not owned); nullptr puts the system's printers back.
void setPrinters(PrinterProvider *impl);

// For tests: every printer it hands out writes the next file dir/print-N.pdf.
class PdfPrinters : public PrinterProvider
{
public:
    explicit PdfPrinters(QString dir) : m_dir(std::move(dir)) {}
    std::unique_ptr<QPrinter> defaultPrinter(QString *error) override;
    QStringList files; // in the order handed out
    bool failNext = false; // the next request fails as "no printer"
private:
    QString m_dir;
};

} // namespace services
