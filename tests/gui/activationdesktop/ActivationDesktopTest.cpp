// Which document window of the main window is in front and has the keyboard, in a person's session
// with the demo application on a real desktop (Xvfb with openbox, input through the X server):
// help texts opened from the option menu, from an entry screen and by a host program in the
// terminal; the customer report's viewer and the menu that the host sends after it; a capture
// ended from the menu. "In front" is checked three ways: what the screen shows where the window
// lies, which control has the keyboard, and which menus the menu bar carries.
#include "DemoSession.h"
#include "RealDesktop.h"
#include "ReportWindows.h"
#include "UiServices.h"
#include "frmAbout.h"
#include "frmHelpText.h"
#include "frmImage.h"
#include "frmReport.h"
#include "frmTelnet.h"

#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace demosession;

namespace {

// The help record that the host program below shows: a title and two lines of text.
constexpr const char *kHelpProgram =
    "# Shows a help text in the client's help window from the terminal and waits for its answer.\n"
    "send \"\\r\\nHelp for the customer number:\\r\\n\"\n"
    "message ~FIELDHELP~ \"CUSTNO\" \"DEMO.HELP\" "
    "\"Customer number{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}Line one{VM}Line two\"\n"
    "expect line * within 600s\n"
    "send \"\\r\\nHelp closed.\\r\\n\"\n";

// A report whose capture the host never ends: the user ends it from the menu.
constexpr const char *kStuckReport = "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
                                     "send \"TARVEL INDUSTRIES - AGED BALANCES   PAGE 1\\r\\n\"\n";

// Fraction of the pixels of `widget`'s place on the screen that show the widget's own rendering:
// near 1 when nothing covers it, low when another window is painted over it.
double ShownFraction(QWidget *widget)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage shown = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    qint64 same = 0, total = 0;
    for (int y = 0; y < own.height(); y += 2) {
        for (int x = 0; x < own.width(); x += 2) {
            const QPoint p = at + QPoint(x, y);
            if (!shown.rect().contains(p))
                continue;
            ++total;
            const QRgb a = shown.pixel(p), b = own.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 &&
                qAbs(qBlue(a) - qBlue(b)) <= 8)
                ++same;
        }
    }
    return total ? double(same) / double(total) : 0.0;
}

bool CopyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

