// The password window that answers the host's "~GETPASSWORD~" prompt.
#include "frmPassword.h"

#include "MainFrame.h"
#include "MenuGlobals.h"
#include "PromptAnswer.h"
#include "Utilities.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPassword::frmPassword(const QString &message, QWidget *parent) : PromptDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Password Entry"));
    Label1 = new QLabel(tr("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(txtPwd);
    Label2 = new QLabel(tr("Program:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblPgm = new QLabel(this);
    lblPgm->setObjectName(QStringLiteral("lblPgm"));
    lblPgm->setTextFormat(Qt::PlainText);
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(tr("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtPwd, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(lblPgm, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 180);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPassword::cmdExit_Click);

    // Load.
    lblPgm->setText(Field(message, gFS, 2));
    txtPwd->setFocus();
}

frmPassword::~frmPassword() { FinishOnce(); }

void frmPassword::ShowModal(const QString &message)
{
    frmPassword window(message, MainFrame::exists() ? &MainFrame::instance() : nullptr);
    window.exec();
}

void frmPassword::showEvent(QShowEvent *event)
{
    PromptDialog::showEvent(event);
    if (!m_centred && MainFrame::exists()) {
        m_centred = true;
        CenterForm(&MainFrame::instance(), this);
    }
}

void frmPassword::cmdOK_Click()
{
    if (Finished())
        return;
    SendAnswerLine(txtPwd->text());
    txtPwd->clear();
    Confirm();
}

void frmPassword::cmdExit_Click() { reject(); }

void frmPassword::Unload(bool confirmed)
{
    if (!confirmed)
        SendAnswerLine(QString());
    txtPwd->clear();
}
