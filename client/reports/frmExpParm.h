#pragma once
// The editor of the export command lines ([EXPORT] of the session file): up to ten lines with a
// description, a command and a default mark, the export Type from two option groups, and the
// folder that the save dialog of an export starts in.
//
// Nothing reaches the session settings or the file before Save (or Yes when closing with changes):
// Save writes Type, ExpList0..ExpList9 (empty ones too) and ExportPath, in that order.

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QAction;
class QPushButton;
class QRadioButton;

class frmExpParm : public QDialog
{
    Q_OBJECT
public:
    explicit frmExpParm(QWidget *parent = nullptr);

    // Shows a new editor modally over the main window; returns once it has closed.
    static void ShowModal();

    QLineEdit *txtDesc = nullptr;
    QLineEdit *txtCmd = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QListWidget *lstCommands = nullptr;
    std::array<QRadioButton *, 2> optAuto{};
    std::array<QRadioButton *, 2> optExport{};
    QLabel *lblExportDir = nullptr;
    QPushButton *cmdBrowseExp = nullptr;
    std::array<QLabel *, 3> Label1{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileExit = nullptr;

    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdBrowse_Click();
    void cmdBrowseExp_Click();
    // Save: writes everything and closes without a question.
    void cmdOK_Click();

    bool Changed() const { return m_changed; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // No button of this window is an implicit default: Return or Enter presses only a button that
    // has the focus; in the boxes and the list it does nothing, so that it cannot run Change over
    // what the user typed.
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void load();
    void CheckExportTypeChanged();
    // false when the file could not be written (the user was told).
    bool SaveExportSettings();
    int shownType() const;
    void setExportDir(const QString &dir);
    QStringList listLines() const;
    void setListLines(const QStringList &lines);
    bool mayClose();

    bool m_changed = false;
    int m_loadedType = 0;
    bool m_closing = false; // Save or an answered question: close without asking again
};