class ActivationOnDesktop : public DemoSession
{
protected:
    void SetUp() override
    {
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        services::setUi(nullptr); // the program's own message boxes, answered with keys and clicks
        InstallReportWindows();
        // The demo's data with two host programs of this test.
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(
            CopyTree(QDir(testsupport::sourceDir()).filePath(QStringLiteral("demo/data")), m_data.path()));
        ASSERT_TRUE(testsupport::writeFile(m_data.filePath(QStringLiteral("DEMO.HELP.prog")), kHelpProgram));
        ASSERT_TRUE(testsupport::writeFile(m_data.filePath(QStringLiteral("DEMO.STUCK.prog")), kStuckReport));
        // A picture, then one whose file is not there, as a host program shows them.
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QString good = m_data.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(picture.save(good));
        // (The client takes one host message per chunk that it reads: the second comes later.)
        const QString images = QStringLiteral("message ~SHOWIMAGE~ \"%1\" \"\" \"\" \"\" \"\"\n"
                                              "pause 500ms\n"
                                              "message ~SHOWIMAGE~ \"%2\" \"\" \"\" \"\" \"\"\n")
                                   .arg(good, m_data.filePath(QStringLiteral("missing.png")));
        ASSERT_TRUE(
            testsupport::writeFile(m_data.filePath(QStringLiteral("DEMO.IMAGE.prog")), images.toLatin1()));
        // The picture alone, as a menu option shows it before the host sends its menu again.
        ASSERT_TRUE(testsupport::writeFile(
            m_data.filePath(QStringLiteral("DEMO.PICTURE.prog")),
            QStringLiteral("message ~SHOWIMAGE~ \"%1\" \"\" \"\" \"\" \"\"\n").arg(good).toLatin1()));
        startSession(QStringList{QStringLiteral("--data"), m_data.path()} + hostOptions());
        if (HasFatalFailure())
            return;
        mdiMain &main = mdiMain::instance();
        main.resize(1000, 720);
        ASSERT_TRUE(desktop::ShowActive(&main));
        ASSERT_TRUE(desktop::WaitExposed(&frmSubMenu::instance()));
        ASSERT_TRUE(inFront(&frmSubMenu::instance())) << why.toStdString();
    }
    void TearDown() override
    {
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished(3000);
        }
        if (frmHelpText::loaded()) {
            services::setUi(&m_quiet);
            m_quiet.boxAnswers = {services::MsgResult::No};
            frmHelpText::Unload();
        }
        if (frmReport::isLoaded())
            frmReport::instance().CloseWindow();
        DemoSession::TearDown();
        services::setUi(nullptr);
    }

    // Further options of the host simulator.
    virtual QStringList hostOptions() const { return {}; }

    // `window` (a document window's own widget) is in front: the screen shows it, the keyboard is
    // in it, and the menu bar carries its menus (`menus`, when it has its own). Says why not in
    // `why`.
    bool inFront(QWidget *window, const QList<QAction *> &menus = {})
    {
        why.clear();
        const bool settled = desktop::WaitFor(
            [&] {
                QWidget *focus = QApplication::focusWidget();
                const QList<QAction *> bar = mdiMain::instance().menuBar()->actions();
                return window->isVisible() && QApplication::activeWindow() == &mdiMain::instance() && focus &&
                       (focus == window || window->isAncestorOf(focus)) && (menus.isEmpty() || bar == menus);
            },
            kStepMs);
        desktop::Settle(150);
        const double shown = ShownFraction(window);
        if (!settled) {
            QWidget *focus = QApplication::focusWidget();
            why = QStringLiteral("keyboard in %1 (%2), active window %3")
                      .arg(focus ? focus->objectName() : QStringLiteral("nothing"),
                           focus && focus->window() ? focus->window()->objectName() : QString(),
                           QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                        : QStringLiteral("none"));
            QStringList bar;
            for (QAction *a : mdiMain::instance().menuBar()->actions())
                bar << a->text();
            why += QStringLiteral("; menu bar: ") + bar.join(QLatin1Char(' '));
        }
        if (shown < 0.9)
            why += QStringLiteral("; only %1% of %2 is shown on the screen")
                       .arg(int(shown * 100))
                       .arg(window->objectName());
        return settled && shown >= 0.9;
    }

    QList<QAction *> menuMenus() const { return frmSubMenu::instance().MenuBarActions(); }

    // Opens a menu of the main window's menu bar with the mouse and clicks one of its items.
    void clickMenuBar(QMenu *menu, QAction *item)
    {
        QMenuBar *bar = mdiMain::instance().menuBar();
        ASSERT_TRUE(bar->actions().contains(menu->menuAction()))
            << menu->title().toStdString() << " is not on the bar";
        desktop::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(desktop::WaitFor([&] { return menu->isVisible(); }));
        desktop::Click(menu, menu->actionGeometry(item).center());
    }

    // Double-clicks the option at row `row` of tab `tab` of the option menu.
    void runOption(int tab, int row)
    {
        frmSubMenu &menu = frmSubMenu::instance();
        QTabBar *tabs = menu.tabMenu->tabBar();
        desktop::Click(tabs, tabs->tabRect(tab).center());
        ASSERT_TRUE(desktop::WaitFor([&] { return menu.tabMenu->currentIndex() == tab; }));
        QListWidget *list = menu.lstOptions[tab];
        desktop::DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
    }

    // The control that has the keyboard, for failure messages.
    static std::string focusName()
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? (focus->metaObject()->className() + QStringLiteral(" ") + focus->objectName())
                           .toStdString()
                     : std::string("nothing");
    }

    frmHelpText *waitForHelp()
    {
        desktop::WaitFor([] { return frmHelpText::loaded() && frmHelpText::loaded()->isVisible(); }, kStepMs);
        return frmHelpText::loaded();
    }

    // Typed keys since `from` reached the host from the program's session.
    QString sentSince(qsizetype from) const { return clientDataSince(from); }

    // A line typed now, without a click, reaches the host: the terminal has the keyboard.
    void expectTerminalTakesKeys()
    {
        const qsizetype typed = mark();
        desktop::Type(QStringLiteral("WHO"));
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return sentSince(typed).contains(QLatin1String("WHO")); }, kStepMs))
            << sentSince(typed).toStdString();
    }

    QTemporaryDir m_data;
    QProcess m_other;
    services::ScriptedUi m_quiet;
    QString why;
};

} // namespace

