#pragma once
// Property page "Fax Cover Page": whether a cover page is sent, and what it says.

#include "TamrelerPropertyPage.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

class CoverPage : public TamrelerPropertyPage
{
    Q_OBJECT

public:
    explicit CoverPage(QWidget *parent = nullptr);

    // Unchecked disables the cover-page frame, checked enables it, the third (greyed) state
    // leaves it as it is. The cover text is outside the frame and stays editable.
    void EnableCoverPageFrame();

    QCheckBox *chkSendCoverPage;
    QGroupBox *fraCoverPageInfo;
    QLineEdit *txtCoverDate;
    QLineEdit *txtCoverSubject;
    QLineEdit *txtCoverRecipientName;
    QLineEdit *txtCoverRecipientOrg;
    QLineEdit *txtCoverRecipientPhone;
    QLineEdit *txtCoverRecipientEmail;
    QLineEdit *txtCoverSenderName;
    QLineEdit *txtCoverSenderOrg;
    QLineEdit *txtCoverSenderPhone;
    QLineEdit *txtCoverSenderEmail;
    QPlainTextEdit *txtCoverText;

protected:
    void LoadFrom(Tamreler &control) override;
    void ApplyTo(Tamreler &control) override;

private:
    struct Box
    {
        QLineEdit *CoverPage::*box;
        const char *property;
    };
    // The ten boxes of the frame in the order they are loaded and applied, with the cover text
    // between them (see LoadFrom).
    static const Box kFrameBoxes[10];
};
