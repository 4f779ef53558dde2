// The option menu: the host's menu as a tabbed window in the main window's document area.
#include "frmSubMenu.h"

#include "DocumentActivation.h"
#include "HostChannel.h"
#include "HostRequests.h"
#include "HostStates.h"
#include "HostWindows.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "MenuOptions.h"
#include "MenuText.h"
#include "SessionCommands.h"
#include "SessionSettings.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmEntry.h"
#include "frmHelpText.h"
#include "frmTelnet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMenuWindow, "veltrane.screens.menu")

frmSubMenu *frmSubMenu::s_instance = nullptr;

namespace {

bool IsEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QPixmap PaintIcon(const QString &key)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (key == QLatin1String("Report")) {
        // A printed page.
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        p.setPen(QColor(40, 80, 160));
        for (int y = 4; y <= 11; y += 2)
            p.drawLine(5, y, 11, y);
    } else if (key == QLatin1String("Menu")) {
        // A folder of options.
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 3, 6, 3);
        p.drawRect(1, 5, 14, 9);
    } else {
        // A program window.
        p.setPen(QColor(30, 50, 110));
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 14, 12);
        p.fillRect(2, 3, 13, 3, QColor(40, 90, 190));
        p.fillRect(4, 8, 6, 1, QColor(60, 60, 60));
        p.fillRect(4, 10, 8, 1, QColor(60, 60, 60));
    }
    return pm;
}

// Host text as a caption: an ampersand is a character, not a mnemonic.
QString Caption(const QString &host) { return QString(host).replace(QLatin1Char('&'), QLatin1String("&&")); }

} // namespace

frmSubMenu &frmSubMenu::instance()
{
    if (!s_instance)
        s_instance = new frmSubMenu;
    return *s_instance;
}

bool frmSubMenu::isLoaded() { return s_instance != nullptr; }

void frmSubMenu::unload()
{
    frmSubMenu *w = s_instance;
    if (!w)
        return;
    s_instance = nullptr;
    gMenuLoaded = 0;
    QMdiSubWindow *frame = w->m_subWindow;
    // An entry screen over the menu stays: one that holds a record keeps the user's edits on it (it
    // refuses to close while a record is open, whoever asks), one whose command is running must
    // not be deleted under it (the menu goes when the connection is lost, which ends the command's
    // wait; the command then finds its window alive and says what happened), and the user leaves
    // it with Exit. It leaves the menu's frame first, which owns it and is deleted with the menu.
    frmEntry *entry = frmEntry::instance();
    if (frame && entry && entry->parentWidget() == frame) {
        const QPoint at = entry->mapTo(frame->parentWidget(), QPoint(0, 0));
        entry->setParent(frame->parentWidget());
        entry->move(at);
        entry->show();
        entry->raise();
    }
    if (frame) {
        frame->hide();
        frame->deleteLater(); // owns the window
    } else {
        w->deleteLater();
    }
    if (MainFrame::exists())
        MainFrame::instance().UpdateMenuBar();
}

QIcon frmSubMenu::MenuIcon(const QString &key)
{
    static const QIcon report(PaintIcon(QStringLiteral("Report")));
    static const QIcon menu(PaintIcon(QStringLiteral("Menu")));
    static const QIcon program(PaintIcon(QStringLiteral("Program")));
    if (key == QLatin1String("Report"))
        return report;
    if (key == QLatin1String("Menu"))
        return menu;
    return program;
}

