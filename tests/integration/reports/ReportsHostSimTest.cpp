// Captured reports as the user meets them: the client started on a session file against the host
// simulator over a real Telnet connection, the report windows installed as the program installs
// them, and a real print service (cupsd with a cups-pdf queue) as the system's printer.
#include "DocumentWindows.h"
#include "HostSim.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "RealCups.h"
#include "RealDesktop.h"
#include "ReportLines.h"
#include "ReportPrinting.h"
#include "ReportWindows.h"
#include "SessionStart.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmPrintStatus.h"
#include "frmReport.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using testsupport::HostSim;
using testsupport::waitUntil;

namespace {

constexpr int kStepMs = 10000;

// Lets a stopped print service go on (SIGCONT) when it goes out of scope, or after a time at the
// latest, so that a test that fails while the service is stopped leaves no stopped daemon behind.
class ResumeGuard
{
public:
    ResumeGuard(pid_t daemon, std::chrono::seconds latest)
        : m_guard([this, daemon, latest] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_wake.wait_for(lock, latest, [this] { return m_done; });
              ::kill(daemon, SIGCONT);
          })
    {
    }
    ~ResumeGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_guard.join();
    }
    ResumeGuard(const ResumeGuard &) = delete;
    ResumeGuard &operator=(const ResumeGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_guard;
};

// The queue's PDF goes through PostScript, which keeps the glyphs but not which character each
// one stands for, so its text cannot be read back; it must be a PDF of its own with a text layer.
::testing::AssertionResult QueueWrotePdf(const QString &pdf)
{
    const QByteArray bytes = testsupport::readFile(pdf);
    if (!bytes.startsWith("%PDF"))
        return ::testing::AssertionFailure() << pdf.toStdString() << " is no PDF";
    if (testsupport::PdfText(pdf).simplified().isEmpty())
        return ::testing::AssertionFailure() << pdf.toStdString() << " holds no text";
    return ::testing::AssertionSuccess();
}

} // namespace

