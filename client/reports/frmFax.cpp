// "Send A Fax": the captured report sent through the fax control.
#include "frmFax.h"

#include "MenuGlobals.h"
#include "Tamreler.h"
#include "TamrelerMembers.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmFaxSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Only refused control properties are logged under this category.
Q_LOGGING_CATEGORY(lcFax, "veltrane.reports.fax")

namespace {

// The five boxes of one party in a frame, labelled as the user knows them.
QGroupBox *partyFrame(const QString &title, const char *prefix, QLineEdit *(&boxes)[5], QWidget *parent)
{
    auto *frame = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(frame);
    const char *const labels[5] = {"Fax Number", "Phone Number", "Name", "Company", "E-mail"};
    const char *const names[5] = {"Fax", "Phone", "Name", "Company", "Email"};
    for (int i = 0; i < 5; ++i) {
        boxes[i] = new QLineEdit(frame);
        // The object names join the prefix and the field name, for example "txtFromFax" or
        // "txtToEmail".
        boxes[i]->setObjectName(QStringLiteral("txt%1%2").arg(QLatin1String(prefix), QLatin1String(names[i])));
        auto *label = new QLabel(QLatin1String(labels[i]), frame);
        label->setBuddy(boxes[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

} // namespace

frmFax::frmFax(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFax"));
    setWindowTitle(QStringLiteral("Send A Fax"));
    auto *page = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *serverLabel = new QLabel(QStringLiteral("Fax Server"), this);
    txtServerName = new QLineEdit(this);
    txtServerName->setObjectName(QStringLiteral("txtServerName"));
    serverLabel->setBuddy(txtServerName);
    chkSendCover = new QCheckBox(QStringLiteral("Send Cover Page"), this);
    chkSendCover->setObjectName(QStringLiteral("chkSendCover"));
    top->addWidget(serverLabel);
    top->addWidget(txtServerName, 1);
    top->addWidget(chkSendCover);
    page->addLayout(top);

    QLineEdit *from[5];
    QLineEdit *to[5];
    fraFrom = partyFrame(QStringLiteral(" Fax From"), "From", from, this);
    fraFrom->setObjectName(QStringLiteral("fraFrom"));
    fraTo = partyFrame(QStringLiteral("Fax To"), "To", to, this);
    fraTo->setObjectName(QStringLiteral("fraTo"));
    // Index 0 is the fax box, 1 phone, 2 name, 3 company and 4 e-mail, as partyFrame created them.
    txtFromFax = from[0], txtFromPhone = from[1], txtFromName = from[2], txtFromCompany = from[3], txtFromEmail = from[4];
    txtToFax = to[0], txtToPhone = to[1], txtToName = to[2], txtToCompany = to[3], txtToEmail = to[4];
    auto *parties = new QHBoxLayout;
    parties->addWidget(fraFrom);
    parties->addWidget(fraTo);
    page->addLayout(parties);

    auto *about = new QGridLayout;
    txtFaxDate = new QLineEdit(this);
    txtFaxDate->setObjectName(QStringLiteral("txtFaxDate"));
    txtFaxDesc = new QLineEdit(this);
    txtFaxDesc->setObjectName(QStringLiteral("txtFaxDesc"));
    auto *dateLabel = new QLabel(QStringLiteral("Date"), this);
    dateLabel->setBuddy(txtFaxDate);
    auto *descLabel = new QLabel(QStringLiteral("Subject"), this);
    descLabel->setBuddy(txtFaxDesc);
    about->addWidget(dateLabel, 0, 0);
    about->addWidget(txtFaxDate, 0, 1);
    about->addWidget(descLabel, 0, 2);
    about->addWidget(txtFaxDesc, 0, 3);
    about->setColumnStretch(3, 1);
    page->addLayout(about);

    auto *coverLabel = new QLabel(QStringLiteral("Cover Page Text:"), this);
    txtCoverPage = new QPlainTextEdit(this);
    txtCoverPage->setObjectName(QStringLiteral("txtCoverPage"));
    // Tab leaves the cover text instead of typing a tab into it.
    txtCoverPage->setTabChangesFocus(true);
    coverLabel->setBuddy(txtCoverPage);
    page->addWidget(coverLabel);
    page->addWidget(txtCoverPage, 1);

    auto *buttons = new QHBoxLayout;
    cmdSend = new QPushButton(QStringLiteral("&Send Fax"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdFaxSet = new QPushButton(QStringLiteral("&Fax Settings"), this);
    cmdFaxSet->setObjectName(QStringLiteral("cmdFaxSet"));
    // The fax control draws its picture beside the buttons, as on the form it was placed on.
    brellwoodFax = new Tamreler(this);
    brellwoodFax->setObjectName(QStringLiteral("brellwoodFax"));
    // The control's properties are initialised before any put() in Send writes over them.
    brellwoodFax->InitProperties();
    buttons->addWidget(brellwoodFax);
    buttons->addStretch();
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdFaxSet);
    page->addLayout(buttons);
    resize(720, 520);

    // clicked comes only from the user, not from setChecked in SetFaxInfo, so SetFaxInfo enables
    // the fields itself.
    connect(chkSendCover, &QCheckBox::clicked, this,
            [this] { EnableCoverFields(chkSendCover->checkState() != Qt::Unchecked); });
    connect(cmdFaxSet, &QPushButton::clicked, this, [this] {
        // After the settings window closes, the server and cover choice are read again; a changed
        // prefix does not reach the To fax number, which was filled once in the constructor.
        ShowFaxSettings(this);
        SetFaxInfo();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSend, &QPushButton::clicked, this, &frmFax::Send);

    CenterOnScreen(this);
    SetFaxInfo();
    // Capture slots 0 to 4 address the recipient, 5 to 9 the sender and 10 the subject.
    QLineEdit *const fromCapture[11] = {txtToName,    txtToCompany,   txtToFax,    txtToPhone,
                                              txtToEmail,   txtFromName,    txtFromCompany, txtFromFax,
                                              txtFromPhone, txtFromEmail,   txtFaxDesc};
    for (int i = 0; i < 11; ++i)
        fromCapture[i]->setText(i == 2 ? gFaxPrefix + gCaptureInfo[2] : gCaptureInfo[i]);
    // The date goes in as text in the locale's short format and reaches the cover page as it
    // stands in the box.
    txtFaxDate->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

frmFax::~frmFax() = default;

void frmFax::ShowModal(QWidget *parent)
{
    frmFax window(parent ? parent : QApplication::activeWindow());
    window.exec();
}

void frmFax::SetFaxInfo()
{
    txtServerName->setText(gFaxServer);
    const bool cover = gSendCover == 1;
    chkSendCover->setChecked(cover);
    EnableCoverFields(cover);
}

void frmFax::EnableCoverFields(bool enabled)
{
    // With no cover page, every cover field is disabled.
    for (QWidget *w : {static_cast<QWidget *>(txtFromName), static_cast<QWidget *>(txtFromCompany),
                       static_cast<QWidget *>(txtFromFax), static_cast<QWidget *>(txtFromPhone),
                       static_cast<QWidget *>(txtFromEmail), static_cast<QWidget *>(txtToName),
                       static_cast<QWidget *>(txtToCompany), static_cast<QWidget *>(txtToPhone),
                       static_cast<QWidget *>(txtToEmail), static_cast<QWidget *>(txtFaxDate),
                       static_cast<QWidget *>(txtFaxDesc), static_cast<QWidget *>(txtCoverPage)})
        w->setEnabled(enabled);
    // The To fax number stays enabled in both cases, because Send requires it whether or not a
    // cover goes.
    txtToFax->setEnabled(true);
}

// A property the member table does not know, or one the control refuses, is only logged; the send
// goes on with the other properties.
void frmFax::put(const char *property, const QString &value)
{
    // Properties go in by their dispatch identifiers, as a container calls the control.
    const TamrelerMember *member = FindTamrelerMember(QLatin1String(property));
    if (!member || !brellwoodFax->LetProperty(member->dispatchId, value))
        qCWarning(lcFax) << "the fax control refused" << property;
}

void frmFax::Send()
{
    // The server is checked before the To number; the first one missing takes the focus and
    // nothing is sent.
    if (txtServerName->text().isEmpty()) {
        services::MsgBox(QStringLiteral("Fax server name is required!"));
        txtServerName->setFocus();
        return;
    }
    if (txtToFax->text().isEmpty()) {
        services::MsgBox(QStringLiteral("Fax TO number is required!"));
        txtToFax->setFocus();
        return;
    }
    // No return lies between here and the restore after Send, so the wait cursor always comes off.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    put("ServerName", txtServerName->text());
    put("FaxNumberFrom", txtFromFax->text());
    put("FaxNumberTo", txtToFax->text());
    put("FaxDescription", txtFaxDesc->text());
    // The control sends the file named by gReportFile, the captured report, rather than text.
    put("FaxType", QStringLiteral("File"));
    put("FileName", gReportFile);
    if (chkSendCover->checkState() == Qt::Checked) {
        put("SendCoverPage", QStringLiteral("Yes"));
        put("CoverRecipientName", txtToName->text());
        put("CoverRecipientOrg", txtToCompany->text());
        put("CoverRecipientPhone", txtToPhone->text());
        put("CoverRecipientEmail", txtToEmail->text());
        put("CoverSenderName", txtFromName->text());
        put("CoverSenderOrg", txtFromCompany->text());
        put("CoverSenderPhone", txtFromPhone->text());
        put("CoverSenderEmail", txtFromEmail->text());
        put("CoverDate", txtFaxDate->text());
        put("CoverSubject", txtFaxDesc->text());
        put("CoverText", txtCoverPage->toPlainText());
        // When the control reads back an empty cover text after the put, a single space is put in
        // its place; if the read gives no value, the text is left as it is.
        const std::optional<QVariant> text = brellwoodFax->GetProperty(QStringLiteral("CoverText"));
        if (text && text->toString().isEmpty())
            put("CoverText", QStringLiteral(" "));
    } else {
        put("SendCoverPage", QStringLiteral("No"));
    }

    qint32 error = 0;
    QString errorText;
    qint32 jobId = 0;
    // Failure comes on two levels: a failed call, with its own number and description, or an error
    // code and text from the control that are reported once the call has gone through.
    const std::optional<FaxCallError> failed = brellwoodFax->Send(error, errorText, jobId);
    QApplication::restoreOverrideCursor();

    // A failed send returns without accept, so the window stays open with the user's entries.
    if (failed) {
        services::MsgBox(QStringLiteral("Error Sending Fax\nError: %1\n%2").arg(failed->number).arg(failed->description));
        return;
    }
    // A job released to the server is scheduled even when ending the server session failed:
    // telling the user it failed would have the same fax sent twice.
    const bool released = error == 0 || errorText == QLatin1String("Error On Logout");
    if (!released) {
        services::MsgBox(QStringLiteral("Fax Control Error\nError: %1\n%2").arg(error).arg(errorText));
        return;
    }
    // Both a clean send and one that failed only at log-off end in the confirmation and close the
    // window; the second case also shows the warning.
    if (error == 0)
        services::MsgBox(QStringLiteral("Fax has been scheduled!"), services::MsgButtons::Ok, services::MsgIcon::None,
                         QStringLiteral("Fax OK"));
    else
        services::MsgBox(QStringLiteral("Fax has been scheduled!\nWarning: the fax server reported an error at log-off "
                                        "(Error: %1, %2).")
                             .arg(error)
                             .arg(errorText),
                         services::MsgButtons::Ok, services::MsgIcon::Warning, QStringLiteral("Fax OK"));
    accept();
}