frmSubMenu::frmSubMenu()
{
    setObjectName(QStringLiteral("frmSubMenu"));
    setWindowTitle(QStringLiteral("Menu"));
    gMenuLoaded = 1;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    tabMenu = new QTabWidget(this);
    tabMenu->setObjectName(QStringLiteral("tabMenu"));
    tabMenu->setUsesScrollButtons(true);
    tabMenu->setElideMode(Qt::ElideRight);
    QFont listFont(QStringLiteral("Fixedsys"));
    listFont.setStyleHint(QFont::TypeWriter);
    listFont.setFixedPitch(true);
    for (int i = 0; i < 10; ++i) {
        QListWidget *list = new QListWidget;
        list->setObjectName(QStringLiteral("lstOptions%1").arg(i));
        list->setFont(listFont);
        list->setIconSize(QSize(16, 16));
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->installEventFilter(this);
        connect(list, &QListWidget::itemDoubleClicked, this, [this, i] { lstOptions_DblClick(i); });
        lstOptions[i] = list;
        tabMenu->addTab(list, QStringLiteral("Tab %1").arg(i));
    }
    layout->addWidget(tabMenu, 1);

    SSFrame1 = new QFrame(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFrameShape(QFrame::StyledPanel);
    SSFrame1->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(SSFrame1);
    bar->setContentsMargins(8, 6, 8, 6);
    Label1 = new QLabel(QStringLiteral("Open:"), SSFrame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboExecute = new QComboBox(SSFrame1);
    cboExecute->setObjectName(QStringLiteral("cboExecute"));
    cboExecute->setEditable(true);
    cboExecute->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the command: no completion from the codes typed before ("OE" must not
    // become "OE.ORDER" on Enter).
    cboExecute->setCompleter(nullptr);
    cboExecute->setMinimumContentsLength(16);
    // The combo box hands typed keys to its line edit directly: Enter is caught on the box.
    cboExecute->installEventFilter(this);
    Label1->setBuddy(cboExecute);
    cmdDo = new QPushButton(tr("&Go"), SSFrame1);
    cmdDo->setObjectName(QStringLiteral("cmdDo"));
    lblWho = new QLabel(SSFrame1);
    lblWho->setObjectName(QStringLiteral("lblWho"));
    lblWho->setTextFormat(Qt::PlainText);
    lblWho->setAlignment(Qt::AlignCenter);
    cmdHelp = new QPushButton(tr("&Help"), SSFrame1);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdLogoff = new QPushButton(tr("&Logoff"), SSFrame1);
    cmdLogoff->setObjectName(QStringLiteral("cmdLogoff"));
    cmdBack = new QPushButton(tr("&Back"), SSFrame1);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdTcl = new QPushButton(tr("&TCL"), SSFrame1);
    cmdTcl->setObjectName(QStringLiteral("cmdTcl"));
    bar->addWidget(Label1);
    bar->addWidget(cboExecute);
    bar->addWidget(cmdDo);
    bar->addWidget(lblWho, 1);
    bar->addWidget(cmdHelp);
    bar->addWidget(cmdLogoff);
    bar->addWidget(cmdBack);
    bar->addWidget(cmdTcl);
    layout->addWidget(SSFrame1);

    // Help, Logoff and Back share their access keys with the menu bar's Help, Logoff and
    // Bookmarks. Two owners of one key would each only take the focus; the menu bar keeps them.
    for (QPushButton *shared : {cmdHelp, cmdLogoff, cmdBack})
        shared->setShortcut(QKeySequence());

    connect(cmdDo, &QPushButton::clicked, this, &frmSubMenu::cmdDo_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSubMenu::cmdHelp_Click);
    connect(cmdLogoff, &QPushButton::clicked, this, &frmSubMenu::cmdLogoff_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmSubMenu::cmdBack_Click);
    connect(cmdTcl, &QPushButton::clicked, this, &frmSubMenu::cmdTcl_Click);

    buildMenus();
    setFocusPolicy(Qt::StrongFocus);

    MainFrame &main = MainFrame::instance();
    m_subWindow = main.mdiArea->addSubWindow(this, Qt::FramelessWindowHint);
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(main.mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (w && w == m_subWindow)
            TakeFocus();
    });
    // Load: the top left corner of the document area.
    m_subWindow->move(0, 0);
    BuildMenu();
}

frmSubMenu::~frmSubMenu()
{
    if (s_instance == this) {
        s_instance = nullptr;
        gMenuLoaded = 0;
    }
}

void frmSubMenu::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuSession = new QMenu(tr("&Session"), this);
    mnuSession->setObjectName(QStringLiteral("mnuSession"));
    mnuSSaveSettings =
        item(mnuSession, "mnuSSaveSettings", tr("&Save Settings"), [] { session::SaveSettings(); });
    mnuSSaveAs = item(mnuSession, "mnuSSaveAs", tr("S&ave Settings As..."), [] {
        session::SaveSessionAs();
        if (!gSettingsFile.isEmpty())
            WriteSettings();
    });

    mnuOptions = new QMenu(tr("&Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOTerminal = item(mnuOptions, "mnuOTerminal", tr("&Terminal Settings"),
                        [] { RunDocumentOp(documentWindows().ShowTerminalSettings, "Terminal Settings"); });
    mnuOptPrinter = item(mnuOptions, "mnuOptPrinter", tr("&Printer Setup"),
                         [] { RunDocumentOp(documentWindows().ShowPrinterSetup, "Printer Setup"); });
    mnuOptFax = item(mnuOptions, "mnuOptFax", tr("&Fax Settings"),
                     [] { RunDocumentOp(documentWindows().ShowFaxSettings, "Fax Settings"); });
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep"));
    mnuOButtons = item(mnuOptions, "mnuOButtons", tr("&Command Buttons"),
                       [] { RunDocumentOp(documentWindows().ShowCommandButtons, "Command Buttons"); });
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
    mnuOptExport = item(mnuOptions, "mnuOptExport", tr("&Export Parameters"),
                        [] { RunDocumentOp(documentWindows().ShowExportParameters, "Export Parameters"); });
    mnuOptCapOff = item(mnuOptions, "mnuOptCapOff", tr("&Force Capture OFF"), [this] { mnuOptCapOff_Click(); });

    mnuBookMark = new QAction(tr("&Bookmarks"), this);
    mnuBookMark->setObjectName(QStringLiteral("mnuBookMark"));
    connect(mnuBookMark, &QAction::triggered, this, [] {
        gBookmarkSource = QStringLiteral("MENU");
        RunDocumentOp(documentWindows().RunBookMark, "Bookmarks");
    });
    mnuLogoff = new QAction(tr("&Logoff"), this);
    mnuLogoff->setObjectName(QStringLiteral("mnuLogoff"));
    connect(mnuLogoff, &QAction::triggered, this, &frmSubMenu::cmdLogoff_Click);

    mnuHelp = new QMenu(tr("&Help"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpCurrent = item(mnuHelp, "mnuHelpCurrent", tr("&Current Selection"), [this] { cmdHelp_Click(); });
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", tr("&About"), [] { session::ShowAbout(); });
}

QList<QAction *> frmSubMenu::MenuBarActions() const
{
    // An entry screen open over the menu is what the user works in.
    if (frmEntry *entry = frmEntry::instance(); entry && entry->isVisible() && entry->parentWidget() == parentWidget())
        return entry->MenuBarActions();
    return {mnuSession->menuAction(), mnuOptions->menuAction(), mnuBookMark, mnuLogoff, mnuHelp->menuAction()};
}

// ---- building and placing -------------------------------------------------------------------------

void frmSubMenu::BuildMenu()
{
    for (auto &tab : gMenuCommand)
        tab.fill(QString());
    tabMenu->setCurrentIndex(0);
    for (QListWidget *list : lstOptions)
        list->clear();

    const ParsedMenu menu = ParseMenu(gMenuText, gMenuCodes);
    if (menu.hasTitle)
        MainFrame::instance().setWindowTitle(gMainCaption + QStringLiteral(" - ") + menu.title +
                                             QStringLiteral(" - ") + gHostName);
    bool tooManyTabs = false;
    const QList<MenuTab> tabs = MenuTabs(menu, &tooManyTabs);

    const bool wasVisible = tabMenu->isVisible();
    if (wasVisible)
        tabMenu->setUpdatesEnabled(false);
    for (int t = 0; t < 10; ++t) {
        const bool used = t < tabs.size();
        tabMenu->setTabVisible(t, used);
        lstOptions[t]->setFocusPolicy(used ? Qt::StrongFocus : Qt::NoFocus);
    }
    for (int t = 0; t < tabs.size(); ++t) {
        const MenuTab &tab = tabs.at(t);
        tabMenu->setTabText(t, Caption(tab.caption));
        for (int p = 0; p < tab.rows.size(); ++p) {
            lstOptions[t]->addItem(new QListWidgetItem(MenuIcon(tab.icons.at(p)), tab.rows.at(p)));
            if (p < int(gMenuCommand[t].size()))
                gMenuCommand[t][p] = tab.codes.at(p);
        }
    }
    if (wasVisible)
        tabMenu->setUpdatesEnabled(true);
    tabMenu->setCurrentIndex(0);

    if ((menu.overLimit || tooManyTabs) && !m_toldOverLimit) {
        m_toldOverLimit = true;
        qCInfo(lcMenuWindow) << "menu" << gMenuName << "cut to the window's limits";
        services::MsgBox(QStringLiteral("The menu %1 has more options or groups than this window can show "
                                        "(%2 options, %3 groups). The rest are not shown.")
                             .arg(gMenuName)
                             .arg(kMenuLimit)
                             .arg(kMenuTabs));
    }
}

void frmSubMenu::LayoutMenuForm()
{
    if (!m_subWindow || !MainFrame::exists())
        return;
    QWidget *area = MainFrame::instance().mdiArea->viewport();
    if (area->height() * TwipsPerPixel(area) < 1000)
        return;
    const QRect wanted(QPoint(0, 0), area->size());
    if (m_subWindow->geometry() != wanted)
        m_subWindow->setGeometry(wanted);
    if (gEntryScreenOpen && entryScreen().Place)
        entryScreen().Place();
}

bool frmSubMenu::ShowModeless()
{
    show();
    MainFrame &main = MainFrame::instance();
    // The host sends its menu again after every option: a window that the option opened in front
    // (a report viewer, say) stays there, with the menu next in line behind it.
    const bool front = main.Activation().ShowBehindFront(m_subWindow);
    main.UpdateMenuBar();
    return front;
}

void frmSubMenu::HideWindow()
{
    m_subWindow->hide();
    MainFrame::instance().UpdateMenuBar();
}

void frmSubMenu::SetWho(const QString &who) { lblWho->setText(who); }

void frmSubMenu::TakeFocus()
{
    gActiveWindow = QStringLiteral("MENU");
    // An entry screen open over the menu is what the user works in: it keeps its control.
    if (frmEntry *entry = frmEntry::instance();
        entry && entry->isVisible() && entry->parentWidget() == m_subWindow) {
        if (!entry->isAncestorOf(QApplication::focusWidget())) {
            QWidget *last = entry->focusWidget();
            (last && last->isVisible() && last->isEnabled() ? last : entry)->setFocus();
        }
        return;
    }
    if (tabMenu->isVisible())
        lstOptions[tabMenu->currentIndex()]->setFocus();
}

void frmSubMenu::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    gActiveWindow = QStringLiteral("MENU");
    // The window itself takes no keys: when it gets the focus (a screen over it closed, the
    // window activated by its frame), the focus goes on to the control the user works in.
    TakeFocus();
}

bool frmSubMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        gActiveWindow = QStringLiteral("MENU");
    if (IsEnter(event)) {
        if (watched == cboExecute) {
            cmdDo_Click();
            return true;
        }
        for (int t = 0; t < 10; ++t) {
            if (watched == lstOptions[t]) {
                lstOptions_DblClick(t);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- commands -------------------------------------------------------------------------------------

int frmSubMenu::selectedRow(int tab) const
{
    if (tab < 0 || tab >= 10)
        return -1;
    const QList<QListWidgetItem *> chosen = lstOptions[tab]->selectedItems();
    return chosen.isEmpty() ? -1 : lstOptions[tab]->row(chosen.first());
}

void frmSubMenu::cmdDo_Click()
{
    QString command = cboExecute->currentText();
    if (command.isEmpty()) {
        const int tab = tabMenu->currentIndex();
        if (selectedRow(tab) >= 0)
            lstOptions_DblClick(tab);
        return;
    }
    if (command.size() == 2) {
        command += QStringLiteral(".MENU");
        cboExecute->setEditText(command);
    }
    const int found = cboExecute->findText(command, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        cboExecute->removeItem(found);
    cboExecute->insertItem(0, command);
    cboExecute->setCurrentIndex(-1);
    cboExecute->setEditText(QString());
    gMenuOption = command;
    RunMenuOption();
}

void frmSubMenu::lstOptions_DblClick(int tab)
{
    const int row = selectedRow(tab);
    if (row < 0 || row >= int(gMenuCommand[tab].size()))
        return;
    gMenuOption = gMenuCommand[tab][row];
    RunMenuOption();
}

void frmSubMenu::sendLine(const QString &text)
{
    if (HostChannel *channel = HostChannel::Active())
        channel->SendToHost(text + gCR);
}

void frmSubMenu::cmdBack_Click() { sendLine(QStringLiteral("E")); }

void frmSubMenu::cmdTcl_Click()
{
    sendLine(QStringLiteral("T"));
    if (frmTelnet::isLoaded())
        frmTelnet::instance().FocusWindow();
    HideWindow();
}

void frmSubMenu::cmdHelp_Click()
{
    // One help text at a time: the open one keeps its key; the user is told why no other comes
    // and meets the open one.
    if (gHelpLoaded == 1) {
        services::MsgBox(QStringLiteral("A help text is open already. Close it before asking for another."));
        frmHelpText::BringForward();
        return;
    }
    const int tab = tabMenu->currentIndex();
    const int row = selectedRow(tab);
    gHelpKey = row >= 0 && row < int(gMenuCommand[tab].size()) ? gMenuCommand[tab][row] : gMenuName;
    RequestHelp(gHelpKey, gMenuName);
}

void frmSubMenu::cmdLogoff_Click()
{
    if (services::MsgBox(QStringLiteral("Are you sure you want to log off?"), services::MsgButtons::YesNo,
                         services::MsgIcon::None, QStringLiteral("Veltrane Menus")) != services::MsgResult::Yes)
        return;
    if (gTerminalLoaded == 1 && frmTelnet::isLoaded())
        frmTelnet::instance().SendOff();
    unload();
}

void frmSubMenu::mnuOptCapOff_Click()
{
    // The terminal's own routine: it also gives back the terminal window, the button panel and
    // the Bookmarks menu that the capture had locked.
    if (gRequestState == hoststate::Capture && frmTelnet::isLoaded())
        frmTelnet::instance().ForceCaptureOff();
}

// ---- the dispatcher's operations -------------------------------------------------------------------

namespace {

class MenuWindow : public HostWindows
{
public:
    void LoadMenu(const QString &who) override
    {
        frmSubMenu &menu = frmSubMenu::instance();
        menu.ShowModeless();
        menu.SetWho(who);
    }
    void LayoutMenuForm() override
    {
        if (frmSubMenu::isLoaded())
            frmSubMenu::instance().LayoutMenuForm();
    }
    void BuildMenu() override
    {
        if (frmSubMenu::isLoaded())
            frmSubMenu::instance().BuildMenu();
    }
    void ShowMenu(const QString &who) override
    {
        if (!frmSubMenu::isLoaded())
            return;
        frmSubMenu &menu = frmSubMenu::instance();
        const bool front = menu.ShowModeless();
        menu.SetWho(who);
        if (front)
            menu.TakeFocus();
    }
    void HideMenu() override
    {
        if (frmSubMenu::isLoaded())
            frmSubMenu::instance().HideWindow();
    }
};

} // namespace

namespace {

// The accessible view of a document window's frame in the main window's document area. The
// toolkit's own shows only the frame's one widget; the menu's frame also holds the entry screen
// opened over the menu, which a screen reader must reach as well: this one shows every child.
class DocumentFrameAccessible : public QAccessibleWidget
{
public:
    explicit DocumentFrameAccessible(QWidget *frame) : QAccessibleWidget(frame, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto *frame = static_cast<const QMdiSubWindow *>(widget());
        if (!frame->windowTitle().isEmpty() || !frame->widget())
            return frame->windowTitle();
        return frame->widget()->windowTitle();
    }
};

QAccessibleInterface *DocumentFrameFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QMdiSubWindow") && qobject_cast<QMdiSubWindow *>(object))
        return new DocumentFrameAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallMenuWindow()
{
    static const bool accessible = [] {
        QAccessible::installFactory(DocumentFrameFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    static MenuWindow window;
    documentWindows().MenuWindow = &window;
    documentWindows().UnloadMenu = [] { frmSubMenu::unload(); };
    // A bookmark chosen from the option menu runs as a menu option.
    documentWindows().RunMenuOption = [] { RunMenuOption(); };
    // An entry screen opened from the menu covers the menu window and follows its size.
    EntryScreenOps &entry = entryScreen();
    entry.Close = [] { return frmEntry::Unload(); };
    // While it is open the menu bar carries its File menu instead of the menu window's menus.
    entry.Show = [] {
        frmEntry *open = frmEntry::Load(frmSubMenu::isLoaded() ? &frmSubMenu::instance() : nullptr);
        if (!open || !MainFrame::exists())
            return;
        MainFrame &main = MainFrame::instance();
        QObject::connect(open, &QObject::destroyed, &main, &MainFrame::UpdateMenuBar, Qt::QueuedConnection);
        main.UpdateMenuBar();
    };
    entry.Place = [] {
        if (frmEntry *open = frmEntry::instance(); open && frmSubMenu::isLoaded())
            open->setGeometry(frmSubMenu::instance().geometry());
    };
    entry.HoldsRecord = [] {
        frmEntry *open = frmEntry::instance();
        return open && !open->mnuFileExit->isEnabled();
    };
}
