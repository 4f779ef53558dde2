// Edits one bookmark ("Add Bookmark", "Change Bookmark").
#include "frmAddBook.h"

#include "BookmarkFile.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmAddBook::frmAddBook(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddBook"));
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Command"));
    txtCommand = new QLineEdit;
    txtCommand->setObjectName(QStringLiteral("txtCommand"));
    txtCommand->setMaxLength(32767);
    txtCommand->setMinimumWidth(260);
    label->setBuddy(txtCommand);
    chkHeader = new QCheckBox(QStringLiteral("Header Only"));
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // No button is default, so Enter in the text box reaches OK only through the returnPressed
    // connection below.
    cmdOK->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("&Cancel"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtCommand, 0, 1);
    grid->addWidget(chkHeader, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddBook::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAddBook::cmdExit_Click);
    connect(txtCommand, &QLineEdit::returnPressed, this, &frmAddBook::cmdOK_Click);

    // Set-up.
    if (!gBookmark.isEmpty()) {
        setWindowTitle(QStringLiteral("Change Bookmark"));
        if (IsBookmarkHeader(gBookmark)) {
            // The header prefix is taken off for editing and held by the check box instead; OK
            // puts it back in front.
            gBookmark = gBookmark.mid(gHeaderMark.size());
            chkHeader->setChecked(true);
        }
        txtCommand->setText(gBookmark);
    } else {
        setWindowTitle(QStringLiteral("Add Bookmark"));
        txtCommand->clear();
    }
    adjustSize();
    // The dialog is centred on the main window only when that window exists; otherwise it is not
    // moved.
    if (MainFrame::exists())
        CenterForm(&MainFrame::instance(), this);
}

void frmAddBook::cmdOK_Click()
{
    const QString text = txtCommand->text();
    // A refused text keeps the dialog open, leaves gBookmark as the constructor left it and puts
    // the focus back in the box.
    if (const QString problem = BookmarkTextProblem(text); !problem.isEmpty()) {
        services::MsgBox(problem);
        txtCommand->setFocus();
        return;
    }
    gBookmark = chkHeader->isChecked() ? gHeaderMark + text : text;
    accept();
}

void frmAddBook::cmdExit_Click() { reject(); }

void frmAddBook::reject()
{
    // Every way of cancelling ends here, cmdExit_Click included, and the cleared gBookmark is how
    // callers tell a cancel from an edit.
    gBookmark.clear();
    QDialog::reject();
}