// Closing a help text opened from the option menu, or from an entry screen with a record open,
// gives the front back to the menu or to the entry screen and its record, not to the terminal.
TEST_F(ActivationOnDesktop, AHelpTextClosedGivesTheFrontBackToTheMenuOrTheEntryScreen)
{
    frmSubMenu &menu = frmSubMenu::instance();
    desktop::Click(menu.cmdHelp);
    QPointer<frmHelpText> help = waitForHelp();
    ASSERT_TRUE(help);
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-menu-help"));
    desktop::Click(help->cmdExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-menu-after-help"));

    // Customer maintenance with a record open; Help from the entry screen, then Options > Help of
    // a field's pop-up menu: each time the record comes back in front, with the keyboard.
    runOption(0, 0);
    QPointer<frmEntry> entry = waitForEntryWindow();
    ASSERT_TRUE(entry);
    desktop::Type(QStringLiteral("c1000"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return entry->cmdSave->isEnabled(); }, kStepMs));
    desktop::Click(entry->cmdHelp);
    help = waitForHelp();
    ASSERT_TRUE(help);
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
    desktop::Click(help->cmdExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }));
    EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-entry-after-help"));
    EXPECT_TRUE(entry->cmdSave->isEnabled()) << "the record is still open";

    desktop::Click(entry->txtEntry[3]);
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, e = entry] {
        if (!e || !e->mnuOptions->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        desktop::Settle(200);
        desktop::Click(e->mnuOptions, e->mnuOptions->actionGeometry(e->mnuOptHelp).center());
    });
    timer->start();
    desktop::Click(entry->txtEntry[3], QPoint(-1, -1), 3);
    help = waitForHelp();
    ASSERT_TRUE(help);
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
    desktop::Click(help->cmdExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }));
    EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
    EXPECT_TRUE(entry->cmdSave->isEnabled());
}

// Help pressed in the option menu while a help text is open says so and brings the open help text
// forward, which still stores its text under the key it was opened with: another option's help on
// the host is not overwritten.
TEST_F(ActivationOnDesktop, MenuHelpWithAHelpTextOpenLeavesTheOpenHelpOnItsOwnKey)
{
    frmSubMenu &menu = frmSubMenu::instance();
    QListWidget *options = menu.lstOptions[0];
    const QStringList customerHelp = storedRecord(QStringLiteral("HELP"), QStringLiteral("AR.CUST"));
    ASSERT_FALSE(customerHelp.isEmpty());
    desktop::Click(options->viewport(), options->visualItemRect(options->item(1)).center()); // List customers
    ASSERT_TRUE(desktop::WaitFor([&] { return options->currentRow() == 1; }));
    desktop::Click(menu.cmdHelp);
    QPointer<frmHelpText> help = waitForHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), "Help Key - LIST CUSTOMERS  Pgm/Menu - MAIN");

    // Back to the menu: Customer maintenance, then Help.
    desktop::Click(options->viewport(), options->visualItemRect(options->item(0)).center());
    ASSERT_TRUE(desktop::WaitFor([&] { return options->currentRow() == 0 && options->hasFocus(); }));
    const qsizetype from = mark();
    QString said;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        said = box->text();
        desktop::Screenshot(QStringLiteral("activation-menu-help-while-open"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Click(menu.cmdHelp);
    ASSERT_TRUE(
        desktop::WaitFor([&] { return !said.isEmpty() && !QApplication::activeModalWidget(); }, kStepMs))
        << "no word that the help cannot come";
    EXPECT_TRUE(said.contains(QLatin1String("help text is open"))) << said.toStdString();
    EXPECT_TRUE(requestsSince(from).isEmpty()) << requestsText(from);

    // The open help text is brought forward; edited and saved, it goes to its own key.
    ASSERT_TRUE(help);
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
    desktop::Keys(QStringLiteral("ctrl+End"));
    desktop::Type(QStringLiteral(" Listed by name."));
    desktop::Click(help->cmdSave);
    ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }, kStepMs));
    ASSERT_TRUE(waitForRequest(from, QStringLiteral("WRITEHELP"))) << requestsText(from);
    EXPECT_TRUE(requestsSince(from).first().startsWith(QLatin1String("WRITEHELP|LIST CUSTOMERS|")))
        << requestsText(from);
    EXPECT_EQ(storedRecord(QStringLiteral("HELP"), QStringLiteral("AR.CUST")), customerHelp);
    EXPECT_TRUE(storedRecord(QStringLiteral("HELP"), QStringLiteral("LIST CUSTOMERS"))
                    .value(10)
                    .endsWith(QLatin1String(" Listed by name.")));
}

