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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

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

// The screen as another program sees it while this one prints: pictures of the "Print Status"
// window, taken from a thread of the test over and over from the moment the X server reports the
// window exposed until it closes. Its closing waits for one more picture, taken while the program
// has still not yielded since the print, so that there is one however short the print or busy the
// machine. (import asks for a window to be clicked when the one named has gone meanwhile: it is
// given up after a while.)
class PrintStatusWatch : public QObject
{
public:
    PrintStatusWatch()
    {
        qApp->installEventFilter(this);
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            for (int n = 0;; ++n) {
                m_changed.wait(lock, [this] { return m_stop || m_window != 0; });
                if (m_stop)
                    return;
                const WId window = m_window;
                const bool closing = m_closing;
                lock.unlock();
                const std::string file =
                    m_dir.filePath(QStringLiteral("status-%1.png").arg(n, 5, 10, QLatin1Char('0')))
                        .toStdString();
                const std::string command =
                    "timeout 10 import -window " + std::to_string(window) + " '" + file + "' 2>/dev/null";
                const bool taken = std::system(command.c_str()) == 0;
                if (!taken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                lock.lock();
                if (taken && closing) {
                    m_window = 0;
                    m_changed.notify_all();
                }
            }
        });
    }
    ~PrintStatusWatch() override { stop(); }
    void stop()
    {
        qApp->removeEventFilter(this);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    QStringList pictures() const
    {
        QStringList files;
        for (const QString &f :
             QDir(m_dir.path()).entryList({QStringLiteral("status-*.png")}, QDir::Files, QDir::Name))
            files << m_dir.filePath(f);
        return files;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() &&
            qobject_cast<frmPrintStatus *>(QWidget::find(window->winId()))) {
            std::lock_guard lock(m_mutex);
            m_window = window->winId();
            m_closing = false;
            m_changed.notify_all();
        }
        if (event->type() == QEvent::Close && qobject_cast<frmPrintStatus *>(watched)) {
            std::unique_lock lock(m_mutex);
            if (m_window != 0) {
                m_closing = true;
                m_changed.notify_all();
                m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_window == 0; });
                m_window = 0;
            }
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    WId m_window = 0;       // the status window once exposed, until its closing picture
    bool m_closing = false; // the next picture is the closing one
    bool m_stop = false;
    std::thread m_thread;
};

// First in this program: libcups keeps the first print service it was pointed at for good.
TEST_F(ReportDesktop, PrintStatusIsDrawnWhileTheReportPrintsAndARefusedPrintIsReported)
{
    REQUIRE_REAL_DESKTOP();
    testsupport::RealCups cups;
    if (!cups.start()) {
        if (cups.status() == testsupport::RealCups::Status::NotRoot)
            GTEST_SKIP() << cups.reason().toStdString();
        FAIL() << cups.reason().toStdString();
    }
    // The system's printers: the private print service and its queue.
    services::setPrinters(nullptr);
    ReleaseSharedPrinter();
    // Long enough that the print takes a while.
    QStringList lines;
    for (int i = 1; i <= 6000; ++i)
        lines << QStringLiteral("%1  ACME SUPPLY CO      WIDGET, BLUE        12.00")
                     .arg(i, 5, 10, QLatin1Char('0'));
    captureReport(lines);
    ASSERT_TRUE(frmReport::isLoaded());
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    auto print = [&] {
        desktop::WhenModal<QPrintDialog>([&](QPrintDialog *) { desktop::Keys(QStringLiteral("Return")); });
        desktop::Keys(QStringLiteral("alt+f p"));
        desktop::WaitFor([] { return QApplication::activeModalWidget() == nullptr; });
        // The print goes on after the dialog, on a thread of its own.
        desktop::WaitFor([] { return !ReportPrintRunning(); }, 60000);
    };
    PrintStatusWatch watch;
    print();
    watch.stop();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(cups.jobDocuments().size(), 1) << cups.errorLog().toStdString();

    // What the status window looks like drawn: its fixed line, wherever the window stands.
    frmPrintStatus drawn;
    drawn.ShowNow();
    drawn.SetPrinterText(
        QStringLiteral("%1\nFont Name: DejaVu Sans Mono\nFont Size: 10.5").arg(cups.queue()));
    ASSERT_TRUE(desktop::WaitExposed(&drawn));
    desktop::Settle(200);
    const QRect line = drawn.Label1->geometry();
    const QString drawnFile = work.filePath(QStringLiteral("status-drawn.png"));
    const std::string grab =
        "import -window " + std::to_string(drawn.winId()) + " '" + drawnFile.toStdString() + "'";
    ASSERT_EQ(std::system(grab.c_str()), 0);
    const QImage expected = QImage(drawnFile).convertToFormat(QImage::Format_RGB32).copy(line);
    drawn.close();
    const QStringList pictures = watch.pictures();
    ASSERT_FALSE(pictures.isEmpty()) << "the status window was never on the screen";
    int drawnWhilePrinting = 0;
    for (const QString &picture : pictures) {
        const QImage seen = QImage(picture).convertToFormat(QImage::Format_RGB32);
        if (!seen.isNull() && seen.copy(line) == expected)
            ++drawnWhilePrinting;
    }
    EXPECT_GT(drawnWhilePrinting, 0) << pictures.size()
                                     << " pictures of the status window, none of it drawn; "
                                     << pictures.first().toStdString();

    // The queue stops and takes no more jobs: the service refuses the next print, and says why.
    for (const char *tool : {"/usr/sbin/cupsdisable", "/usr/sbin/cupsreject"}) {
        QProcess p;
        p.start(QString::fromLatin1(tool),
                {QStringLiteral("-r"), QStringLiteral("Out of paper"), cups.queue()});
        ASSERT_TRUE(p.waitForFinished(10000) && p.exitCode() == 0)
            << tool << ": " << p.readAllStandardError().toStdString();
    }
    ui.boxes.clear();
    print();
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString message = ui.boxes[0].text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The report was not printed"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("not accepting jobs"))) << message.toStdString();
    EXPECT_EQ(cups.jobDocuments().size(), 1) << "the service took no second job";
}

