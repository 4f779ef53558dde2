#pragma once
// "Send A Fax": the captured report (TEMPRPT.TXT) sent through the fax control to the LAN fax
// server, addressed from the host's capture parameters and the session's fax settings. Every
// showing is a fresh window (and a fresh fax control); after a failed send it stays open with
// the user's entries, a successful one closes it.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Tamreler;

class frmFax : public QDialog
{
    Q_OBJECT

public:
    // Loads the window: centred on the screen, the settings, the capture's addressing, today.
    explicit frmFax(QWidget *parent = nullptr);
    ~frmFax() override;

    // Shows a fresh fax dialog modally and unloads it when it closes.
    static void ShowModal(QWidget *parent = nullptr);

    // Server name and cover choice from the session's fax settings.
    void SetFaxInfo();

    QLineEdit *txtServerName;
    QCheckBox *chkSendCover;
    QGroupBox *fraFrom;
    QLineEdit *txtFromFax, *txtFromPhone, *txtFromName, *txtFromCompany, *txtFromEmail;
    QGroupBox *fraTo;
    QLineEdit *txtToFax, *txtToPhone, *txtToName, *txtToCompany, *txtToEmail;
    QLineEdit *txtFaxDate;
    QLineEdit *txtFaxDesc;
    QPlainTextEdit *txtCoverPage;
    QPushButton *cmdSend;
    QPushButton *cmdCancel;
    QPushButton *cmdFaxSet;
    Tamreler *brellwoodFax;

private:
    void EnableCoverFields(bool enabled);
    void Send();
    void put(const char *property, const QString &value);
};