// An image that a menu option showed, closed while the host waits at the menu it sent again:
// the menu is in front and takes the keys, the host's menu prompt in the terminal gets none.
TEST_F(ActivationOnDesktop, AnImageFromAMenuOptionClosedGivesTheFrontBackToTheMenu)
{
    frmSubMenu &menu = frmSubMenu::instance();
    const qsizetype from = mark();
    desktop::Click(menu.cboExecute);
    desktop::Type(QStringLiteral("DEMO.PICTURE"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor(
        [&] {
            return frmImage::loaded() &&
                   sim->transcript().mid(from).count(QStringLiteral("~STARTMENU~")) >= 1 && menu.isVisible();
        },
        kStepMs))
        << sim->transcript().mid(from).toStdString();
    QPointer<frmImage> image = frmImage::loaded();
    EXPECT_TRUE(inFront(image->parentWidget(), image->MenuBarActions())) << why.toStdString();
    QMenuBar *bar = mdiMain::instance().menuBar();
    desktop::Click(bar, bar->actionGeometry(image->mnuExit).center());
    ASSERT_TRUE(desktop::WaitFor([&] { return image.isNull() || !image->isVisible(); }, kStepMs));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << "after the image: " << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-menu-after-image"));
    const qsizetype typed = mark();
    desktop::Type(QStringLiteral("xyz"));
    desktop::Settle(300);
    EXPECT_EQ(sentSince(typed), QString()) << "the host's menu prompt received the keys";
}

// A help text that a host program opened from the terminal stays in front through a message
// box, the About box and a switch to another program: what the user types goes into it, and the
// host, which waits for the help window's answer, receives nothing from the terminal behind it.
TEST_F(ActivationOnDesktop, AHelpTextFromTheTerminalKeepsTheFrontThroughBoxesAndOtherPrograms)
{
    frmSubMenu &menu = frmSubMenu::instance();
    desktop::Click(menu.cmdTcl);
    frmTelnet &terminal = frmTelnet::instance();
    ASSERT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << why.toStdString();
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral(":"), kStepMs));
    desktop::Type(QStringLiteral("DEMO.HELP"));
    desktop::Keys(QStringLiteral("Return"));
    QPointer<frmHelpText> help = waitForHelp();
    ASSERT_TRUE(help);
    ASSERT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
    desktop::Keys(QStringLiteral("ctrl+End"));
    desktop::Type(QStringLiteral(" three"));
    ASSERT_TRUE(help->txtHelp->toPlainText().endsWith(QLatin1String("Line two three")));

    // File > Exit with the text changed, Cancel in "Help Text Changed": the window stays in front,
    // the cursor where it was.
    qsizetype from = mark();
    QString asked;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->windowTitle();
        desktop::Click(box->button(QMessageBox::Cancel));
    });
    clickMenuBar(help->mnuFile, help->mnuFileExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return !asked.isEmpty(); }, kStepMs));
    EXPECT_EQ(asked, "Help Text Changed");
    ASSERT_TRUE(help);
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << "after the message box: " << why.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), help->txtHelp);
    desktop::Screenshot(QStringLiteral("activation-help-after-box"));
    desktop::Type(QStringLiteral(" four"));
    EXPECT_TRUE(help->txtHelp->toPlainText().endsWith(QLatin1String("three four")));

    // Help > About, closed with Enter.
    bool aboutSeen = false;
    desktop::WhenModal([&](QWidget *about) {
        aboutSeen = qobject_cast<frmAbout *>(about) != nullptr;
        desktop::Keys(QStringLiteral("Return"));
    });
    clickMenuBar(help->mnuHelp, help->mnuHelpAbout);
    ASSERT_TRUE(desktop::WaitFor([&] { return aboutSeen && !QApplication::activeModalWidget(); }, kStepMs));
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << "after the About box: " << why.toStdString();
    desktop::Type(QStringLiteral(" five"));
    EXPECT_TRUE(help->txtHelp->toPlainText().endsWith(QLatin1String("four five")));

    // Another program takes the desktop's focus, then goes away.
    m_other.start(QStringLiteral("xmessage"), {QStringLiteral("another program")});
    ASSERT_TRUE(m_other.waitForStarted(5000));
    ASSERT_TRUE(desktop::WaitFor([] { return QApplication::activeWindow() == nullptr; }, kStepMs))
        << "the other program did not take the focus";
    desktop::Screenshot(QStringLiteral("activation-other-program"));
    // The user ends it; the window manager gives the focus back to the main window.
    m_other.terminate();
    ASSERT_TRUE(m_other.waitForFinished(kStepMs));
    EXPECT_TRUE(inFront(help, help->MenuBarActions())) << "after another program: " << why.toStdString();
    desktop::Type(QStringLiteral(" six"));
    EXPECT_TRUE(help->txtHelp->toPlainText().endsWith(QLatin1String("five six")));

    EXPECT_EQ(sentSince(from), QString()) << "the host received keys from the terminal behind the help text";

    // No to the question: the host gets its answer, and the terminal is in front again, taking
    // the keys.
    asked.clear();
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->windowTitle();
        desktop::Click(box->button(QMessageBox::No));
    });
    desktop::Click(help->cmdExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }, kStepMs));
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("Help closed."), kStepMs));
    EXPECT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << why.toStdString();
    expectTerminalTakesKeys();
}

