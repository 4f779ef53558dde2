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
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// The shared printer, created from the printer service on first use.
QPrinter &SharedPrinter();
// The same printer, kept alive for a print that outlasts the program's hold on it.
std::shared_ptr<QPrinter> SharedPrinterHandle();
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
// page, and ends the document. A line wider than the page goes on in the lines below it. before
// runs once the font is resolved and before the first line (the status window shows the device and
// font then); handingOver runs once every line is drawn, before the document is ended and so handed
// to the print service.
PrintOutcome PrintReportLines(QPrinter &printer, const QStringList &lines, const QString &fontName,
                              double fontSize, const std::function<void(const PrintOutcome &)> &before = {},
                              const std::function<void()> &handingOver = {});

// How long the print service may take to accept a finished document before the user is told that
// it does not answer (as long as the fax path waits for its server's reply).
constexpr int kPrintServiceAnswerMs = 30000;

// A report print on a thread of its own while the GUI thread's event loop goes on: a print service
// that does not answer (libcups waits minutes for it) freezes nothing, and the caller returns at
// once. One report print at a time: while one runs, nothing else may use its printer (the shared
// printer included), and StartReportPrint refuses another (false, nothing done). The functions
// run on the GUI thread: before once the font is resolved; noAnswer once the service has not taken
// the finished document within kPrintServiceAnswerMs (the print goes on); done with the outcome
// once the print has ended, after which ReportPrintRunning() is false. Once the program's end has
// begun none of them runs: the print finishes on its own, the printer kept alive by its handle.
bool StartReportPrint(std::shared_ptr<QPrinter> printer, const QStringList &lines, const QString &fontName,
                      double fontSize, std::function<void(const PrintOutcome &)> before,
                      std::function<void()> noAnswer, std::function<void(const PrintOutcome &)> done);
bool ReportPrintRunning();
// What the user is told when a print or Printer Setup meets a report print under way.
QString ReportPrintBusyText();

// The font size as the status window writes it: the single-precision value as its shortest
// decimal text, no trailing zeros ("10", "10.5").
QString PrintFontSizeText(double size);
