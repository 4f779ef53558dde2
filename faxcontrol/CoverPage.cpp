/*
 * Builds the Fax Cover Page property page and moves its values between the widgets and the
 * Tamreler control's text properties. The constructor creates ten line edits in a grid inside a
 * group box and puts the cover text box below the group. Every edit or click marks the page
 * changed. LoadFrom and ApplyTo walk kFrameBoxes in one fixed order, add the cover text inside
 * that walk, and then read or write SendCoverPage as Yes or No. The send checkbox decides whether
 * the group box can be edited.
 */
#include "CoverPage.h"

#include "Tamreler.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Load and apply order of the frame's boxes; the cover text goes in after CoverSubject.
const CoverPage::Box CoverPage::kFrameBoxes[10] = {
    {&CoverPage::txtCoverSenderOrg, "CoverSenderOrg"},
    {&CoverPage::txtCoverSenderName, "CoverSenderName"},
    {&CoverPage::txtCoverRecipientOrg, "CoverRecipientOrg"},
    {&CoverPage::txtCoverRecipientName, "CoverRecipientName"},
    {&CoverPage::txtCoverDate, "CoverDate"},
    {&CoverPage::txtCoverSubject, "CoverSubject"},
    {&CoverPage::txtCoverRecipientPhone, "CoverRecipientPhone"},
    {&CoverPage::txtCoverRecipientEmail, "CoverRecipientEmail"},
    {&CoverPage::txtCoverSenderPhone, "CoverSenderPhone"},
    {&CoverPage::txtCoverSenderEmail, "CoverSenderEmail"},
};

CoverPage::CoverPage(QWidget *parent) : TamrelerPropertyPage(QStringLiteral("Fax Cover Page"), parent)
{
    setObjectName(QStringLiteral("CoverPage"));
    auto *page = new QVBoxLayout(this);
    chkSendCoverPage = new QCheckBox(QStringLiteral("Send Cover Page"), this);
    chkSendCoverPage->setObjectName(QStringLiteral("chkSendCoverPage"));
    page->addWidget(chkSendCoverPage);
    // clicked is not emitted by setCheckState, so this runs only on a user click and not while
    // LoadFrom fills the page.
    connect(chkSendCoverPage, &QCheckBox::clicked, this, [this] {
        MarkChanged();
        EnableCoverPageFrame();
    });

    fraCoverPageInfo = new QGroupBox(QStringLiteral("Cover Page Information"), this);
    fraCoverPageInfo->setObjectName(QStringLiteral("fraCoverPageInfo"));
    // Starts disabled; LoadFrom enables it when SendCoverPage reads Yes.
    fraCoverPageInfo->setEnabled(false);
    auto *grid = new QGridLayout(fraCoverPageInfo);
    struct Place
    {
        // Pointer to the member that will hold the new edit, so one loop can create and store all
        // ten boxes.
        QLineEdit *CoverPage::*box;
        const char *name;
        const char *label;
        int row, column;
    };
    const Place places[] = {
        {&CoverPage::txtCoverDate, "txtCoverDate", "Date:", 0, 0},
        {&CoverPage::txtCoverSubject, "txtCoverSubject", "Subject:", 0, 1},
        {&CoverPage::txtCoverRecipientName, "txtCoverRecipientName", "Recipient's Name:", 1, 0},
        {&CoverPage::txtCoverSenderName, "txtCoverSenderName", "Sender's Name:", 1, 1},
        {&CoverPage::txtCoverRecipientOrg, "txtCoverRecipientOrg", "Recipient's Organization/Company:", 2, 0},
        {&CoverPage::txtCoverSenderOrg, "txtCoverSenderOrg", "Sender's Organization/Company:", 2, 1},
        {&CoverPage::txtCoverRecipientPhone, "txtCoverRecipientPhone", "Recipient's Voice Phone Number:", 3, 0},
        {&CoverPage::txtCoverSenderPhone, "txtCoverSenderPhone", "Sender's Voice Phone Number:", 3, 1},
        {&CoverPage::txtCoverRecipientEmail, "txtCoverRecipientEmail", "Recipient's E-Mail Address:", 4, 0},
        {&CoverPage::txtCoverSenderEmail, "txtCoverSenderEmail", "Sender's E-Mail Address:", 4, 1},
    };
    for (const Place &p : places) {
        QLineEdit *box = new QLineEdit(fraCoverPageInfo);
        box->setObjectName(QLatin1String(p.name));
        // LoadFrom and ApplyTo reach the edits only through these members, so each table entry
        // must name a distinct member.
        this->*(p.box) = box;
        auto *label = new QLabel(QLatin1String(p.label), fraCoverPageInfo);
        label->setBuddy(box);
        // Each logical row takes two grid rows, label above box. For example, row 2, column 1
        // (Sender's Organization) puts its label on grid row 4 and its box on grid row 5.
        grid->addWidget(label, p.row * 2, p.column);
        grid->addWidget(box, p.row * 2 + 1, p.column);
        connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    }
    // The cover text's label belongs to the frame, its box to the page.
    auto *textLabel = new QLabel(QStringLiteral("Cover Page Text:"), fraCoverPageInfo);
    // Grid row 10 is the first free row after the five label and box pairs (rows 0 to 9), and the
    // label spans both columns.
    grid->addWidget(textLabel, 10, 0, 1, 2);
    page->addWidget(fraCoverPageInfo);

    txtCoverText = new QPlainTextEdit(this);
    txtCoverText->setObjectName(QStringLiteral("txtCoverText"));
    textLabel->setBuddy(txtCoverText);
    connect(txtCoverText, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    page->addWidget(txtCoverText, 1);
}

void CoverPage::EnableCoverPageFrame()
{
    switch (chkSendCoverPage->checkState()) {
    case Qt::Unchecked:
        fraCoverPageInfo->setEnabled(false);
        break;
    case Qt::Checked:
        fraCoverPageInfo->setEnabled(true);
        break;
    default:
        break;
    }
}

void CoverPage::LoadFrom(Tamreler &control)
{
    // Reading CoverDate goes through the control, which turns an empty date into today's.
    for (int i = 0; i < 10; ++i) {
        // The cover text is not in the table because its widget is a QPlainTextEdit, while the
        // table holds QLineEdit members. It is slotted in at index 6 instead.
        if (i == 6)
            txtCoverText->setPlainText(PropertyText(control, "CoverText"));
        (this->*(kFrameBoxes[i].box))->setText(PropertyText(control, kFrameBoxes[i].property));
    }
    // Only the exact text Yes checks the box. Anything else, an empty value included, leaves it
    // unchecked, so loading never sets the middle tristate value.
    chkSendCoverPage->setCheckState(PropertyText(control, "SendCoverPage") == QLatin1String("Yes") ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    // Needed because setCheckState does not emit clicked, so the frame's enabled state would
    // otherwise not follow the loaded value.
    EnableCoverPageFrame();
}

void CoverPage::ApplyTo(Tamreler &control)
{
    for (int i = 0; i < 10; ++i) {
        // Same position as in LoadFrom, so CoverText is written between CoverSubject and
        // CoverRecipientPhone.
        if (i == 6)
            LetText(control, "CoverText", txtCoverText->toPlainText());
        LetText(control, kFrameBoxes[i].property, (this->*(kFrameBoxes[i].box))->text());
    }
    // A partly checked box is written as No, since only Qt::Checked maps to Yes.
    LetText(control, "SendCoverPage",
            chkSendCoverPage->checkState() == Qt::Checked ? QStringLiteral("Yes") : QStringLiteral("No"));
}
