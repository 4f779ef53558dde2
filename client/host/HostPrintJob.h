#pragma once
// Printing of host output between "~STARTPRINT~" and "~STOPPRINT~": every chunk of terminal text
// becomes print lines of one job on the default printer (services::printers()); the job is
// begun by its first line and handed to the printer by End().

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

class HostPrintJob
{
public:
    enum class Result {
        Printed,
        NoPrinter,   // this line found no printer; error text set (say so once)
        Unavailable, // the job already found no printer; nothing printed, nothing to say
    };

    HostPrintJob();
    ~HostPrintJob(); // ends an open job, so that nothing printed is lost
    HostPrintJob(const HostPrintJob &) = delete;
    HostPrintJob &operator=(const HostPrintJob &) = delete;

    // Prints text as it stands: each line feed starts a new line (carriage returns are dropped),
    // and the text ends its own line.
    Result PrintLine(const QString &text, QString *error);

    // Ends the current job (the printer then prints it) and forgets a missing printer, so that
    // the next job tries again. Nothing happens when no job is open.
    void End();

    bool IsOpen() const { return m_painter != nullptr; }

private:
    bool begin(QString *error);
    void newLine();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;
    int m_y = 0;
    int m_lineHeight = 0;
    int m_ascent = 0;
};