// An image that a host program shows from the terminal stays in front after the message box of
// its second, invalid path; closed, it gives the keyboard back to the terminal.
TEST_F(ActivationOnDesktop, AnImageFromTheTerminalKeepsTheFrontAfterItsMessageBox)
{
    desktop::Click(frmSubMenu::instance().cmdTcl);
    frmTelnet &terminal = frmTelnet::instance();
    ASSERT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << why.toStdString();
    QString told;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        desktop::Screenshot(QStringLiteral("activation-image-box"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Type(QStringLiteral("DEMO.IMAGE"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return !told.isEmpty(); }, kStepMs));
    EXPECT_TRUE(told.startsWith(QLatin1String("Invalid Image path "))) << told.toStdString();
    QPointer<frmImage> image = frmImage::loaded();
    ASSERT_TRUE(image);
    QWidget *frame = image->parentWidget();
    EXPECT_TRUE(inFront(frame, image->MenuBarActions())) << "after the message box: " << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-image-after-box"));
    const qsizetype from = mark();
    desktop::Type(QStringLiteral("xyz"));
    desktop::Settle(300);
    EXPECT_EQ(sentSince(from), QString()) << "the host received keys from the terminal behind the image";

    QMenuBar *bar = mdiMain::instance().menuBar();
    desktop::Click(bar, bar->actionGeometry(image->mnuExit).center());
    ASSERT_TRUE(desktop::WaitFor([&] { return image.isNull() || !image->isVisible(); }, kStepMs));
    EXPECT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << why.toStdString();
    expectTerminalTakesKeys();
}

// The customer report run from the main menu: the viewer opens in front and stays there when the
// host sends its menu again straight after the capture; File > Exit returns to the menu. Run from
// the terminal, the report's viewer gives the front back to the terminal, which takes the keys.
TEST_F(ActivationOnDesktop, TheReportViewerStaysInFrontOfTheMenuThatFollowsIt)
{
    frmSubMenu &menu = frmSubMenu::instance();
    const qsizetype from = mark();
    runOption(2, 0); // Reports > Customer report
    ASSERT_TRUE(desktop::WaitFor([] { return frmReport::isLoaded(); }, kStepMs))
        << sim->transcript().right(800).toStdString();
    // The host's menu after the report has been shown again.
    ASSERT_TRUE(desktop::WaitFor(
        [&] {
            return sim->transcript().mid(from).count(QStringLiteral("~STARTMENU~")) >= 1 && menu.isVisible();
        },
        kStepMs));
    frmReport &viewer = frmReport::instance();
    EXPECT_TRUE(inFront(&viewer, viewer.MenuBarActions())) << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-report-viewer"));
    EXPECT_GE(viewer.txtReport->model()->rowCount(), 6);

    clickMenuBar(viewer.mnuFile, viewer.mnuFileExit);
    ASSERT_TRUE(desktop::WaitFor([] { return !frmReport::isLoaded(); }, kStepMs));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << "after the viewer: " << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-menu-after-report"));

    // From the terminal: the demo report's message box, then its viewer; closed, the terminal
    // takes the keys without a click.
    desktop::Click(menu.cmdTcl);
    frmTelnet &terminal = frmTelnet::instance();
    ASSERT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << why.toStdString();
    desktop::WhenModal<QMessageBox>([](QMessageBox *) { desktop::Keys(QStringLiteral("Return")); });
    desktop::Type(QStringLiteral("DEMO.REPORT"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(
        desktop::WaitFor([] { return frmReport::isLoaded() && frmReport::instance().isVisible(); }, kStepMs));
    frmReport &second = frmReport::instance();
    EXPECT_TRUE(inFront(&second, second.MenuBarActions())) << why.toStdString();
    clickMenuBar(second.mnuFile, second.mnuFileExit);
    ASSERT_TRUE(desktop::WaitFor([] { return !frmReport::isLoaded(); }, kStepMs));
    EXPECT_TRUE(inFront(&terminal, terminal.MenuBarActions())) << "after the viewer: " << why.toStdString();
    expectTerminalTakesKeys();
}

// A capture that the host left running while its menu is shown, ended with Options > Force
// Capture OFF of the menu: the capture ends and nothing else changes; the menu stays in front.
TEST_F(ActivationOnDesktop, ForceCaptureOffFromTheMenuLeavesTheMenuInFront)
{
    frmSubMenu &menu = frmSubMenu::instance();
    const qsizetype from = mark();
    desktop::Click(menu.cboExecute);
    desktop::Type(QStringLiteral("DEMO.STUCK"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor(
        [&] {
            return gRequestState == QLatin1String("Capture") &&
                   sim->transcript().mid(from).count(QStringLiteral("~STARTMENU~")) >= 1 && menu.isVisible();
        },
        kStepMs))
        << sim->transcript().mid(from).toStdString();
    EXPECT_TRUE(inFront(&menu, menuMenus())) << why.toStdString();
    EXPECT_FALSE(frmTelnet::instance().isEnabled());

    clickMenuBar(menu.mnuOptions, menu.mnuOptCapOff);
    ASSERT_TRUE(desktop::WaitFor([] { return gRequestState.isEmpty(); }, kStepMs));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << "after Force Capture OFF: " << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-menu-after-capture-off"));
    EXPECT_TRUE(frmTelnet::instance().isEnabled());
}

// A help text opened by the keyboard (Alt+H in an entry screen, Help > Current Selection in the
// option menu) and closed by the keyboard (Tab to Save or Exit, Space) gives the keys back to the
// control the user was in: the next keys land there, and reach the host when it asks for them.
TEST_F(ActivationOnDesktop, AHelpTextClosedByKeysGivesTheKeysBackToTheControlTheUserWasIn)
{
    frmSubMenu &menu = frmSubMenu::instance();
    QListWidget *options = menu.lstOptions[0];
    ASSERT_TRUE(desktop::WaitFor([&] { return options->hasFocus(); }, kStepMs));
    const auto closeHelpBy = [&](const QString &keys) {
        QPointer<frmHelpText> help = waitForHelp();
        if (!help) {
            ADD_FAILURE() << "no help text";
            return;
        }
        EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
        desktop::Keys(keys);
        EXPECT_TRUE(desktop::WaitFor([&] { return help.isNull(); }, kStepMs)) << keys.toStdString();
    };

    // The option menu: Help > Current Selection by its keys; Exit by Tab Tab Space.
    desktop::Keys(QStringLiteral("alt+h"));
    ASSERT_TRUE(desktop::WaitFor([&] { return menu.mnuHelp->isVisible(); }));
    desktop::Keys(QStringLiteral("c"));
    closeHelpBy(QStringLiteral("Tab Tab space"));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << why.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), options) << "the keyboard is in " << focusName();
    desktop::Keys(QStringLiteral("Down"));
    EXPECT_TRUE(desktop::WaitFor([&] { return options->currentRow() == 1; })) << "the list takes the keys";

    // Customer maintenance, no record open: Alt+H for the customer number's help; Save by Tab Space.
    runOption(0, 0);
    QPointer<frmEntry> entry = waitForEntryWindow();
    ASSERT_TRUE(entry);
    QLineEdit *key = entry->txtEntry[gFirstKeyField];
    qsizetype from = mark();
    desktop::Keys(QStringLiteral("alt+h"));
    closeHelpBy(QStringLiteral("Tab space"));
    EXPECT_EQ(requestsSince(from).value(0), "READHELP|CUSTNO|AR.CUST") << requestsText(from);
    EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
    desktop::Screenshot(QStringLiteral("activation-entry-after-keyed-help"));
    EXPECT_EQ(QApplication::focusWidget(), key) << "the keyboard is in " << focusName();
    desktop::Type(QStringLiteral("C1000"));
    EXPECT_TRUE(desktop::WaitFor([&] { return key->text() == QLatin1String("C1000"); }))
        << "the key box holds \"" << key->text().toStdString() << '"';
    from = mark();
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(desktop::WaitFor([&] { return entry->cmdSave->isEnabled(); }, kStepMs)) << requestsText(from);
    EXPECT_TRUE(requestsSince(from).contains(QStringLiteral("LOCK|AR.CUST|CUSTOMERS|C1000|L")))
        << requestsText(from);

    // A record open, the cursor in the city: Alt+H, then Exit by Tab Tab Space; what is typed next
    // goes on in the city.
    QLineEdit *city = entry->txtEntry[5];
    desktop::Click(city);
    ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == city; }));
    desktop::Keys(QStringLiteral("End"));
    desktop::Keys(QStringLiteral("alt+h"));
    closeHelpBy(QStringLiteral("Tab Tab space"));
    EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), city) << "the keyboard is in " << focusName();
    const QString before = city->text();
    desktop::Type(QStringLiteral("x"));
    EXPECT_TRUE(desktop::WaitFor([&] { return city->text() == before + QLatin1String("x"); }))
        << city->text().toStdString();
    EXPECT_TRUE(entry->cmdSave->isEnabled()) << "the record is still open";

    // Help from the field's Options pop-up (opened by the keyboard, Help by its key) and by a click
    // on the button: the Help button took the keys, and has them again.
    const std::pair<const char *, std::function<void()>> otherWays[] = {
        {"the pop-up",
         [&] {
             auto *timer = new QTimer;
             timer->setInterval(50);
             QObject::connect(timer, &QTimer::timeout, [timer, e = entry] {
                 if (!e || !e->mnuOptions->isVisible())
                     return;
                 timer->stop();
                 timer->deleteLater();
                 desktop::Settle(200);
                 desktop::Keys(QStringLiteral("h"));
             });
             timer->start();
             desktop::Keys(QStringLiteral("shift+F10"));
         }},
        {"the button", [&] { desktop::Click(entry->cmdHelp); }},
    };
    for (const auto &[way, press] : otherWays) {
        SCOPED_TRACE(way);
        desktop::Click(city);
        ASSERT_TRUE(desktop::WaitFor([&] { return QApplication::focusWidget() == city; }));
        press();
        closeHelpBy(QStringLiteral("Tab Tab space"));
        EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), entry->cmdHelp) << "the keyboard is in " << focusName();
        EXPECT_TRUE(entry->cmdHelp->isEnabled());
    }
    EXPECT_EQ(city->text(), before + QLatin1String("x"));
}

