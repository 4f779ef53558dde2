#pragma once
// The help-text window: a modeless document window showing a help record's title and text,
// opened by the host's "~FIELDHELP~". The user may edit the text and store it back (WRITEHELP);
// each window ends with exactly one of: the text stored, or one bare carriage return to the host.
//
// Closing, whatever closes it (Exit, the close box, the terminal window's unload), runs the close
// rules (HelpText.h). A store that fails keeps the window open with the user's edits: a refusal
// by the host has been shown by the reply path, a missing connection is said here.
// One instance at a time; gHelpLoaded is 1 while it exists. A second "~FIELDHELP~" while it is
// open only brings it forward, with the text of the first, and Save stores under the first key.

#include "DocumentWindows.h"
#include "ElidedLabel.h"

#include <QWidget>

class QAction;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// Says when a help-text window opens or closes (gHelpLoaded changes): other windows turn their
// help commands off while one is open.
class HelpTextPresence : public QObject
{
    Q_OBJECT
public:
    static HelpTextPresence &instance();
signals:
    void changed();
};

class frmHelpText : public QWidget, public DocumentMenuBar
{
    Q_OBJECT
public:
    // The dispatcher's show: loads the window from message, or brings the loaded one forward.
    static void ShowModeless(const QString &message);
    // The loaded window, or nullptr.
    static frmHelpText *loaded();
    // Brings the loaded window to the front, with the keyboard in its text.
    static void BringForward();
    // Closes the loaded window by its rules (the terminal window's unload).
    static void Unload();

    ElidedLabel *lblTitle = nullptr;
    QPlainTextEdit *txtHelp = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpAbout = nullptr;

    void cmdSave_Click();
    void cmdExit_Click();

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter on a focused Save or Exit presses that button, as Space does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmHelpText(const QString &message);
    ~frmHelpText() override;

    // Hands the text to the host; false (the window stays, edits kept) when it was not stored.
    bool store();
    void closeWindow();
    void finished();

    QMdiSubWindow *m_subWindow = nullptr;
    // The key the window was opened with: the text is stored under it, whatever other help
    // commands do with gHelpKey meanwhile.
    QString m_helpKey;
    bool m_changed = false;
    QString m_action = QStringLiteral("EXIT");
    bool m_closing = false; // the close rules have let the window go
    bool m_storing = false; // waiting for the host to store the text
    bool m_done = false;    // the window has given its one answer

    static frmHelpText *s_instance;
};
