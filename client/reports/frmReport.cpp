// The report viewer: the captured report in a document window, to print, fax or export.
#include "frmReport.h"

#include "ExportReport.h"
#include "HostStates.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "ReportLines.h"
#include "ReportPrinting.h"
#include "UiServices.h"
#include "VT.h"
#include "frmExpParm.h"
#include "frmPrintStatus.h"
#include "frmTelnet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QListView>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReport, "veltrane.reports.viewer")

frmReport *frmReport::s_instance = nullptr;

// The viewer is built on first use; its constructor puts it into the main window's document area,
// so the main window must exist by then.
frmReport &frmReport::instance()
{
    if (!s_instance)
        s_instance = new frmReport;
    return *s_instance;
}

// Unlike instance(), this never creates the viewer.
bool frmReport::isLoaded() { return s_instance != nullptr; }

frmReport::frmReport()
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(tr("Report"));

    // The viewer owns the line model; the list only displays it.
    m_lines = new ReportLines(this);
    txtReport = new QListView(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setModel(m_lines);
    // Every line is one row of the same height: the view then lays out a million lines at once.
    txtReport->setUniformItemSizes(true);
    txtReport->setLayoutMode(QListView::Batched);
    txtReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtReport->setSelectionMode(QAbstractItemView::SingleSelection);
    txtReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtReport->setTextElideMode(Qt::ElideNone);
    txtReport->setWordWrap(false);
    // Focus given to the viewer goes on to the list, so the keys scroll the report.
    setFocusProxy(txtReport);

    // The list fills the window whatever its size.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtReport);

    buildMenus();

    MainFrame &main = MainFrame::instance();
    // The viewer lives in a document sub-window that deletes itself when closed, and this widget
    // goes with it.
    m_subWindow = main.mdiArea->addSubWindow(this);
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, true);
    m_subWindow->setWindowIcon(QApplication::windowIcon());
    // load() runs after buildMenus, because it shows or hides the Print action.
    load();
}

frmReport::~frmReport()
{
    // The pointer is cleared only if it still points here, so a newer viewer created after this
    // one closed is not forgotten.
    if (s_instance == this)
        s_instance = nullptr;
}

void frmReport::buildMenus()
{
    // Every menu entry gets an object name and sends triggered to the given slot, with this viewer
    // as the context.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuFile = new QMenu(tr("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFilePrint = item(mnuFile, "mnuFilePrint", tr("&Print"), [this] { PrintReport(); });
    mnuFileExport = item(mnuFile, "mnuFileExport", tr("&Export"), [] { ExportReport(QString()); });
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    mnuFileExit = item(mnuFile, "mnuFileExit", tr("E&xit"), [this] { CloseWindow(); });

    mnuSendFax = new QAction(tr("&Send Fax"), this);
    mnuSendFax->setObjectName(QStringLiteral("mnuSendFax"));
    connect(mnuSendFax, &QAction::triggered, this, [] { RunDocumentOp(documentWindows().ShowFax, "Send Fax"); });

    mnuOpt = new QMenu(tr("&Options"), this);
    mnuOpt->setObjectName(QStringLiteral("mnuOpt"));
    mnuOptExp = item(mnuOpt, "mnuOptExp", tr("&Export Parameters"), [] { frmExpParm::ShowModal(); });
    mnuOptFax = item(mnuOpt, "mnuOptFax", tr("&Fax Settings"),
                     [] { RunDocumentOp(documentWindows().ShowFaxSettings, "Fax Settings"); });
}

void frmReport::load()
{
    // The terminal's font, so that the report's columns line up as they did on the screen.
    if (frmTelnet::isLoaded()) {
        const VTFont f = frmTelnet::instance().VT2201->Font();
        QFont font(f.Name);
        font.setStyleHint(QFont::TypeWriter);
        // A font size of zero or less falls back to 10 points.
        font.setPointSizeF(f.Size > 0 ? f.Size : 10);
        font.setBold(f.Bold);
        txtReport->setFont(font);
    } else {
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
        txtReport->setFont(font);
    }

    // Centred in the main window's document area.
    const QSize area = MainFrame::instance().mdiArea->viewport()->size();
    // The window takes four fifths of the area, at least 320 by 200: an area of 1000 by 600 gives
    // 800 by 480 at (100, 60), while an area of 300 by 150 gives 320 by 200 at (0, 0).
    const QSize size(qMax(320, area.width() * 4 / 5), qMax(200, area.height() * 4 / 5));
    m_subWindow->resize(size);
    m_subWindow->move(qMax(0, (area.width() - size.width()) / 2), qMax(0, (area.height() - size.height()) / 2));

    const QString caption = tr("Report - ") + QDir::toNativeSeparators(gReportFile);
    setWindowTitle(caption);
    m_subWindow->setWindowTitle(caption);

    // Print is shown and usable only when gAllowPrint is exactly 1.
    const bool allowPrint = gAllowPrint == 1;
    mnuFilePrint->setVisible(allowPrint);
    mnuFilePrint->setEnabled(allowPrint);
}

