#pragma once
// The terminal settings dialog ("Terminal Settings"): shows the emulator's live state and the
// session's terminal settings, checks the two row counts, and at OK applies every change to the
// emulator at once, stores it in the shared settings, renames the main window and offers to save
// the session file. Cancel stores nothing of the dialog; what opening it read from the emulator
// (emulation, columns, rows) is in the settings already.
//
// The font and colour dialogs change only the sample; OK takes font and colours from it.

#include "UiServices.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TerminalEmulator;

class frmTerm : public QDialog
{
    Q_OBJECT
public:
    explicit frmTerm(TerminalEmulator &emulator, QWidget *parent = nullptr);

    // Options > Terminal Settings: modal over the main window, on the terminal window's emulator.
    static void ShowModal();

    void cmdSetFont_Click();
    void cmdSetColor_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFunk_Click();
    void cmdAdvanced_Click();

    // The working copy of the sample, as OK will take it.
    services::FontChoice SampleFont() const { return m_sampleFont; }
    int SampleBackColor() const { return m_back; }
    int SampleNormalColor() const { return m_normal; }
    int SampleBoldColor() const { return m_bold; }

    QTabWidget *SSTab1 = nullptr;
    QListWidget *lstTermTypes = nullptr;
    QLineEdit *txtMdiCaption = nullptr;
    QLineEdit *txtBufferRows = nullptr;
    QLineEdit *txtRows = nullptr;
    QComboBox *cboCols = nullptr;
    QRadioButton *optKPApp = nullptr;
    QRadioButton *optKPNum = nullptr;
    QRadioButton *optCKNorm = nullptr;
    QRadioButton *optCKApp = nullptr;
    QCheckBox *chkEcho = nullptr;
    QCheckBox *chkPrintPass = nullptr;
    QCheckBox *chkAutoSize = nullptr;
    QPushButton *cmdFunk = nullptr;
    QPushButton *cmdAdvanced = nullptr;
    std::array<QLabel *, 4> lblFonts{};
    QPushButton *cmdSetFont = nullptr;
    QRadioButton *optBack = nullptr;
    QRadioButton *optNormal = nullptr;
    QRadioButton *optBold = nullptr;
    QPushButton *cmdSetColor = nullptr;
    QFrame *pnlSample = nullptr;
    QLabel *lblNormal = nullptr;
    QLabel *lblBold = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void buildControls();
    void load();
    void showSample();

    TerminalEmulator &m_vt;
    services::FontChoice m_sampleFont;
    int m_back = 0;
    int m_normal = 0;
    int m_bold = 0;

    // The emulator's font when the dialog opened.
    QString mOldFontName;
    int mOldFontSize = 0;
    bool mOldFontBold = false;
    bool mOldFontItalic = false;
};
