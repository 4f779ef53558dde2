// The editor of the export command lines.
#include "frmExpParm.h"

#include "ExportLines.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "ProgramStart.h"
#include "SessionSettings.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Text that the session file can store: one byte per character.
bool StorableText(const QString &text)
{
    // A character above 0xFF does not fit in one byte, and a carriage return or line feed would
    // split the stored line. For example, "é" (0xE9) passes and "€" (0x20AC) fails.
    for (const QChar c : text)
        if (c.unicode() > 0xFF || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

// An exclusive group never lets its checked button be unchecked, so exclusivity is lifted while
// the buttons are set. This is what allows index -1 to leave both buttons unchecked.
void CheckOnly(const std::array<QRadioButton *, 2> &buttons, QButtonGroup *group, int index)
{
    group->setExclusive(false);
    for (int i = 0; i < 2; ++i)
        buttons[size_t(i)]->setChecked(i == index);
    group->setExclusive(true);
}

// Returns -1 when neither button is checked, as load leaves them for an export type outside 0 to
// 3.
int CheckedIndex(const std::array<QRadioButton *, 2> &buttons)
{
    for (int i = 0; i < 2; ++i)
        if (buttons[size_t(i)]->isChecked())
            return i;
    return -1;
}

} // namespace

// Builds the widgets and layouts and wires the handlers, then fills everything from the globals
// through load(). The menu's Save and the Save button both reach cmdOK_Click. The Exit button, the
// Exit menu item and closing the window all reach reject, so unsaved changes are always asked
// about.
frmExpParm::frmExpParm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpParm"));
    setWindowTitle(tr("Report Export Parameters"));

    menuBar = new QMenuBar(this);
    QMenu *mnuFile = menuBar->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSave = mnuFile->addAction(tr("&Save"));
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    mnuFileExit = mnuFile->addAction(tr("&Exit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));

    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    Label1[0] = static_cast<QLabel *>(named(new QLabel(tr("Command Line"), this), "Label1_0"));
    Label1[1] = static_cast<QLabel *>(named(new QLabel(tr("Description"), this), "Label1_1"));
    Label1[2] = static_cast<QLabel *>(
        named(new QLabel(tr("(use @ as a wildcard for report file name)"), this), "Label1_2"));
    txtDesc = static_cast<QLineEdit *>(named(new QLineEdit(this), "txtDesc"));
    // Caps the description at kExportDescWidth characters as it is typed.
    txtDesc->setMaxLength(kExportDescWidth);
    txtCmd = static_cast<QLineEdit *>(named(new QLineEdit(this), "txtCmd"));
    chkDefault = static_cast<QCheckBox *>(named(new QCheckBox(tr("Set As Default"), this), "chkDefault"));
    cmdAdd = static_cast<QPushButton *>(named(new QPushButton(tr("&Add"), this), "cmdAdd"));
    cmdChange = static_cast<QPushButton *>(named(new QPushButton(tr("&Change"), this), "cmdChange"));
    cmdDelete = static_cast<QPushButton *>(named(new QPushButton(tr("&Delete"), this), "cmdDelete"));
    cmdBrowse = static_cast<QPushButton *>(named(new QPushButton(tr("B&rowse"), this), "cmdBrowse"));
    lstCommands = static_cast<QListWidget *>(named(new QListWidget(this), "lstCommands"));
    // Fixed pitch, so that the columns of the lines line up.
    lstCommands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstCommands->setMinimumSize(600, 180);

    auto *autoFrame = new QGroupBox(tr("Automatic Option"), this);
    optAuto[0] =
        static_cast<QRadioButton *>(named(new QRadioButton(tr("Auto Export"), autoFrame), "optAuto_0"));
    optAuto[1] =
        static_cast<QRadioButton *>(named(new QRadioButton(tr("Use Report Viewer"), autoFrame), "optAuto_1"));
    auto *autoGroup = new QButtonGroup(this);
    auto *autoLayout = new QVBoxLayout(autoFrame);
    auto *exportFrame = new QGroupBox(tr("Export Option"), this);
    optExport[0] = static_cast<QRadioButton *>(
        named(new QRadioButton(tr("Export To Default only"), exportFrame), "optExport_0"));
    optExport[1] = static_cast<QRadioButton *>(
        named(new QRadioButton(tr("Allow Selection"), exportFrame), "optExport_1"));
    auto *exportGroup = new QButtonGroup(this);
    auto *exportLayout = new QVBoxLayout(exportFrame);
    // Each button's id in its group equals its index in the array.
    for (int i = 0; i < 2; ++i) {
        autoGroup->addButton(optAuto[size_t(i)], i);
        autoLayout->addWidget(optAuto[size_t(i)]);
        exportGroup->addButton(optExport[size_t(i)], i);
        exportLayout->addWidget(optExport[size_t(i)]);
    }

    auto *dirFrame = new QGroupBox(tr("\"Export To\" Directory"), this);
    lblExportDir = static_cast<QLabel *>(named(new QLabel(dirFrame), "lblExportDir"));
    lblExportDir->setTextFormat(Qt::PlainText);
    lblExportDir->setFrameShape(QFrame::StyledPanel);
    lblExportDir->setMinimumWidth(360);
    cmdBrowseExp =
        static_cast<QPushButton *>(named(new QPushButton(tr("&Browse"), dirFrame), "cmdBrowseExp"));
    auto *dirLayout = new QHBoxLayout(dirFrame);
    dirLayout->addWidget(lblExportDir, 1);
    dirLayout->addWidget(cmdBrowseExp);

    cmdOK = static_cast<QPushButton *>(named(new QPushButton(tr("&Save"), this), "cmdOK"));
    cmdExit = static_cast<QPushButton *>(named(new QPushButton(tr("&Exit"), this), "cmdExit"));
    // No button is a default, not even while it has the focus (see keyPressEvent).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    auto *entry = new QGridLayout;
    entry->addWidget(Label1[1], 0, 0);
    entry->addWidget(txtDesc, 0, 1);
    entry->addWidget(chkDefault, 0, 2);
    entry->addWidget(Label1[0], 1, 0);
    entry->addWidget(txtCmd, 1, 1);
    entry->addWidget(cmdBrowse, 1, 2);
    entry->addWidget(Label1[2], 2, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdChange);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch();
    auto *options = new QHBoxLayout;
    options->addWidget(autoFrame);
    options->addWidget(exportFrame);
    options->addWidget(dirFrame, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(entry);
    layout->addLayout(listButtons);
    layout->addWidget(lstCommands, 1);
    layout->addLayout(options);
    layout->addLayout(bottom);

    connect(cmdAdd, &QPushButton::clicked, this, &frmExpParm::cmdAdd_Click);
    connect(cmdChange, &QPushButton::clicked, this, &frmExpParm::cmdChange_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmExpParm::cmdDelete_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmExpParm::cmdBrowse_Click);
    connect(cmdBrowseExp, &QPushButton::clicked, this, &frmExpParm::cmdBrowseExp_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmExpParm::cmdOK_Click);
    connect(mnuFileSave, &QAction::triggered, this, &frmExpParm::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmExpParm::reject);
    connect(mnuFileExit, &QAction::triggered, this, &frmExpParm::reject);

    load();
}

// gExportType packs both options: bit 0 selects the optAuto button and bit 1 the optExport button.
// For example, type 2 checks optAuto[0] and optExport[1]. A type outside 0 to 3 checks neither
// button in either group. Empty slots of gExpList are skipped, and an empty gExportPath is shown
// as the program directory.
void frmExpParm::load()
{
    m_loadedType = gExportType;
    auto *autoGroup = optAuto[0]->group();
    auto *exportGroup = optExport[0]->group();
    const bool known = gExportType >= 0 && gExportType <= 3;
    CheckOnly(optAuto, autoGroup, known ? (gExportType & 1) : -1);
    CheckOnly(optExport, exportGroup, known ? (gExportType >> 1) & 1 : -1);
    QStringList lines;
    for (const QString &line : gExpList)
        if (!line.isEmpty())
            lines << line;
    setListLines(lines);
    lblExportDir->setText(gExportPath.isEmpty() ? ProgramDirectory() : gExportPath);
    m_changed = false;
    // Add is enabled only while the list holds fewer than kExportLineCount lines.
    cmdAdd->setEnabled(lstCommands->count() < kExportLineCount);
}

QStringList frmExpParm::listLines() const
{
    QStringList lines;
    for (int i = 0; i < lstCommands->count(); ++i)
        lines << lstCommands->item(i)->text();
    return lines;
}

void frmExpParm::setListLines(const QStringList &lines)
{
    lstCommands->clear();
    lstCommands->addItems(lines);
}

// Turns the two checked indices into a type through ExportTypeOf. Callers treat a negative result
// as no type shown and keep the stored one.
int frmExpParm::shownType() const
{
    return ExportTypeOf(CheckedIndex(optAuto), CheckedIndex(optExport));
}

// Radio changes are not tracked as they happen. They count as a change only when a known type is
// shown and it differs from the one loaded.
void frmExpParm::CheckExportTypeChanged()
{
    const int type = shownType();
    if (type >= 0 && type != m_loadedType)
        m_changed = true;
}

// Choosing the directory already shown does not count as a change.
void frmExpParm::setExportDir(const QString &dir)
{
    if (lblExportDir->text() == dir)
        return;
    lblExportDir->setText(dir);
    m_changed = true;
}

// Checks in order that both fields are filled, that they hold only storable characters, and that
// the line fits. Only then is the line added to a copy of the list, the list rebuilt, and the
// entry fields cleared. Once the list is full, Add is disabled.
void frmExpParm::cmdAdd_Click()
{
    const QString description = txtDesc->text();
    const QString command = txtCmd->text();
    if (description.isEmpty() || command.isEmpty()) {
        services::MsgBox(QStringLiteral("A description and command line must be entered"));
        return;
    }
    if (!StorableText(description) || !StorableText(command)) {
        services::MsgBox(
            QStringLiteral("The description and command line may hold only characters of the host's "
                           "character set."));
        return;
    }
    // The length is measured on the line as MakeExportLine builds it, with the default flag off.
    const int length = int(MakeExportLine(description, command, false).size());
    if (length > kExportLineMaxLength) {
        services::MsgBox(
            QStringLiteral("The command line is too long: the session file holds at most %1 characters "
                           "of an export line, this one has %2.")
                .arg(kExportLineMaxLength)
                .arg(length));
        return;
    }
    m_changed = true;
    QStringList lines = listLines();
    AddExportLine(lines, description, command, chkDefault->isChecked());
    setListLines(lines);
    txtDesc->clear();
    txtCmd->clear();
    chkDefault->setChecked(false);
    if (lstCommands->count() >= kExportLineCount) {
        cmdAdd->setEnabled(false);
        services::MsgBox(QStringLiteral("Maximum export commands (10) has been reached!\n"
                                        "A command must be deleted in order to add another"));
    }
}

// Needs a current item that is also selected. It only copies that line's fields into the entry
// boxes, and the line itself stays in the list.
void frmExpParm::cmdChange_Click()
{
    QListWidgetItem *item = lstCommands->currentItem();
    if (!item || !item->isSelected())
        return;
    m_changed = true;
    const ExportLineFields f = SplitExportLine(item->text());
    txtDesc->setText(f.description);
    txtCmd->setText(f.command);
    chkDefault->setChecked(f.isDefault);
}

void frmExpParm::cmdDelete_Click()
{
    QListWidgetItem *item = lstCommands->currentItem();
    if (!item || !item->isSelected())
        return;
    m_changed = true;
    // takeItem removes the item and hands it over, so it is deleted here.
    delete lstCommands->takeItem(lstCommands->row(item));
    // Deleting a line from a full list makes room again, so Add comes back on.
    if (!cmdAdd->isEnabled() && lstCommands->count() < kExportLineCount)
        cmdAdd->setEnabled(true);
}

void frmExpParm::cmdBrowse_Click()
{
    services::FileDialogRequest req;
    req.title = QStringLiteral("Export Command");
    req.filter = QStringLiteral("All Files (*);;Applications (*.exe)");
    req.mustExist = true;
    // A cancelled dialog returns no value and leaves the command line as it was.
    const std::optional<QString> chosen = services::ui().openFileName(req, this);
    if (!chosen)
        return;
    // One word of the command line, whatever blanks the path holds.
    txtCmd->setText(services::JoinCommandLine({*chosen}));
}

// A directory that no longer exists is reported and replaced by the program directory. An empty
// one also starts at the program directory.
void frmExpParm::cmdBrowseExp_Click()
{
    QString dir = lblExportDir->text();
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        services::MsgBox(QStringLiteral("Directory ") + dir + QStringLiteral(" is invalid!"));
        dir = ProgramDirectory();
    }
    if (dir.isEmpty())
        dir = ProgramDirectory();
    services::FileDialogRequest req;
    req.title = QStringLiteral("Select \"Export To\" Directory");
    req.initialDir = dir;
    const std::optional<QString> chosen = services::ui().directoryName(req, this);
    // Cancelling, or an empty answer, keeps the current directory.
    if (chosen && !chosen->isEmpty())
        setExportDir(*chosen);
}

// The globals are updated first and then the settings file is written. Unused slots of gExpList
// become empty strings, so lines that were deleted do not survive. An unknown shown type keeps the
// stored type. If the write fails, the globals stay updated but m_changed stays set and false is
// returned.
bool frmExpParm::SaveExportSettings()
{
    const int type = shownType();
    if (type >= 0)
        gExportType = type;
    m_loadedType = gExportType;
    const QStringList lines = listLines();
    for (int i = 0; i < kExportLineCount; ++i)
        gExpList[size_t(i)] = i < lines.size() ? lines.at(i) : QString();
    // The program directory is stored as an empty path, which load shows as the program directory
    // again.
    gExportPath = lblExportDir->text() == ProgramDirectory() ? QString() : lblExportDir->text();
    QString error;
    if (!WriteSettingsOf(SettingWriter::ExportDialog, gSettingsFile, &error)) {
        services::MsgBox(
            QStringLiteral("The export parameters could not be saved to %1:\n%2").arg(gSettingsFile, error),
            services::MsgButtons::Ok, services::MsgIcon::Warning);
        return false;
    }
    m_changed = false;
    return true;
}

void frmExpParm::cmdOK_Click()
{
    // A file that cannot be written keeps the editor open, so that nothing typed is lost.
    if (!SaveExportSettings())
        return;
    // Marks the close as decided, so that mayClose lets it through without asking about changes
    // again.
    m_closing = true;
    done(QDialog::Accepted);
}

// Cancel keeps the editor open, Yes closes only if saving succeeds, and No closes and drops the
// changes.
bool frmExpParm::mayClose()
{
    if (m_closing)
        return true;
    // Radio changes are only noticed here, so they are checked before deciding whether anything
    // changed.
    if (!m_changed)
        CheckExportTypeChanged();
    if (!m_changed)
        return true;
    switch (services::MsgBox(QStringLiteral("Changes have been made!\nSave Changes?"),
                             services::MsgButtons::YesNoCancel, services::MsgIcon::None,
                             QStringLiteral("Save Changes"))) {
    case services::MsgResult::Cancel:
        return false;
    case services::MsgResult::Yes:
        return SaveExportSettings();
    default:
        return true;
    }
}

// Escape, the Exit button, the Exit menu item and the window's close button all arrive here, and
// the close happens only if mayClose agrees.
void frmExpParm::reject()
{
    if (!mayClose())
        return;
    m_closing = true;
    QDialog::done(QDialog::Rejected);
}

void frmExpParm::closeEvent(QCloseEvent *event)
{
    // The event is ignored so that reject alone decides, and it closes through done when allowed.
    event->ignore();
    reject();
}

// The dialog lives on the stack for the length of its modal run. It is sized to its contents and,
// when a main window exists, centred on it.
void frmExpParm::ShowModal()
{
    QWidget *main = MainFrame::exists() ? &MainFrame::instance() : nullptr;
    frmExpParm dialog(main);
    dialog.adjustSize();
    if (main)
        CenterForm(main, &dialog);
    dialog.exec();
}

void frmExpParm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would otherwise press a default button on Return. Here Return clicks only the
    // focused button of this window, if it is enabled, and is consumed in every case, so that in a
    // text field it does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button->isEnabled() && button->window() == this)
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
