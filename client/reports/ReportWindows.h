#pragma once
// The report family of the host's window operations (the viewer and the export) and the
// document-window operations this library serves: Printer Setup and the export parameters.

#include "HostWindows.h"

class ReportWindows : public HostWindows
{
public:
    void ExportReport(const QString &command) override;
    bool ShowReportViewer() override;
    void ClearReportLines() override;
    bool AddReportLine(const QString &line) override;
    void SetBusyCursor(bool busy) override;

private:
    bool m_busy = false; // the hourglass is ours to take back
};

// Installs the report family and ShowPrinterSetup, ShowExportParameters in documentWindows().
void InstallReportWindows();

// The printer dialog on the shared printer, in its setup form; what the user chooses is what the
// next print uses. Cancel changes nothing.
void ShowPrinterSetup();
