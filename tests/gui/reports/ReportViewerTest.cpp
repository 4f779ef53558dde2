// The report viewer as the host opens it: a capture that ends in the viewer, its menus, its
// print into a PDF, and its close that gives the terminal back.
#include "RealCups.h"
#include "ReportFixture.h"
#include "ReportLines.h"
#include "VT.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QListView>
#include <QMdiArea>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

// File > Print; the print goes on after the dialog, on a thread of its own, until it ends.
bool PrintAndWait(QAction *print)
{
    // Triggering the action returns while the print may still run on its own thread. The wait
    // polls ReportPrintRunning for up to 60000 ms and returns false if that time runs out.
    print->trigger();
    return testsupport::waitUntil([] { return !ReportPrintRunning(); }, 60000);
}

// The captions of the main window's menu bar, left to right.
QStringList barTexts()
{
    QStringList out;
    for (QAction *a : mdiMain::instance().menuBar()->actions())
        out << a->text();
    return out;
}

// Locked means the terminal window, the button panel and the bookmarks menu are all disabled.
bool terminalLocked()
{
    frmTelnet &t = frmTelnet::instance();
    return !t.isEnabled() && !mdiMain::instance().pnlButtons->isEnabled() && !t.mnuBookMarks->isEnabled();
}

// Released means all three are enabled again.
bool terminalReleased()
{
    frmTelnet &t = frmTelnet::instance();
    return t.isEnabled() && mdiMain::instance().pnlButtons->isEnabled() && t.mnuBookMarks->isEnabled();
}

} // namespace

