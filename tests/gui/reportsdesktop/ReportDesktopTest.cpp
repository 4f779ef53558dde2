// The report viewer, its print and the export windows as a user meets them: menus opened from the
// main window's menu bar with the keyboard, the real printer dialog, typing into the editor.
#include "RealCups.h"
#include "RealDesktop.h"
#include "ReportFixture.h"
#include "ReportLines.h"
#include "SessionSettings.h"
#include "frmExpParm.h"
#include "frmExpSel.h"
#include "frmPrintStatus.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

class ReportDesktop : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The real printer dialog; the printer itself writes a PDF file.
        setPrinterDialogs(nullptr);
    }

    void captureReport(const QStringList &lines)
    {
        openConnected();
        telnet->hostSends(frame({QStringLiteral("~CAPTURE-ON~"), QString(), QString(), QString()}));
        settle();
        telnet->hostSends(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        settle();
        telnet->hostSends(frame({QStringLiteral("~CAPTURE-OFF~")}));
        settle();
    }
};

TEST_F(ReportDesktop, ViewerPrintsAndClosesFromTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    const QStringList lines{QStringLiteral("ACME SUPPLY CO            STOCK REPORT"), QStringLiteral("ITEM   DESCRIPTION     QTY"),
                            QStringLiteral("A-100  WIDGET, BLUE      12"), QStringLiteral("B-220  GASKET \xe9t\xe9        3")};
    captureReport(lines);
    ASSERT_TRUE(frmReport::isLoaded());
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(300);
    desktop::Screenshot(QStringLiteral("report-viewer"));

    bool dialogSeen = false;
    desktop::WhenModal<QPrintDialog>([&](QPrintDialog *) {
        dialogSeen = true;
        desktop::Screenshot(QStringLiteral("report-print-dialog"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Keys(QStringLiteral("alt+f p"));
    desktop::Settle(300);
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(pdf.files.size(), 1);
    // Text extraction keeps the words of a line, not the width of the gaps between them.
    const QString text = testsupport::PdfText(pdf.files[0]).simplified();
    for (const QString &l : lines)
        EXPECT_TRUE(text.contains(l.simplified())) << l.toStdString() << " in " << text.toStdString();

    desktop::Keys(QStringLiteral("alt+f x"));
    settle();
    EXPECT_FALSE(frmReport::isLoaded());
    frmTelnet &t = frmTelnet::instance();
    EXPECT_TRUE(t.isEnabled() && mdiMain::instance().pnlButtons->isEnabled() && t.mnuBookMarks->isEnabled());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ReportDesktop, ExportLinesTypedIntoTheEditorAreSavedAndChosenFrom)
{
    REQUIRE_REAL_DESKTOP();
    ASSERT_TRUE(testsupport::writeFile(gSettingsFile, "[TELNET]\r\nHostName=pick1\r\n"));
    captureReport({QStringLiteral("REPORT LINE")});
    ASSERT_TRUE(frmReport::isLoaded());
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));

    bool editorSeen = false;
    desktop::WhenModal<frmExpParm>([&](frmExpParm *w) {
        editorSeen = true;
        desktop::Click(w->txtDesc);
        desktop::Type(QStringLiteral("Spreadsheet"));
        desktop::Keys(QStringLiteral("Tab"));
        desktop::Type(QStringLiteral("sheet --read @"));
        desktop::Keys(QStringLiteral("alt+a"));
        desktop::Click(w->txtDesc);
        desktop::Type(QStringLiteral("Mail"));
        desktop::Click(w->txtCmd);
        desktop::Type(QStringLiteral("mail -a @"));
        desktop::Click(w->cmdAdd);
        desktop::Settle(200);
        desktop::Screenshot(QStringLiteral("export-parameters"));
        desktop::Keys(QStringLiteral("alt+s"));
    });
    desktop::Keys(QStringLiteral("alt+o e"));
    desktop::Settle(300);
    ASSERT_TRUE(editorSeen);
    EXPECT_EQ(gExpList[0], line("Spreadsheet", "sheet --read @", true));
    EXPECT_EQ(gExpList[1], line("Mail", "mail -a @"));
    EXPECT_TRUE(testsupport::readFile(gSettingsFile).contains("ExpList1=\"  Mail"));

    // File > Export: the save dialog (scripted), then the choice of line with the keyboard.
    const QString target = work.filePath(QStringLiteral("out dir/jan.txt"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    ui.fileAnswers = {target};
    bool choiceSeen = false;
    desktop::WhenModal<frmExpSel>([&](frmExpSel *w) {
        choiceSeen = true;
        desktop::Screenshot(QStringLiteral("export-options"));
        EXPECT_TRUE(w->lstOptions->hasFocus());
        desktop::Keys(QStringLiteral("Down Return"));
    });
    desktop::Keys(QStringLiteral("alt+f e"));
    desktop::Settle(300);
    ASSERT_TRUE(choiceSeen);
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(services::SplitCommandLine(programs.calls[0].commandLine), (QStringList{"mail", "-a", target}));
    EXPECT_EQ(testsupport::readFile(target), "REPORT LINE\r\n");
}

TEST_F(ReportDesktop, PrinterSetupFromTheTerminalMenuAndTheStatusWindow)
{
    REQUIRE_REAL_DESKTOP();
    openConnected();
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // Options > Printer Setup of the terminal window: the setup form on the shared printer.
    QString title, okText;
    desktop::WhenModal<QPrintDialog>([&](QPrintDialog *d) {
        title = d->windowTitle();
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->isDefault())
                okText = b->text();
        desktop::Screenshot(QStringLiteral("printer-setup"));
        desktop::Keys(QStringLiteral("Escape"));
    });
    desktop::Keys(QStringLiteral("alt+o s"));
    desktop::Settle(200);
    EXPECT_EQ(title, "Printer Setup");
    EXPECT_EQ(okText, "OK") << "nothing prints from the setup form";
    EXPECT_TRUE(pdf.files.isEmpty() || !QFile::exists(pdf.files[0]));

    // The status window of a print, closed early with its OK button.
    frmPrintStatus status;
    status.ShowNow();
    status.SetPrinterText(QStringLiteral("vtpdf\nFont Name: DejaVu Sans Mono\nFont Size: 10.5"));
    ASSERT_TRUE(desktop::WaitExposed(&status));
    desktop::Settle(200);
    desktop::Screenshot(QStringLiteral("print-status"));
    EXPECT_EQ(status.Label1->text(), "Now printing To:");
    desktop::Click(status.cmdOK);
    EXPECT_FALSE(status.isVisible());
}
