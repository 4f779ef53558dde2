#pragma once
// What the command-button editor and the function-key editor share: a modal dialog with OK and
// Cancel, a File menu that does the same (Save is OK, Exit is Cancel), and an Insert menu that
// types a caret code at the caret of the text box that had the focus, replacing its selection as
// typed text would, whether the menu is opened with the mouse or the keyboard. Closing by the
// window frame is Cancel. Caret codes are not checked; OK refuses, with a message, a box that the
// session file would not give back whole (longer than kMaxSettingChars, or a character beyond
// Latin-1, captions included).

#include <QDialog>
#include <QStringList>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

class CommandEditor : public QDialog
{
    Q_OBJECT
public:
    // The captions of the menu items, which differ slightly between the two editors.
    struct MenuCaptions
    {
        QString save, exit, insertReturn, insertEscape, insertDos;
        bool separatorBeforeExit = false;
    };

    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuInsert = nullptr;
    QAction *mnuInsertReturn = nullptr;
    QAction *mnuInsertEscape = nullptr;
    QAction *mnuInsertDos = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    CommandEditor(const MenuCaptions &captions, QWidget *parent);
    // Puts the page of boxes between the menu bar and the buttons.
    void setPage(QWidget *page);
    // Stores the boxes into the settings (OK, File > Save).
    virtual void store() = 0;

private:
    void insertText(const QString &text);
};

// A text box without a practical length limit. OK refuses characters above U+00FF in every box,
// naming the box's text: in the boxes whose text goes to the host (command strings) as text the
// host cannot take, in the others (captions) as text the session file cannot keep.
QLineEdit *NewCommandBox(const QString &objectName, bool sentToHost);
