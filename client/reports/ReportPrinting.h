#pragma once
// The program's printer: one QPrinter shared by the report print and Printer Setup, so that the
// printer and settings chosen in either are what the next print uses. It starts as the system's
// default printer (services::printers()).
//
// The printer dialog is a seam (PrinterDialogs) so that tests can answer it; the program shows
// Qt's dialog.

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// The shared printer, created from the printer service on first use.
QPrinter &SharedPrinter();
// Forgets the shared printer; the next use asks the printer service again (a changed printer
// service, the program's end).
void ReleaseSharedPrinter();

class PrinterDialogs
{
public:
    virtual ~PrinterDialogs() = default;
    enum class Form { Print, Setup };
    // Shows the printer dialog on printer; false when the user cancelled it.
    virtual bool exec(QPrinter &printer, Form form, QWidget *parent) = 0;
};

PrinterDialogs &printerDialogs();
// Installs impl (not owned); nullptr puts Qt's dialog back.
void setPrinterDialogs(PrinterDialogs *impl);

// What a print used and how it went.
struct PrintOutcome
{
    bool ok = false;
    QString error;      // why it failed, for the user
    QString device;     // the printer's name (the output file for a print to PDF)
    QString fontName;   // as the printer resolved it
    double fontSize = 0; // as the printer resolved it, in points
};

// The device name that the status window shows for printer.
QString PrinterDeviceName(const QPrinter &printer);

// Prints lines on printer in the font fontName at fontSize points, one line per item, page after
// page, and ends the document. A line wider than the page goes on in the lines below it. before runs once the font is resolved and before the first line
// (the status window shows the device and font then).
PrintOutcome PrintReportLines(QPrinter &printer, const QStringList &lines, const QString &fontName,
                              double fontSize, const std::function<void(const PrintOutcome &)> &before = {});

// The font size as the status window writes it: the single-precision value as its shortest
// decimal text, no trailing zeros ("10", "10.5").
QString PrintFontSizeText(double size);
