#pragma once
// The small status window of a report print: which printer and which font the report goes to.
// Modeless; it lives for one print, and its OK button (Escape, the close box) closes it early
// while the print goes on.

#include <QDialog>

class QLabel;
class QPushButton;

class frmPrintStatus : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintStatus(QWidget *parent = nullptr);

    // Shows the window and paints it at once (the print that follows does not yield): returns
    // once the window is on the screen and drawn, or after kExposeWaitMs without the window
    // system showing it.
    void ShowNow();
    void SetPrinterText(const QString &text);

    QLabel *Label1 = nullptr;
    QLabel *lblPrinter = nullptr;
    QPushButton *cmdOK = nullptr;

    static constexpr int kExposeWaitMs = 2000;
};
