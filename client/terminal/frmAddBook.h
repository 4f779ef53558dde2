#pragma once
// Edits one bookmark ("Add Bookmark", or "Change Bookmark" for an existing entry). Takes the
// entry from gBookmark and hands the result back there: the text as typed, with the header prefix
// in front when "Header Only" is checked; "" when cancelled. Enter in the text box is OK.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class frmAddBook : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddBook(QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdExit_Click();

    QLineEdit *txtCommand = nullptr;
    QCheckBox *chkHeader = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void reject() override; // the window frame and Escape: Cancel
};