TEST_F(ReportFixture, CaptureEndsInTheViewerWhichReleasesTheTerminalWhenClosed)
{
    openConnected();
    // The fourth field of the capture frame ("Ann") is checked later as gCaptureInfo[0].
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-ON~"), QString(), QString(), QStringLiteral("Ann")}));
    settle();
    // The body arrives in two sends; the empty line between them and the markup text must reach
    // the viewer unchanged.
    telnet->hostSends(QStringLiteral("SALES REPORT\r\n  1  caf\xe9 <b>bold</b>\r\n"));
    settle();
    telnet->hostSends(QStringLiteral("\r\nTOTAL 1\r\n"));
    settle();
    // The terminal stays locked while the capture is still running.
    EXPECT_TRUE(terminalLocked());
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-OFF~")}));
    settle();

    ASSERT_TRUE(frmReport::isLoaded());
    frmReport &viewer = frmReport::instance();
    // Four lines: the blank line is kept and the markup is kept as plain text.
    EXPECT_EQ(viewer.Lines().Lines(), (QStringList{QStringLiteral("SALES REPORT"), QStringLiteral("  1  caf\xe9 <b>bold</b>"),
                                                   QString(), QStringLiteral("TOTAL 1")}));
    EXPECT_EQ(viewer.txtReport->model()->rowCount(), 4);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Report - ") + QDir::toNativeSeparators(gReportFile));
    EXPECT_EQ(barTexts(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Send Fax"), QStringLiteral("&Options")}));
    EXPECT_EQ(viewer.txtReport->font().family(), frmTelnet::instance().VT2201->Font().Name);
    EXPECT_TRUE(terminalLocked()) << "the viewer keeps the terminal locked while it is open";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass ends with the fill";
    EXPECT_EQ(gCaptureInfo[0], "Ann") << "the fax data of the capture stays available";

    // A second report while the viewer is open refills the same window.
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-ON~"), QString(), QString(), QString()}));
    settle();
    telnet->hostSends(QStringLiteral("NEW\r\n"));
    settle();
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-OFF~")}));
    settle();
    ASSERT_TRUE(frmReport::isLoaded());
    EXPECT_EQ(&frmReport::instance(), &viewer);
    EXPECT_EQ(viewer.Lines().Lines(), QStringList{QStringLiteral("NEW")});

    // Closing the viewer releases the terminal and takes its menus off the main bar.
    viewer.mnuFileExit->trigger();
    settle();
    EXPECT_FALSE(frmReport::isLoaded());
    EXPECT_TRUE(terminalReleased());
    EXPECT_FALSE(barTexts().contains(QStringLiteral("&Send Fax")));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ReportFixture, ClosingTheViewerDuringANewCaptureKeepsTheTerminalLocked)
{
    openConnected();
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-ON~"), QString(), QString(), QString()}));
    settle();
    telnet->hostSends(QStringLiteral("A\r\n"));
    settle();
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-OFF~")}));
    settle();
    ASSERT_TRUE(frmReport::isLoaded());
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-ON~"), QString(), QString(), QString()}));
    settle();
    // The viewer is closed while the second capture is still running.
    frmReport::instance().CloseWindow();
    settle();
    EXPECT_FALSE(frmReport::isLoaded());
    EXPECT_TRUE(terminalLocked()) << "the running capture holds the lock";
    telnet->hostSends(frame({QStringLiteral("~CAPTURE-OFF~")}));
    settle();
    // A capture with no body still opens the viewer, with an empty list of lines.
    ASSERT_TRUE(frmReport::isLoaded()) << "the empty report still opens the viewer";
    EXPECT_TRUE(frmReport::instance().Lines().Lines().isEmpty());
    frmReport::instance().CloseWindow();
    settle();
    EXPECT_TRUE(terminalReleased());
}

TEST_F(ReportFixture, PrintItemFollowsAllowPrint)
{
    openTerminal();
    struct Row {
        int allowPrint;
        bool print;
    } rows[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Row &r : rows) {
        gAllowPrint = r.allowPrint;
        documentWindows().ReportWindows->ShowReportViewer();
        frmReport &viewer = frmReport::instance();
        EXPECT_EQ(viewer.mnuFilePrint->isVisible(), r.print) << r.allowPrint;
        EXPECT_EQ(viewer.mnuFilePrint->isEnabled(), r.print) << r.allowPrint;
        // The other five items stay visible and enabled for every value.
        for (QAction *a : {viewer.mnuFileExport, viewer.mnuFileExit, viewer.mnuSendFax, viewer.mnuOptExp, viewer.mnuOptFax})
            EXPECT_TRUE(a->isVisible() && a->isEnabled()) << r.allowPrint << a->objectName().toStdString();
        viewer.CloseWindow();
        settle();
    }
}

TEST_F(ReportFixture, PrintsEveryLineInTheConfiguredFontPageAfterPage)
{
    openTerminal();
    HostWindows &reports = *documentWindows().ReportWindows;
    reports.ShowReportViewer();
    reports.ClearReportLines();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("LINE %1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? QStringLiteral("ODD") : QStringLiteral("EVEN"));
    for (const QString &l : lines)
        reports.AddReportLine(l);
    // The lines are added directly, so the busy cursor is turned off here.
    reports.SetBusyCursor(false);

    ASSERT_TRUE(PrintAndWait(frmReport::instance().mnuFilePrint));
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_EQ(dialogs.shown, std::vector<PrinterDialogs::Form>{PrinterDialogs::Form::Print});
    const QString text = testsupport::PdfText(pdf.files[0]);
    qsizetype from = 0;
    // Each search starts after the previous match, so the loop checks the order of the lines as
    // well as their presence.
    for (const QString &l : lines) {
        const qsizetype at = text.indexOf(l, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << l.toStdString();
        from = at + l.size();
    }
    // At least two form feeds are expected, so the 150 lines must span more than one page.
    EXPECT_GE(text.count(QLatin1Char('\f')), 2) << "150 lines take more than one page";
    const QStringList fonts = testsupport::PdfFonts(pdf.files[0]);
    EXPECT_TRUE(fonts.join(QLatin1Char(' ')).contains(QStringLiteral("DejaVuSansMono"))) << fonts.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ReportFixture, LinesWiderThanThePagePrintEveryCharacter)
{
    openTerminal();
    HostWindows &reports = *documentWindows().ReportWindows;
    reports.ShowReportViewer();
    reports.ClearReportLines();
    // 132 columns, each row its own: no character can stand in for a lost one.
    QStringList lines;
    for (int row = 0; row < 3; ++row) {
        QString l;
        for (int col = 0; col < 132; ++col)
            l += QChar(u'A' + (col + row * 7) % 26);
        // The padded row number overwrites three letters, starting at column 10 + row: "000" at
        // columns 10 to 12 on row 0, "001" at columns 11 to 13 on row 1.
        l.replace(10 + row, 3, QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0')));
        lines << l;
    }
    for (const QString &l : lines)
        reports.AddReportLine(l);
    reports.SetBusyCursor(false);

    ASSERT_TRUE(PrintAndWait(frmReport::instance().mnuFilePrint));
    ASSERT_EQ(pdf.files.size(), 1);
    QString text = testsupport::PdfText(pdf.files[0]);
    // Whitespace is removed so that wrapping and page breaks do not matter; only the characters
    // and their order are compared.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(text, lines.join(QString())) << "every character of every line, in order";
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ReportFixture, CancelledEmptyAndFailedPrints)
{
    openTerminal();
    documentWindows().ReportWindows->ShowReportViewer();
    frmReport &viewer = frmReport::instance();

    // A single false answer makes the print dialog come back cancelled.
    dialogs.answers = {false};
    ASSERT_TRUE(PrintAndWait(viewer.mnuFilePrint));
    for (const QString &f : pdf.files)
        EXPECT_FALSE(QFile::exists(f)) << "a cancelled dialog prints nothing";
    EXPECT_TRUE(ui.boxes.empty());

    // The answers are used up, so this dialog is accepted; even an empty report must produce a
    // file.
    ASSERT_TRUE(PrintAndWait(viewer.mnuFilePrint));
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_TRUE(QFile::exists(pdf.files[0])) << "an empty report still ends an empty document";

    // No printer at all: the print says so instead of ending silently.
    ReleaseSharedPrinter();
    // The shared printer is released and the next PDF printer fails, so no printer is available.
    pdf.failNext = true;
    ASSERT_TRUE(PrintAndWait(viewer.mnuFilePrint));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The report was not printed."))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("No printer"))) << ui.boxes[0].text.toStdString();
}

TEST_F(ReportFixture, PrinterSetupOpensTheSetupFormOnTheSharedPrinter)
{
    openTerminal();
    // Setup is opened twice; each call must show the Setup form again.
    documentWindows().ShowPrinterSetup();
    documentWindows().ShowPrinterSetup();
    EXPECT_EQ(dialogs.shown, (std::vector<PrinterDialogs::Form>{PrinterDialogs::Form::Setup, PrinterDialogs::Form::Setup}));
    // The printer chosen there is the one the report prints to.
    SharedPrinter().setOutputFileName(work.filePath(QStringLiteral("chosen.pdf")));
    documentWindows().ReportWindows->ShowReportViewer();
    documentWindows().ReportWindows->AddReportLine(QStringLiteral("to the chosen printer"));
    ASSERT_TRUE(PrintAndWait(frmReport::instance().mnuFilePrint));
    EXPECT_TRUE(testsupport::PdfText(work.filePath(QStringLiteral("chosen.pdf"))).contains(QStringLiteral("to the chosen printer")));
}

TEST(PrintFontSize, ShortestSinglePrecisionText)
{
    struct Row {
        double size;
        const char *text;
    } rows[] = {{10, "10"}, {10.5, "10.5"}, {8.25, "8.25"}, {9.1, "9.1"}, {12.0000001, "12"}};
    for (const Row &r : rows)
        EXPECT_EQ(PrintFontSizeText(r.size), QLatin1String(r.text)) << r.size;
}