TEST_F(ReportDesktop, ViewerPrintsAndClosesFromTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    const QStringList lines{QStringLiteral("ACME SUPPLY CO            STOCK REPORT"),
                            QStringLiteral("ITEM   DESCRIPTION     QTY"),
                            QStringLiteral("A-100  WIDGET, BLUE      12"),
                            QStringLiteral("B-220  GASKET \xe9t\xe9        3")};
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
    ASSERT_TRUE(desktop::WaitFor([] { return !ReportPrintRunning(); }, 60000));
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

TEST_F(ReportDesktop, ReturnInTheEditorsBoxesRunsNoButton)
{
    REQUIRE_REAL_DESKTOP();
    ASSERT_TRUE(testsupport::writeFile(gSettingsFile, "[TELNET]\r\nHostName=pick1\r\n"));
    gExpList = {};
    gExpList[0] = line("Spreadsheet", "sheet --read @", true);
    gExpList[1] = line("Mail", "mail -a @");
    captureReport({QStringLiteral("REPORT LINE")});
    ASSERT_TRUE(frmReport::isLoaded());
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));

    // A line is selected, so that a Change pressed by Return would overwrite both boxes with it.
    struct Seen
    {
        QString desc, cmd;
        QStringList lines;
        bool open = false;
        bool exitClosed = true;
    } seen;
    desktop::WhenModal<frmExpParm>([&](frmExpParm *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString() << " is shown as the default";
        desktop::Click(w->lstCommands, w->lstCommands->visualItemRect(w->lstCommands->item(1)).center());
        desktop::Click(w->txtDesc);
        desktop::Type(QStringLiteral("Archive"));
        desktop::Keys(QStringLiteral("Return"));
        desktop::Click(w->txtCmd);
        desktop::Type(QStringLiteral("tar -rf /tmp/a.tar @"));
        desktop::Keys(QStringLiteral("Return KP_Enter"));
        desktop::Settle(200);
        desktop::Screenshot(QStringLiteral("export-parameters-return"));
        seen.desc = w->txtDesc->text();
        seen.cmd = w->txtCmd->text();
        seen.open = w->isVisible();
        for (int i = 0; i < w->lstCommands->count(); ++i)
            seen.lines << w->lstCommands->item(i)->text();
        // Return on a focused button presses that button.
        for (int i = 0; i < 30 && !w->cmdExit->hasFocus(); ++i)
            desktop::Keys(QStringLiteral("Tab"));
        EXPECT_TRUE(w->cmdExit->hasFocus());
        desktop::Keys(QStringLiteral("Return"));
        if (!desktop::WaitFor([&] { return !w->isVisible(); }, 2000)) {
            seen.exitClosed = false;
            w->done(QDialog::Rejected); // not left open for the rest of the program
        }
    });
    desktop::Keys(QStringLiteral("alt+o e"));
    desktop::Settle(300);
    EXPECT_TRUE(seen.open) << "Return closed the editor";
    EXPECT_EQ(seen.desc, "Archive");
    EXPECT_EQ(seen.cmd, "tar -rf /tmp/a.tar @");
    EXPECT_EQ(seen.lines,
              (QStringList{line("Spreadsheet", "sheet --read @", true), line("Mail", "mail -a @")}));
    EXPECT_TRUE(seen.exitClosed) << "Return on the focused Exit closes the editor";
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