// The host takes its time over every help request (and answers the others at once): Help pressed
// again before the help text has come sends nothing and says so, and the host, which waits for
// the one help window's answer, gets exactly one request and one answer.
class ActivationWithSlowHelp : public ActivationOnDesktop
{
protected:
    QStringList hostOptions() const override
    {
        return {QStringLiteral("--answer-delay"), QString::number(kLateMs), QStringLiteral("--late-on"),
                QStringLiteral("READHELP")};
    }
    // Answers the message box that the second Help brings up, keeping what it said.
    void answerTheBox()
    {
        desktop::WhenModal<QMessageBox>([this](QMessageBox *box) {
            told << box->text();
            desktop::Screenshot(QStringLiteral("activation-help-on-its-way"));
            desktop::Keys(QStringLiteral("Return"));
        });
    }
    // Waits for the help text, closes it by Exit and checks what reached the host since from,
    // byte for byte: the one request, then the help window's bare carriage return.
    void expectOneHelp(qsizetype from, const QString &request)
    {
        ASSERT_TRUE(
            desktop::WaitFor([&] { return told.size() == 1 && !QApplication::activeModalWidget(); }, kStepMs))
            << "no word that the help text is on its way; the host received "
            << clientDataSince(from).toStdString();
        EXPECT_TRUE(told.value(0).contains(QLatin1String("on its way"))) << told.value(0).toStdString();
        EXPECT_FALSE(frmHelpText::loaded()) << "the host answered before the second press: no test";
        QPointer<frmHelpText> help;
        ASSERT_TRUE(desktop::WaitFor([&] { return (help = frmHelpText::loaded()) && help->isVisible(); },
                                     kLateMs + kStepMs));
        EXPECT_TRUE(inFront(help, help->MenuBarActions())) << why.toStdString();
        EXPECT_EQ(clientDataSince(from), request);
        desktop::Click(help->cmdExit);
        ASSERT_TRUE(desktop::WaitFor([&] { return help.isNull(); }, kStepMs));
        EXPECT_TRUE(desktop::WaitFor([&] { return clientDataSince(from) == request + QLatin1String("<13>"); },
                                     kStepMs))
            << clientDataSince(from).toStdString();
        desktop::Settle(300);
        EXPECT_EQ(clientDataSince(from), request + QLatin1String("<13>"));
        told.clear();
    }
    static constexpr int kLateMs = 15000;
    QStringList told;
};

