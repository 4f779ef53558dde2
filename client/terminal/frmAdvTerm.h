#pragma once
// The log-on settings ("Advanced Settings", opened from the terminal settings dialog): the
// prompt texts that the automatic log-on watches for, and the case conversion of the user id and
// password typed into the Connect dialog. OK stores them at once, whatever the terminal settings
// dialog does afterwards; nothing is checked, so empty texts are stored as they are.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmAdvTerm : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdvTerm(QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtLoginString = nullptr;
    QLineEdit *txtPwdString = nullptr;
    QComboBox *cboCVLogin = nullptr;
    QComboBox *cboCVPwd = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// The combo position of a stored conversion ("L" 0, "U" 1, anything else 2 "NONE") and back
// (no entry selected counts as NONE, stored empty).
int ConversionPosition(const QString &conversion);
QString ConversionAt(int position);
