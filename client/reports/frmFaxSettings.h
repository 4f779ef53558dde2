#pragma once
// "Fax Settings": the session's fax server, the prefix put in front of the host's fax numbers
// and whether a cover page is sent; OK stores them in the session and in the [FAX] section of
// the configuration file.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmFaxSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmFaxSettings(QWidget *parent = nullptr);

    QLineEdit *txtFaxServer;
    QLineEdit *txtPrefix;
    QRadioButton *optSend[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

private:
    void Store();
};

// Shows a fresh settings window modally and returns when it has closed.
void ShowFaxSettings(QWidget *parent = nullptr);