QList<QAction *> frmReport::MenuBarActions() const
{
    // These three actions are what the viewer offers for the main window's menu bar.
    return {mnuFile->menuAction(), mnuSendFax, mnuOpt->menuAction()};
}

void frmReport::ShowModeless()
{
    m_subWindow->show();
    show();
    // The sub-window is made active before the menu bar is rebuilt, so that UpdateMenuBar runs
    // while the viewer is the active document.
    MainFrame::instance().mdiArea->setActiveSubWindow(m_subWindow);
    MainFrame::instance().UpdateMenuBar();
}

// Closing through the frame sends closeEvent here and then deletes the frame and this widget; a
// viewer without a frame closes by itself.
void frmReport::CloseWindow()
{
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
}

void frmReport::ClearLines() { m_lines->Clear(); }

void frmReport::AddLine(const QString &line) { m_lines->Append(line); }

void frmReport::FlushLines() { m_lines->Flush(); }

void frmReport::closeEvent(QCloseEvent *event)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(tr("Clearing report screen..."));
    if (m_subWindow)
        m_subWindow->setWindowTitle(windowTitle());
    // Clearing a large report can take time, so the title and the wait cursor show it is under
    // way.
    m_lines->Clear();
    QApplication::restoreOverrideCursor();
    // A capture that started while the viewer was open keeps the terminal locked until it ends.
    if (gRequestState != hoststate::Capture && frmTelnet::isLoaded())
        frmTelnet::instance().SetCaptureLock(false);
    // The pointer is cleared already at close, so an instance() call before deletion builds a new
    // viewer instead of returning this closing one.
    if (s_instance == this)
        s_instance = nullptr;
    event->accept();
    // The window goes with its frame (deleted from the event loop, never inside its own event).
    if (!m_subWindow)
        deleteLater();
    if (MainFrame::exists())
        QMetaObject::invokeMethod(&MainFrame::instance(), &MainFrame::UpdateMenuBar, Qt::QueuedConnection);
}

void frmReport::PrintReport()
{
    // One report print at a time: the one under way still uses the printer.
    if (ReportPrintRunning()) {
        services::MsgBox(ReportPrintBusyText());
        return;
    }
    const std::shared_ptr<QPrinter> printer = SharedPrinterHandle();
    if (!printerDialogs().exec(*printer, PrinterDialogs::Form::Print, this) || ReportPrintRunning())
        return;

    // The status window says where the report goes; the print runs on while the user works on or
    // closes it (and the viewer), and a failure is reported when the print has ended.
    QWidget *owner = MainFrame::exists() ? static_cast<QWidget *>(&MainFrame::instance()) : this;
    // The status window deletes itself when it closes; QPointer turns to null then, so every
    // callback checks it before use.
    const QPointer<frmPrintStatus> status = new frmPrintStatus(owner);
    status->setAttribute(Qt::WA_DeleteOnClose, true);
    status->ShowNow();
    status->SetPrinterText(PrinterDeviceName(*printer));

    // The device and font text from the first callback is kept here, so the no-answer callback can
    // append its message to it.
    auto shown = std::make_shared<QString>();
    // The first callback reports the device and font in use, the second one that the print service
    // does not answer, and the last one the outcome at the end.
    StartReportPrint(
        printer, m_lines->Lines(), gPrintFontName, gPrintFontSize,
        [status, shown](const PrintOutcome &o) {
            *shown = o.device + QLatin1Char('\n') + tr("Font Name: ") + o.fontName + QLatin1Char('\n') +
                     tr("Font Size: ") + PrintFontSizeText(o.fontSize);
            if (status)
                status->SetPrinterText(*shown);
        },
        [status, shown] {
            if (status)
                status->SetPrinterText(*shown + QStringLiteral("\n\n") +
                                       tr("The print service does not answer: the report has not been printed "
                                          "yet. You can close this window and go on working; you will be told "
                                          "if the report cannot be printed."));
        },
        [status](const PrintOutcome &outcome) {
            if (status)
                status->close();
            // A failed print is reported even after the user has closed the status window or the
            // viewer.
            if (!outcome.ok) {
                qCWarning(lcReport) << "print failed:" << outcome.error;
                services::MsgBox(tr("The report was not printed.\n%1").arg(outcome.error), services::MsgButtons::Ok,
                                 services::MsgIcon::Warning);
            }
        });
}