class ReportsAgainstHostSim : public ::testing::Test
{
protected:
    // One print service for the whole program: libcups keeps the first server it was pointed at.
    static testsupport::RealCups &cups()
    {
        static testsupport::RealCups *service = new testsupport::RealCups;
        s_cups = service;
        return *service;
    }
    static void TearDownTestSuite()
    {
        if (s_cups)
            s_cups->stop();
    }
    static inline testsupport::RealCups *s_cups = nullptr;

    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([] {});
        InstallReportWindows();
    }
    void TearDown() override
    {
        if (frmReport::isLoaded())
            frmReport::instance().CloseWindow();
        mdiMain::unload();
        testsupport::spin(50);
        ReleaseSharedPrinter();
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
    }

    // The simulator playing scenario, the client on a session file that logs alice on.
    void start(const QByteArray &scenario, const QByteArray &sessionLines)
    {
        const QString script = work.filePath(QStringLiteral("scenario.txt"));
        ASSERT_TRUE(testsupport::writeFile(script, scenario));
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/reports/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data, QStringLiteral("--script"), script});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        QDir().mkpath(ProgramDirectory());
        const QString path = ProgramDirectory() + QStringLiteral("/reports.inf");
        const QByteArray session = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
                                   "\r\nMagic=127\r\nQuickExit=0\r\n" + sessionLines +
                                   "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n";
        ASSERT_TRUE(testsupport::writePrivateFile(path, session));
        Main(QStringLiteral("reports.inf"));
        ASSERT_TRUE(frmTelnet::isLoaded());
    }

    ::testing::AssertionResult scenarioPassed() const
    {
        if (sim->waitForTranscript(QStringLiteral("scenario.txt passed"), kStepMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << sim->transcript().toStdString();
    }

    QTemporaryDir work;
    services::ScriptedUi ui;
    std::unique_ptr<HostSim> sim;
};

// Starts the program's print service on first use; skips the test where it cannot run (not root).
#define REQUIRE_CUPS()                                                                                       \
    do {                                                                                                     \
        if (cups().status() != testsupport::RealCups::Status::Running && !cups().start()) {                  \
            if (cups().status() == testsupport::RealCups::Status::NotRoot)                                   \
                GTEST_SKIP() << cups().reason().toStdString();                                               \
            FAIL() << cups().reason().toStdString();                                                         \
        }                                                                                                    \
    } while (false)

// First in this program: it counts the service's jobs from none.
TEST_F(ReportsAgainstHostSim, ViewerAndHostPrintingReachTheSystemPrintService)
{
    REQUIRE_REAL_DESKTOP();
    REQUIRE_CUPS();
    testsupport::RealCups &cups = ReportsAgainstHostSim::cups();

    // Terminal text that shares a read with a host message before it is not taken by the client's
    // splitter, so the host pauses after each message as an application's next write would.
    start("start login\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"Ann{AM}Acme\"\n"
          "pause 200ms\n"
          "send \"INVOICE REGISTER      PAGE 1\\r\\n\"\n"
          "pause 200ms\n"
          "send \"INV-0001  ACME SUPPLY   120.00\\r\\nINV-0002  CAF\\xc9 ROYAL    42.50\\r\\n\"\n"
          "pause 200ms\n"
          "message ~CAPTURE-OFF~\n",
          "AllowPrint=1\r\nDefaultPrintFont=DejaVu Sans Mono\r\nDefaultPrintFontSize=11\r\n[EXPORT]\r\nType=1\r\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return frmReport::isLoaded() && frmReport::instance().Lines().Lines().size() == 3; },
                          kStepMs));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // File > Print: the printer dialog offers the print service's default queue; Return prints.
    QString offered;
    desktop::WhenModal<QPrintDialog>([&](QPrintDialog *d) {
        offered = d->printer()->printerName();
        desktop::Screenshot(QStringLiteral("report-print-cups"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Keys(QStringLiteral("alt+f p"));
    desktop::Settle(200);
    EXPECT_EQ(offered, cups.queue());
    QStringList pdfs = cups.waitForPdfs(1);
    ASSERT_EQ(pdfs.size(), 1) << cups.errorLog().toStdString();
    // The document the service received holds the report in the configured font ...
    const QStringList docs = cups.jobDocuments();
    ASSERT_EQ(docs.size(), 1);
    const QString report = QString::fromLatin1("INVOICE REGISTER PAGE 1 INV-0001 ACME SUPPLY 120.00 INV-0002 CAF\xc9 ROYAL 42.50");
    EXPECT_EQ(testsupport::PdfText(docs[0]).simplified(), report);
    EXPECT_TRUE(testsupport::PdfFonts(docs[0]).join(QLatin1Char(' ')).contains(QStringLiteral("DejaVuSansMono")))
        << testsupport::PdfFonts(docs[0]).join(QLatin1Char(' ')).toStdString();
    // ... and the queue wrote it out as a PDF of its own.
    EXPECT_TRUE(QueueWrotePdf(pdfs[0])) << cups.errorLog().toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();

    // The host prints through the same service.
    desktop::Keys(QStringLiteral("alt+f x"));
    testsupport::spin(100);
    sim.reset();
    mdiMain::unload();
    testsupport::spin(100);
    start("start login\n"
          "message ~STARTPRINT~\n"
          "pause 200ms\n"
          "send \"HOST PRINTED LINE ONE\\r\\n\"\n"
          "pause 200ms\n"
          "send \"HOST PRINTED LINE TWO\\r\\n\"\n"
          "pause 200ms\n"
          "message ~STOPPRINT~\n",
          "AllowPrint=1\r\n");
    ASSERT_TRUE(scenarioPassed());
    pdfs = cups.waitForPdfs(2);
    ASSERT_EQ(pdfs.size(), 2) << cups.errorLog().toStdString();
    const QString hostPrint = QStringLiteral("HOST PRINTED LINE ONE HOST PRINTED LINE TWO");
    ASSERT_EQ(cups.jobDocuments().size(), 2);
    EXPECT_EQ(testsupport::PdfText(cups.jobDocuments()[1]).simplified(), hostPrint);
    EXPECT_TRUE(QueueWrotePdf(pdfs[1])) << cups.errorLog().toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ReportsAgainstHostSim, AutomaticExportStartsARealProgramOnTheSavedCopy)
{
    // Type 0: the capture's end saves the report and runs the default line at once. The program
    // (cp) copies the saved report on, so its argument must have arrived as one word.
    const QString saved = work.filePath(QStringLiteral("Saved Reports/march sales.txt"));
    const QString copied = work.filePath(QStringLiteral("copied by the program.txt"));
    QDir().mkpath(QFileInfo(saved).absolutePath());
    ui.fileAnswers = {saved};
    const QByteArray line = "* Copy                           /bin/cp @ \"" + copied.toLatin1() + "\"";
    // Terminal text that shares a read with a host message before it is not taken by the client's
    // splitter, so the host pauses after each message as an application's next write would.
    start("start login\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "pause 200ms\n"
          "send \"MARCH SALES\\r\\nTOTAL 99\\r\\n\"\n"
          "pause 200ms\n"
          "message ~CAPTURE-OFF~\n"
          "pause 200ms\n"
          "send \"after the export\\r\\n\"\n",
          "[EXPORT]\r\nType=0\r\nExpList0=" + line + "\r\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(copied); }, kStepMs)) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return testsupport::readFile(copied) == "MARCH SALES\r\nTOTAL 99\r\n"; }, kStepMs));
    EXPECT_EQ(testsupport::readFile(saved), "MARCH SALES\r\nTOTAL 99\r\n");
    EXPECT_FALSE(frmReport::isLoaded()) << "an automatic export opens no viewer";
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, "Save Report As...");
    frmTelnet &t = frmTelnet::instance();
    EXPECT_TRUE(t.isEnabled() && mdiMain::instance().pnlButtons->isEnabled() && t.mnuBookMarks->isEnabled());
}

// The printer chosen in Printer Setup is what the next print offers and prints on, a file too,
// while the print service has queues of its own to offer.
TEST_F(ReportsAgainstHostSim, PrinterSetupsChoiceOfAFileIsTheNextPrintsPrinter)
{
    REQUIRE_REAL_DESKTOP();
    REQUIRE_CUPS();
    const qsizetype jobsBefore = cups().jobDocuments().size();
    start("start login\n"
          "expect line REPORT within 60s\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "pause 200ms\n"
          "send \"CHOSEN PRINTER LINE\\r\\n\"\n"
          "pause 200ms\n"
          "message ~CAPTURE-OFF~\n",
          "AllowPrint=1\r\n[EXPORT]\r\nType=1\r\n");
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // Options > Printer Setup: "Print to File (PDF)" chosen from the list, a file name typed.
    const QString chosen = work.filePath(QStringLiteral("chosen.pdf"));
    QString setupOffered;
    desktop::WhenModal<QPrintDialog>([&](QPrintDialog *d) {
        auto *list = d->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_TRUE(list && file);
        setupOffered = list->currentText();
        desktop::Click(list);
        desktop::WaitFor([&] { return list->view()->isVisible(); });
        desktop::Keys(QStringLiteral("End Return"));
        desktop::WaitFor([&] { return list->currentText() == QStringLiteral("Print to File (PDF)"); });
        desktop::Click(file);
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(chosen);
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Keys(QStringLiteral("alt+o s"));
    ASSERT_TRUE(desktop::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(setupOffered.toStdString(), cups().queue().toStdString());

    // The host captures a report; File > Print offers the file and prints into it.
    desktop::Type(QStringLiteral("REPORT"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil(
        [] { return frmReport::isLoaded() && frmReport::instance().Lines().Lines().size() == 1; }, kStepMs));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);
    QString printOffered;
    desktop::WhenModal<QPrintDialog>([&](QPrintDialog *d) {
        if (auto *list = d->findChild<QComboBox *>(QStringLiteral("printers")))
            printOffered = list->currentText();
        desktop::Screenshot(QStringLiteral("report-print-after-setup"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Keys(QStringLiteral("alt+f p"));
    ASSERT_TRUE(desktop::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kStepMs));
    EXPECT_EQ(printOffered.toStdString(), "Print to File (PDF)");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(chosen).size() > 0; }, kStepMs))
        << "nothing written to the chosen file";
    EXPECT_EQ(testsupport::PdfText(chosen).simplified(), "CHOSEN PRINTER LINE");
    EXPECT_EQ(cups().jobDocuments().size(), jobsBefore) << "the print went to a queue";
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

// A print service that stops answering while the report is handed to it: the program goes on
// answering, and the user is told within a bounded time; once the service answers again the
// report is printed and the status window goes.
TEST_F(ReportsAgainstHostSim, PrintServiceThatStopsAnsweringFreezesNothingAndTheUserIsTold)
{
    REQUIRE_REAL_DESKTOP();
    REQUIRE_CUPS();
    const qsizetype jobsBefore = cups().jobDocuments().size();
    const pid_t daemon = pid_t(cups().daemonPid());
    ASSERT_GT(daemon, 0);
    start("start login\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "pause 200ms\n"
          "send \"STUCK SERVICE LINE\\r\\n\"\n"
          "pause 200ms\n"
          "message ~CAPTURE-OFF~\n",
          "AllowPrint=1\r\n[EXPORT]\r\nType=1\r\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil(
        [] { return frmReport::isLoaded() && frmReport::instance().Lines().Lines().size() == 1; }, kStepMs));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // The service stops as the printer is chosen. A timer of the program notes that
    // the program goes on answering; once the user has been told (the status window says so) and
    // the timer has gone on, the service is let go again; by a guard thread at the latest (a frozen
    // program runs no timer).
    std::atomic<bool> stopped{false};
    QElapsedTimer sinceStop;
    int ticks = 0, ticksWhenTold = -1;
    qint64 toldAfterMs = -1;
    bool resumedByProgram = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (!stopped || resumedByProgram)
            return;
        if (ticksWhenTold < 0) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *s = qobject_cast<frmPrintStatus *>(w);
                    s && s->isVisible() &&
                    s->lblPrinter->text().contains(QStringLiteral("The print service does not answer"))) {
                    toldAfterMs = sinceStop.elapsed();
                    ticksWhenTold = ticks;
                    desktop::Screenshot(QStringLiteral("report-print-service-stopped"));
                }
        } else if (ticks >= ticksWhenTold + 20) {
            resumedByProgram = true;
            ::kill(daemon, SIGCONT);
        }
    });
    ticker.start(50);
    std::optional<ResumeGuard> resume;
    resume.emplace(daemon, std::chrono::seconds(90));

    // Qt's printer dialog asks the service about its queues itself; the service stops once the
    // printer is chosen, so that it is the hand-over of the report that meets it stopped.
    struct StoppingDialog : PrinterDialogs
    {
        std::function<void()> chosen;
        bool exec(QPrinter &, Form, QWidget *) override
        {
            chosen();
            return true;
        }
    } dialog;
    dialog.chosen = [&] {
        ::kill(daemon, SIGSTOP);
        sinceStop.start();
        stopped = true;
    };
    setPrinterDialogs(&dialog);
    const auto realDialog = qScopeGuard([] { setPrinterDialogs(nullptr); });
    desktop::Keys(QStringLiteral("alt+f p"));
    const bool printEnded = waitUntil(
        [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<frmPrintStatus *>(w))
                    return false;
            return QApplication::activeModalWidget() == nullptr;
        },
        150000);
    ticker.stop();
    resume.reset();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(resumedByProgram) << "the user was not told while the service was stopped, or the program "
                                     "stopped answering";
    EXPECT_GE(toldAfterMs, kPrintServiceAnswerMs - 1000);
    EXPECT_LT(toldAfterMs, kPrintServiceAnswerMs + 30000);
    ASSERT_TRUE(printEnded);
    // The service, answering again, took the report: nothing failed, so nothing is reported.
    EXPECT_TRUE(waitUntil([&] { return cups().jobDocuments().size() == jobsBefore + 1; }, kStepMs))
        << cups().errorLog().toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

// A print that the print service does not take keeps nobody from working: the status window is no
// modal one, its OK closes it while the print goes on, and a second print or Printer Setup is held
// off, with a word, until the first has ended; after that the printer is free again.
TEST_F(ReportsAgainstHostSim, APrintTheServiceHoldsUpLeavesTheProgramUsableAndHoldsOffTheNext)
{
    REQUIRE_REAL_DESKTOP();
    REQUIRE_CUPS();
    const qsizetype jobsBefore = cups().jobDocuments().size();
    const pid_t daemon = pid_t(cups().daemonPid());
    ASSERT_GT(daemon, 0);
    start("start login\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "pause 200ms\n"
          "send \"HELD UP LINE\\r\\n\"\n"
          "pause 200ms\n"
          "message ~CAPTURE-OFF~\n",
          "AllowPrint=1\r\n[EXPORT]\r\nType=1\r\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil(
        [] { return frmReport::isLoaded() && frmReport::instance().Lines().Lines().size() == 1; }, kStepMs));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // The service stops once the printer is chosen (Qt's own dialog asks the service itself); it
    // is let go again at the end, by a guard at the latest.
    const ResumeGuard resume(daemon, std::chrono::seconds(120));
    struct CountingDialog : PrinterDialogs
    {
        int shown = 0;
        std::function<void()> first;
        bool exec(QPrinter &, Form, QWidget *) override
        {
            if (++shown == 1)
                first();
            return true;
        }
    } dialog;
    dialog.first = [&] { ::kill(daemon, SIGSTOP); };
    setPrinterDialogs(&dialog);
    const auto realDialog = qScopeGuard([] { setPrinterDialogs(nullptr); });
    auto statusWindow = []() -> frmPrintStatus * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<frmPrintStatus *>(w); s && s->isVisible())
                return s;
        return nullptr;
    };

    desktop::Keys(QStringLiteral("alt+f p"));
    ASSERT_TRUE(desktop::WaitFor([&] { return statusWindow() != nullptr; }, kStepMs));
    frmPrintStatus *status = statusWindow();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the status window holds the user's input";
    ASSERT_TRUE(desktop::WaitExposed(status->cmdOK));
    desktop::Click(status->cmdOK);
    ASSERT_TRUE(desktop::WaitFor([&] { return statusWindow() == nullptr; }, kStepMs))
        << "the status window stays while the print is held up";
    ASSERT_TRUE(ReportPrintRunning());

    // The user goes on: a second print is held off before its dialog, and so is Printer Setup.
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Keys(QStringLiteral("alt+f p"));
    ASSERT_TRUE(desktop::WaitFor([&] { return ui.boxes.size() == 1; }, kStepMs));
    EXPECT_EQ(ui.boxes.at(0).text, ReportPrintBusyText());
    EXPECT_EQ(dialog.shown, 1);
    documentWindows().ShowPrinterSetup();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes.at(1).text, ReportPrintBusyText());
    EXPECT_EQ(dialog.shown, 1);

    // The service answers again: the held-up report is printed, nothing is reported as failed, and
    // the next print may start.
    ::kill(daemon, SIGCONT);
    ASSERT_TRUE(waitUntil([] { return !ReportPrintRunning(); }, 150000));
    EXPECT_TRUE(waitUntil([&] { return cups().jobDocuments().size() == jobsBefore + 1; }, kStepMs))
        << cups().errorLog().toStdString();
    EXPECT_EQ(ui.boxes.size(), 2u) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Keys(QStringLiteral("alt+f p"));
    ASSERT_TRUE(desktop::WaitFor([&] { return dialog.shown == 2; }, kStepMs));
    EXPECT_TRUE(waitUntil([&] { return !ReportPrintRunning() && cups().jobDocuments().size() == jobsBefore + 2; },
                          60000));
}
