// The terminal settings dialog ("Terminal Settings").
#include "frmTerm.h"

#include "DocumentWindows.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "NumberRules.h"
#include "SessionCommands.h"
#include "TermSettingsRules.h"
#include "TerminalEmulator.h"
#include "Utilities.h"
#include "frmAdvTerm.h"
#include "frmFunk.h"
#include "frmTelnet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTermDialog, "veltrane.session.termsettings")

namespace {

// Stored check-box settings are 0 or 1; the file may hold another number, which the box shows
// grayed and keeps unless the user sets the box.
void ShowCheck(QCheckBox *box, int value)
{
    // The box is tristate only for a stored value that is neither 0 nor 1. A stored 2, for
    // example, shows as PartiallyChecked, while 0 and 1 give a plain two-state box.
    box->setTristate(value != 0 && value != 1);
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

// Returns the value of a partially checked box as the stored value, so a stored 2 that the user
// leaves grayed is written back as 2 and not forced to 0 or 1.
int CheckValue(const QCheckBox *box, int stored)
{
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: break;
    }
    return stored;
}

QFont SampleQFont(const services::FontChoice &f)
{
    QFont font(f.name);
    // A size of 0 or less leaves the QFont at its default point size, so the sample still shows
    // something.
    if (f.size > 0)
        font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

void SetTextColour(QWidget *w, QPalette::ColorRole role, int number)
{
    // Works on a copy of the widget's palette with one role replaced, then sets that copy back, so
    // the other roles keep their colours.
    QPalette p = w->palette();
    p.setColor(role, ColourFromNumber(number));
    w->setPalette(p);
}

} // namespace

frmTerm::frmTerm(TerminalEmulator &emulator, QWidget *parent) : QDialog(parent), m_vt(emulator)
{
    setObjectName(QStringLiteral("frmTerm"));
    setWindowTitle(QStringLiteral("Terminal Settings"));
    // The controls must exist before load() fills them from the emulator and the globals.
    buildControls();
    load();
}

void frmTerm::ShowModal()
{
    // Without a loaded terminal window there is no emulator to read or set, so the request is only
    // logged.
    if (!frmTelnet::isLoaded()) {
        qCInfo(lcTermDialog) << "no terminal window to set up";
        return;
    }
    // The VTEmulator wraps the terminal window's VT2201 for the time of the dialog; both it and
    // the dialog live on this stack frame and end when exec() returns.
    VTEmulator emulator(frmTelnet::instance().VT2201);
    frmTerm dialog(emulator, MainFrame::exists() ? &MainFrame::instance() : nullptr);
    dialog.exec();
}

void frmTerm::buildControls()
{
    auto *root = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    root->addWidget(SSTab1);

    // ---- Terminal ----
    auto *terminal = new QWidget;
    auto *tl = new QGridLayout(terminal);
    lstTermTypes = new QListWidget;
    lstTermTypes->setObjectName(QStringLiteral("lstTermTypes"));
    // The height fits five text rows, one for each of the five terminal types that load() adds.
    lstTermTypes->setFixedHeight(lstTermTypes->fontMetrics().height() * 5 + 12);
    // A click below the last entry clears the list's selection but not its current entry, which
    // OK applies: the current entry stays shown as chosen.
    connect(lstTermTypes, &QListWidget::itemSelectionChanged, this, [this] {
        // This keeps the highlight on the entry that OK will apply, since cmdOK_Click reads
        // currentRow() and not the selection.
        if (lstTermTypes->selectedItems().isEmpty() && lstTermTypes->currentItem())
            lstTermTypes->currentItem()->setSelected(true);
    });
    tl->addWidget(lstTermTypes, 0, 0, 3, 1, Qt::AlignTop);

    auto *fields = new QGridLayout;
    auto *label1 = new QLabel(QStringLiteral("Title"));
    txtMdiCaption = new QLineEdit;
    txtMdiCaption->setObjectName(QStringLiteral("txtMdiCaption"));
    txtMdiCaption->setMinimumWidth(220);
    label1->setBuddy(txtMdiCaption);
    auto *label2 = new QLabel(QStringLiteral("Buffer Rows"));
    txtBufferRows = new QLineEdit;
    txtBufferRows->setObjectName(QStringLiteral("txtBufferRows"));
    label2->setBuddy(txtBufferRows);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(txtMdiCaption, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(txtBufferRows, 1, 1);
    tl->addLayout(fields, 0, 1);

    auto *frmScreen = new QGroupBox(QStringLiteral("Screen"));
    frmScreen->setObjectName(QStringLiteral("frmScreen"));
    auto *sl = new QGridLayout(frmScreen);
    auto *label4 = new QLabel(QStringLiteral("Rows"));
    txtRows = new QLineEdit;
    txtRows->setObjectName(QStringLiteral("txtRows"));
    label4->setBuddy(txtRows);
    auto *label3 = new QLabel(QStringLiteral("Columns"));
    cboCols = new QComboBox;
    cboCols->setObjectName(QStringLiteral("cboCols"));
    label3->setBuddy(cboCols);
    sl->addWidget(label4, 0, 0);
    sl->addWidget(txtRows, 0, 1);
    sl->addWidget(label3, 1, 0);
    sl->addWidget(cboCols, 1, 1);
    tl->addWidget(frmScreen, 1, 1);

    auto *modes = new QHBoxLayout;
    auto *frmKeyPad = new QGroupBox(QStringLiteral("Keypad"));
    frmKeyPad->setObjectName(QStringLiteral("frmKeyPad"));
    auto *kl = new QVBoxLayout(frmKeyPad);
    optKPApp = new QRadioButton(QStringLiteral("Application"));
    optKPApp->setObjectName(QStringLiteral("optKPApp"));
    optKPNum = new QRadioButton(QStringLiteral("Numeric"));
    optKPNum->setObjectName(QStringLiteral("optKPNum"));
    kl->addWidget(optKPApp);
    kl->addWidget(optKPNum);
    auto *frmCursor = new QGroupBox(QStringLiteral("Cursor Keys"));
    frmCursor->setObjectName(QStringLiteral("frmCursor"));
    auto *cl = new QVBoxLayout(frmCursor);
    optCKNorm = new QRadioButton(QStringLiteral("Normal"));
    optCKNorm->setObjectName(QStringLiteral("optCKNorm"));
    optCKApp = new QRadioButton(QStringLiteral("Application"));
    optCKApp->setObjectName(QStringLiteral("optCKApp"));
    cl->addWidget(optCKNorm);
    cl->addWidget(optCKApp);
    modes->addWidget(frmKeyPad);
    modes->addWidget(frmCursor);
    tl->addLayout(modes, 2, 1);

    auto *checks = new QHBoxLayout;
    chkEcho = new QCheckBox(QStringLiteral("Local Echo"));
    chkEcho->setObjectName(QStringLiteral("chkEcho"));
    chkPrintPass = new QCheckBox(QStringLiteral("Pass-Through Print"));
    chkPrintPass->setObjectName(QStringLiteral("chkPrintPass"));
    chkAutoSize = new QCheckBox(QStringLiteral("Auto Size"));
    chkAutoSize->setObjectName(QStringLiteral("chkAutoSize"));
    checks->addWidget(chkEcho);
    checks->addWidget(chkPrintPass);
    checks->addWidget(chkAutoSize);
    tl->addLayout(checks, 3, 0, 1, 2);

    auto *more = new QHBoxLayout;
    cmdFunk = new QPushButton(QStringLiteral("&Function Keys"));
    cmdFunk->setObjectName(QStringLiteral("cmdFunk"));
    cmdAdvanced = new QPushButton(QStringLiteral("&Advanced"));
    cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
    more->addStretch();
    more->addWidget(cmdFunk);
    more->addWidget(cmdAdvanced);
    tl->addLayout(more, 4, 0, 1, 2);
    SSTab1->addTab(terminal, QStringLiteral("Terminal"));

    // ---- Font ----
    auto *fontTab = new QWidget;
    auto *fl = new QGridLayout(fontTab);
    // These indices 0 to 3 match lblFonts: name, size, bold and italic. showSample() writes the
    // labels in this order and cmdOK_Click compares them by the same indices.
    const char *fontDesc[] = {"Font Name", "Font Size", "Font Bold", "Font Italic"};
    for (int i = 0; i < 4; ++i) {
        auto *desc = new QLabel(QLatin1String(fontDesc[i]));
        desc->setObjectName(QStringLiteral("lblFontDesc%1").arg(i));
        lblFonts[i] = new QLabel;
        lblFonts[i]->setObjectName(QStringLiteral("lblFonts%1").arg(i));
        // As plain text, a font name is shown as written and is never read as rich text.
        lblFonts[i]->setTextFormat(Qt::PlainText);
        lblFonts[i]->setFrameShape(QFrame::StyledPanel);
        fl->addWidget(desc, i, 0);
        fl->addWidget(lblFonts[i], i, 1);
    }
    cmdSetFont = new QPushButton(QStringLiteral("&Set Font"));
    cmdSetFont->setObjectName(QStringLiteral("cmdSetFont"));
    fl->addWidget(cmdSetFont, 4, 1, Qt::AlignRight);
    fl->setRowStretch(5, 1);
    SSTab1->addTab(fontTab, QStringLiteral("Font"));

    // ---- Colors ----
    auto *colourTab = new QWidget;
    auto *col = new QVBoxLayout(colourTab);
    optBack = new QRadioButton(QStringLiteral("&Background"));
    optBack->setObjectName(QStringLiteral("optBack"));
    optNormal = new QRadioButton(QStringLiteral("&Normal Text"));
    optNormal->setObjectName(QStringLiteral("optNormal"));
    optBold = new QRadioButton(QStringLiteral("&Bold Text"));
    optBold->setObjectName(QStringLiteral("optBold"));
    cmdSetColor = new QPushButton(QStringLiteral("&Set Color"));
    cmdSetColor->setObjectName(QStringLiteral("cmdSetColor"));
    col->addWidget(optBack);
    col->addWidget(optNormal);
    col->addWidget(optBold);
    col->addWidget(cmdSetColor, 0, Qt::AlignRight);
    col->addStretch();
    SSTab1->addTab(colourTab, QStringLiteral("Colors"));

    // ---- sample and buttons ----
    auto *bottom = new QHBoxLayout;
    pnlSample = new QFrame;
    pnlSample->setObjectName(QStringLiteral("pnlSample"));
    pnlSample->setFrameShape(QFrame::Panel);
    pnlSample->setFrameShadow(QFrame::Sunken);
    // Without auto-fill, the Window colour that showSample() gives the panel would not be painted
    // as its background.
    pnlSample->setAutoFillBackground(true);
    auto *pl = new QVBoxLayout(pnlSample);
    lblNormal = new QLabel(QStringLiteral("NORMAL Text"));
    lblNormal->setObjectName(QStringLiteral("lblNormal"));
    lblBold = new QLabel(QStringLiteral("BOLD Text"));
    lblBold->setObjectName(QStringLiteral("lblBold"));
    pl->addWidget(lblNormal);
    pl->addWidget(lblBold);
    bottom->addWidget(pnlSample, 1);
    auto *buttons = new QVBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    bottom->addLayout(buttons);
    root->addLayout(bottom);

    connect(cmdSetFont, &QPushButton::clicked, this, &frmTerm::cmdSetFont_Click);
    connect(cmdSetColor, &QPushButton::clicked, this, &frmTerm::cmdSetColor_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTerm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTerm::cmdCancel_Click);
    connect(cmdFunk, &QPushButton::clicked, this, &frmTerm::cmdFunk_Click);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmTerm::cmdAdvanced_Click);
}

void frmTerm::load()
{
    lstTermTypes->clear();
    // The terminal type is 1-based and kept as a string, while the list rows are 0-based. For
    // example, type 3 selects row 2, "VT100".
    gTermType = QString::number(m_vt.TermType());
    lstTermTypes->addItems({QStringLiteral("No Emulation"), QStringLiteral("VT52"), QStringLiteral("VT100"),
                            QStringLiteral("VT220 7-bit"), QStringLiteral("VT220 8-bit")});
    lstTermTypes->setCurrentRow(gTermType.toInt() - 1);

    cboCols->clear();
    cboCols->addItems({QStringLiteral("80"), QStringLiteral("132")});
    // The value from Cols() is used as the combo index, so 0 selects "80" and 1 selects "132"; OK
    // stores the index the same way.
    gColumns = m_vt.Cols();
    cboCols->setCurrentIndex(gColumns);

    gRows = m_vt.Rows();
    txtRows->setText(QString::number(gRows));

    ShowCheck(chkEcho, gLocalEcho);
    ShowCheck(chkPrintPass, gPassThrough);
    ShowCheck(chkAutoSize, gAutoSize);
    // Buffer rows, echo, pass-through and auto size come from the globals, while rows, columns,
    // keypad and cursor keys come from the emulator.
    txtBufferRows->setText(QString::number(gBufferRows));
    (m_vt.Keypad() == 0 ? optKPNum : optKPApp)->setChecked(true);
    (m_vt.CursorKeys() == 0 ? optCKNorm : optCKApp)->setChecked(true);
    txtMdiCaption->setText(gMainCaption);
    txtMdiCaption->setCursorPosition(0); // a long title shows its beginning

    const VTFont font = m_vt.Font();
    // The font as loaded is kept so that OK can tell whether the user changed it.
    mOldFontName = font.Name;
    mOldFontSize = int(RoundHalfEven(font.Size));
    mOldFontBold = font.Bold;
    mOldFontItalic = font.Italic;
    m_sampleFont = {font.Name, font.Size, font.Bold, font.Italic};
    // The colours are held in members until OK, so Cancel leaves the emulator and the globals as
    // they were.
    m_back = m_vt.BackColor();
    m_normal = m_vt.ForeColor();
    m_bold = m_vt.BoldColor();
    showSample();
    // Background is the colour that Set Color changes until the user picks another radio button.
    optBack->setChecked(true);

    // The dialog is sized to its filled contents first, so that centring over the main window uses
    // the real size.
    adjustSize();
    if (MainFrame::exists())
        CenterForm(&MainFrame::instance(), this);
}

void frmTerm::showSample()
{
    lblFonts[0]->setText(m_sampleFont.name);
    lblFonts[1]->setText(FontSizeText(m_sampleFont.size));
    lblFonts[2]->setText(TrueFalseText(m_sampleFont.bold));
    lblFonts[3]->setText(TrueFalseText(m_sampleFont.italic));
    lblNormal->setFont(SampleQFont(m_sampleFont));
    lblBold->setFont(SampleQFont(m_sampleFont));
    SetTextColour(pnlSample, QPalette::Window, m_back);
    SetTextColour(lblNormal, QPalette::WindowText, m_normal);
    SetTextColour(lblBold, QPalette::WindowText, m_bold);
}

void frmTerm::cmdSetFont_Click()
{
    // The chooser starts from the current sample and its result replaces the whole sample, which
    // the labels and preview then show.
    m_sampleFont = services::ui().chooseFont(m_sampleFont, this);
    showSample();
}

void frmTerm::cmdSetColor_Click()
{
    // The reference binds to whichever colour member the checked radio button picks, with
    // background used when neither Normal nor Bold is checked. The number is turned into a colour
    // for the chooser and back again.
    int &sample = optNormal->isChecked() ? m_normal : optBold->isChecked() ? m_bold : m_back;
    sample = ColourNumber(services::ui().chooseColor(ColourFromNumber(sample), this));
    showSample();
}

void frmTerm::cmdOK_Click()
{
    // The checked texts are written back before the result is tested, so a refused entry still
    // shows as CheckTermRows normalised it.
    const TermRowsCheck check = CheckTermRows(txtBufferRows->text(), txtRows->text());
    txtBufferRows->setText(check.bufferText);
    txtRows->setText(check.rowsText);
    if (!check.ok) {
        services::MsgBox(check.message);
        return;
    }
    // The title is kept in the session file: one it would not give back whole is refused.
    if (const QString problem = SettingTextProblem(txtMdiCaption->text()); !problem.isEmpty()) {
        services::MsgBox(problem);
        txtMdiCaption->setFocus();
        txtMdiCaption->selectAll();
        return;
    }

    gRows = check.rows;
    // The globals are always updated, but the emulator's rows and columns are set only when they
    // differ from the current ones.
    if (gRows != m_vt.Rows())
        m_vt.setRows(gRows);
    gColumns = cboCols->currentIndex();
    if (gColumns != m_vt.Cols())
        m_vt.setCols(gColumns);
    // With no current row, currentRow() is -1 and the stored type becomes "0".
    gTermType = QString::number(lstTermTypes->currentRow() + 1);
    m_vt.setTermType(gTermType);
    // A box left grayed keeps its stored value here (see CheckValue).
    gLocalEcho = CheckValue(chkEcho, gLocalEcho);
    gPassThrough = CheckValue(chkPrintPass, gPassThrough);
    m_vt.setPrintPassthrough(gPassThrough == 1);
    gAutoSize = CheckValue(chkAutoSize, gAutoSize);
    // A menu window that is not loaded applies gAutoSize itself when it loads.
    if (gMenuLoaded == 1) {
        // The option menu is updated at once only while it is loaded; when SetMenuAutoSize is not
        // installed, the change is only logged.
        if (const auto &apply = documentWindows().SetMenuAutoSize)
            apply(gAutoSize == 1);
        else
            qCInfo(lcTermDialog) << "the option menu's auto size is not available";
    }
    gBufferRows = check.bufferRows;
    m_vt.setBufferRows(gBufferRows);
    // Keypad and cursor keys are stored as 0 or 1, the same coding that load() used to pick the
    // radio buttons.
    gKeyPad = optKPNum->isChecked() ? 0 : 1;
    m_vt.setKeypad(gKeyPad);
    gCursorKeys = optCKNorm->isChecked() ? 0 : 1;
    m_vt.setCursorKeys(gCursorKeys);

    if (MainFrame::exists()) {
        MainFrame &main = MainFrame::instance();
        // The main title is rebuilt while gMainCaption still holds the old caption, because the
        // rebuild gets both the old and the new caption; gMainCaption is replaced only on the next
        // line.
        main.setWindowTitle(RebuildMainCaption(main.windowTitle(), gMainCaption, txtMdiCaption->text()));
    }
    gMainCaption = txtMdiCaption->text();

    // The font is stored and applied only when one of the four labels differs from the font as
    // loaded. The size label is compared with the rounded loaded size in plain digits.
    if (lblFonts[3]->text() != TrueFalseText(mOldFontItalic) || lblFonts[2]->text() != TrueFalseText(mOldFontBold) ||
        lblFonts[1]->text() != QString::number(mOldFontSize) || lblFonts[0]->text() != mOldFontName) {
        gFontName = m_sampleFont.name;
        gFontSize = FontSizeText(m_sampleFont.size);
        gFontBold = TrueFalseText(m_sampleFont.bold);
        gFontItalic = TrueFalseText(m_sampleFont.italic);
        m_vt.setFont({m_sampleFont.name, m_sampleFont.size, m_sampleFont.bold, m_sampleFont.italic});
    }

    // The colours are always stored as decimal strings and applied to the emulator, whether or not
    // they changed.
    gBackColor = QString::number(m_back);
    gForeColor = QString::number(m_normal);
    gBoldColor = QString::number(m_bold);
    m_vt.setBackColor(m_back);
    m_vt.setForeColor(m_normal);
    m_vt.setBoldColor(m_bold);

    // The save prompt comes after all settings are stored, so a save writes the new values; the
    // dialog closes after it.
    session::PromptSaveSettings();
    accept();
}

void frmTerm::cmdCancel_Click() { reject(); }

void frmTerm::cmdFunk_Click()
{
    // The function-key editor runs modal over this dialog, and its OK stores straight into gFKey
    // and gShiftFKey, whatever this dialog's OK or Cancel does later.
    frmFunk dialog(this);
    dialog.exec();
}

void frmTerm::cmdAdvanced_Click()
{
    frmAdvTerm dialog(this);
    dialog.exec();
}
