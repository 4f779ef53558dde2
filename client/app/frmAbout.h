#pragma once
// The About box: product name, version and maker, shown modally over the main window.

#include "ProgramLogo.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows a new About box modally, centred over the main window; returns once "OK" closed it.
    static void ShowModal();

    QLabel *picLogo = nullptr;
    QLabel *lblProduct = nullptr;
    QLabel *lblClient = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblMaker = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
