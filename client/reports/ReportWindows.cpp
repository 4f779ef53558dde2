// The report windows installed for the host message dispatcher and the document windows.
#include "ReportWindows.h"

#include "DocumentWindows.h"
#include "ExportReport.h"
#include "MainFrame.h"
#include "ReportPrinting.h"
#include "frmExpParm.h"
#include "frmReport.h"
#include "UiServices.h"

#include <QApplication>

void ReportWindows::ExportReport(const QString &command) { ::ExportReport(command); }

bool ReportWindows::ShowReportViewer()
{
    frmReport::instance().ShowModeless();
    return true;
}

void ReportWindows::ClearReportLines() { frmReport::instance().ClearLines(); }

bool ReportWindows::AddReportLine(const QString &line)
{
    frmReport::instance().AddLine(line);
    return true;
}

// Qt stacks override cursors, so m_busy makes repeated busy calls push the wait cursor once and
// lets a single restore take it back. Ending busy also flushes the viewer's batched lines, but
// only when the viewer already exists, so that the finished report shows in full without creating
// a viewer just for that.
void ReportWindows::SetBusyCursor(bool busy)
{
    if (busy) {
        if (!m_busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
        return;
    }
    if (frmReport::isLoaded())
        frmReport::instance().FlushLines();
    if (m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = false;
}

void ShowPrinterSetup()
{
    // The report print under way still uses the printer that the dialog would change.
    if (ReportPrintRunning()) {
        services::MsgBox(ReportPrintBusyText());
        return;
    }
    // With no main window the dialog opens without a parent.
    QWidget *parent = MainFrame::exists() ? &MainFrame::instance() : nullptr;
    printerDialogs().exec(SharedPrinter(), PrinterDialogs::Form::Setup, parent);
}

void InstallReportWindows()
{
    // Static, so the pointer handed to documentWindows() stays valid for the whole run of the
    // program.
    static ReportWindows windows;
    DocumentWindowOps &ops = documentWindows();
    ops.ReportWindows = &windows;
    ops.ShowPrinterSetup = [] { ::ShowPrinterSetup(); };
    ops.ShowExportParameters = [] { frmExpParm::ShowModal(); };
}
