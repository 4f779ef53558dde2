// The log-on settings ("Advanced Settings" of the terminal settings dialog).
#include "frmAdvTerm.h"

#include "MenuGlobals.h"
#include "TermSettingsRules.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Anything other than exactly "L" or "U", the empty text included, selects the third entry.
int ConversionPosition(const QString &conversion)
{
    if (conversion == QLatin1String("L"))
        return 0;
    if (conversion == QLatin1String("U"))
        return 1;
    return 2;
}

// The third entry and no selection (-1) both store an empty text, so a stored value other than "L"
// or "U" comes back empty after OK.
QString ConversionAt(int position)
{
    switch (position) {
    case 0: return QStringLiteral("L");
    case 1: return QStringLiteral("U");
    default: return QString();
    }
}

frmAdvTerm::frmAdvTerm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAdvTerm"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    auto *root = new QVBoxLayout(this);
    auto *frame1 = new QGroupBox(QStringLiteral("Login Settings"));
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(frame1);
    txtLoginString = new QLineEdit;
    txtLoginString->setObjectName(QStringLiteral("txtLoginString"));
    txtPwdString = new QLineEdit;
    txtPwdString->setObjectName(QStringLiteral("txtPwdString"));
    cboCVLogin = new QComboBox;
    cboCVLogin->setObjectName(QStringLiteral("cboCVLogin"));
    cboCVPwd = new QComboBox;
    cboCVPwd->setObjectName(QStringLiteral("cboCVPwd"));
    form->addRow(QStringLiteral("Login String"), txtLoginString);
    form->addRow(QStringLiteral("Password String"), txtPwdString);
    form->addRow(QStringLiteral("Convert Login"), cboCVLogin);
    form->addRow(QStringLiteral("Convert Password"), cboCVPwd);
    root->addWidget(frame1);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter in either text box presses it.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmAdvTerm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdvTerm::cmdCancel_Click);

    // Load.
    const QStringList conversions{QStringLiteral("lower-case"), QStringLiteral("UPPER-CASE"), QStringLiteral("NONE")};
    // The order of these three entries must match positions 0, 1 and 2 in ConversionPosition and
    // ConversionAt.
    cboCVLogin->addItems(conversions);
    cboCVPwd->addItems(conversions);
    txtLoginString->setText(gLoginString);
    txtPwdString->setText(gPwdString);
    cboCVLogin->setCurrentIndex(ConversionPosition(gConvUser));
    cboCVPwd->setCurrentIndex(ConversionPosition(gConvPwd));
    adjustSize();
    CenterForm(parent, this);
}

void frmAdvTerm::cmdOK_Click()
{
    // Both strings are kept in the session file: one it would not give back whole is refused.
    for (QLineEdit *box : {txtLoginString, txtPwdString}) {
        // The login string is checked before the password string; the first one refused gets the
        // focus with its text selected, and nothing is stored.
        if (const QString problem = SettingTextProblem(box->text()); !problem.isEmpty()) {
            services::MsgBox(problem);
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    // The globals are written only after both texts passed, so a refusal leaves all four as they
    // were.
    gLoginString = txtLoginString->text();
    gPwdString = txtPwdString->text();
    gConvUser = ConversionAt(cboCVLogin->currentIndex());
    gConvPwd = ConversionAt(cboCVPwd->currentIndex());
    accept();
}

// Cancel leaves all four globals as they were; only OK writes them.
void frmAdvTerm::cmdCancel_Click() { reject(); }
