#pragma once
// The report windows installed as the program installs them, over the terminal window with a
// fake connection (TerminalFixture): host messages arrive through the real channel. Printers are
// PDF files in a temporary folder and the printer dialog is answered by the test.

#include "ExportLines.h"
#include "Printing.h"
#include "ProgramDirectory.h"
#include "ReportPrinting.h"
#include "ReportWindows.h"
#include "TerminalFixture.h"
#include "TestSupport.h"
#include "frmReport.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

class AnsweredPrinterDialogs : public PrinterDialogs
{
public:
    std::deque<bool> answers; // empty: accepted
    std::vector<Form> shown;
    bool exec(QPrinter &, Form form, QWidget *) override
    {
        shown.push_back(form);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ReportFixture : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        InstallReportWindows();
        services::setPrinters(&pdf);
        setPrinterDialogs(&dialogs);
        QDir().mkpath(ProgramDirectory());
        gReportFile = ProgramDirectory() + QStringLiteral("/TEMPRPT.TXT");
        QFile::remove(gReportFile);
        gSettingsFile = ProgramDirectory() + QStringLiteral("/reports.inf");
        QFile::remove(gSettingsFile);
        gAllowPrint = 1;
        gPrintFontName = QStringLiteral("DejaVu Sans Mono");
        gPrintFontSize = 10.5;
        gExportType = 3;
        gMagic = QString(QChar(127));
    }
    void TearDown() override
    {
        if (frmReport::isLoaded())
            frmReport::instance().CloseWindow();
        settle();
        ReleaseSharedPrinter();
        setPrinterDialogs(nullptr);
        services::setPrinters(nullptr);
        TerminalFixture::TearDown();
    }

    // One framed host message, as the host writes it.
    static QString frame(const QStringList &fields) { return QChar(127) + fields.join(gFS) + QChar(127); }

    // An export line as the editor makes it.
    static QString line(const char *description, const char *command, bool isDefault = false)
    {
        return MakeExportLine(QLatin1String(description), QLatin1String(command), isDefault);
    }

    QTemporaryDir work;
    services::PdfPrinters pdf{work.path()};
    AnsweredPrinterDialogs dialogs;
};
