// "Fax Settings": the session's fax server, prefix and cover page.
#include "frmFaxSettings.h"

#include "MenuGlobals.h"
#include "SessionSettings.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmFaxSettings::frmFaxSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFaxSettings"));
    setWindowTitle(QStringLiteral("Fax Settings"));
    // The window lives on the stack in ShowFaxSettings, so it must not delete itself when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *grid = new QGridLayout(this);
    txtFaxServer = new QLineEdit(this);
    txtFaxServer->setObjectName(QStringLiteral("txtFaxServer"));
    txtPrefix = new QLineEdit(this);
    txtPrefix->setObjectName(QStringLiteral("txtPrefix"));
    auto *serverLabel = new QLabel(QStringLiteral("Fax Server"), this);
    serverLabel->setBuddy(txtFaxServer);
    auto *prefixLabel = new QLabel(QStringLiteral("Fax Number Prefix"), this);
    prefixLabel->setBuddy(txtPrefix);
    grid->addWidget(serverLabel, 0, 0);
    grid->addWidget(txtFaxServer, 0, 1);
    grid->addWidget(prefixLabel, 1, 0);
    grid->addWidget(txtPrefix, 1, 1);
    auto *cover = new QGroupBox(this);
    auto *coverRow = new QHBoxLayout(cover);
    optSend[0] = new QRadioButton(QStringLiteral("Send Cover Page"), cover);
    optSend[1] = new QRadioButton(QStringLiteral("No Cover Page"), cover);
    for (int i = 0; i < 2; ++i) {
        optSend[i]->setObjectName(QStringLiteral("optSend%1").arg(i));
        coverRow->addWidget(optSend[i]);
    }
    grid->addWidget(cover, 2, 0, 1, 2);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    resize(420, sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmFaxSettings::Store);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    CenterOnScreen(this);
    txtFaxServer->setText(gFaxServer);
    txtPrefix->setText(gFaxPrefix);
    // A gSendCover of 1 checks Send Cover Page; any other value checks No Cover Page. The two
    // options share one frame, so exactly one of them is checked.
    optSend[gSendCover == 1 ? 0 : 1]->setChecked(true);
}

// Store runs only on OK; Cancel rejects and leaves the session values untouched.
void frmFaxSettings::Store()
{
    gFaxServer = txtFaxServer->text();
    gFaxPrefix = txtPrefix->text();
    // Whatever value was loaded, OK stores 1 or 0 only.
    gSendCover = optSend[0]->isChecked() ? 1 : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // The fax dialog's writer rewrites that section of gSettingsFile; on failure it fills error
    // with the reason.
    const bool written = WriteSettingsOf(SettingWriter::FaxDialog, gSettingsFile, &error);
    QApplication::restoreOverrideCursor();
    // The settings hold for this session either way; the user learns that the file kept the old ones.
    if (!written)
        services::MsgBox(QStringLiteral("The fax settings could not be saved in %1: %2").arg(gSettingsFile, error),
                         services::MsgButtons::Ok, services::MsgIcon::Warning);
    // The window closes even when the file was not written, because the session already holds the
    // new values.
    accept();
}

void ShowFaxSettings(QWidget *parent)
{
    // With no parent given, the active window owns the dialog; if none is active, it has no
    // parent.
    frmFaxSettings window(parent ? parent : QApplication::activeWindow());
    window.exec();
}