TEST_F(ActivationWithSlowHelp, HelpPressedAgainWhileTheHelpTextIsOnItsWaySendsNothing)
{
    // The option menu's Help button, double-clicked on Customer maintenance.
    frmSubMenu &menu = frmSubMenu::instance();
    QListWidget *options = menu.lstOptions[0];
    desktop::Click(options->viewport(), options->visualItemRect(options->item(0)).center());
    ASSERT_TRUE(desktop::WaitFor([&] { return options->currentRow() == 0; }));
    qsizetype from = mark();
    answerTheBox();
    desktop::DoubleClick(menu.cmdHelp);
    ASSERT_NO_FATAL_FAILURE(
        expectOneHelp(from, QStringLiteral("<127>READHELP<250>AR.CUST<250>MAIN<127><13>")));
    EXPECT_TRUE(inFront(&menu, menuMenus())) << why.toStdString();

    // Alt+H in the customer number, and again once the host is working on it.
    runOption(0, 0);
    QPointer<frmEntry> entry = waitForEntryWindow();
    ASSERT_TRUE(entry);
    from = mark();
    desktop::Keys(QStringLiteral("alt+h"));
    ASSERT_TRUE(desktop::WaitFor(
        [&] { return sim->transcript().mid(from).contains(QLatin1String("answering in")); }, kStepMs))
        << sim->transcript().mid(from).toStdString();
    answerTheBox();
    desktop::Keys(QStringLiteral("alt+h"));
    ASSERT_NO_FATAL_FAILURE(
        expectOneHelp(from, QStringLiteral("<127>READHELP<250>CUSTNO<250>AR.CUST<127><13>")));
    EXPECT_TRUE(inFront(entry, entry->MenuBarActions())) << why.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), entry->txtEntry[gFirstKeyField])
        << "the keyboard is in " << focusName();
}
