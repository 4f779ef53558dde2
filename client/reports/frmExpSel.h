#pragma once
// The choice of an export line: all ten lines (empty ones as empty rows), the first selected.
// OK or a double-click takes the selected line; Cancel takes none. The result is gExportChoice.

#include <QDialog>

class QListWidget;
class QPushButton;

class frmExpSel : public QDialog
{
    Q_OBJECT
public:
    explicit frmExpSel(QWidget *parent = nullptr);

    // Shows the window modally over the main window; returns gExportChoice (empty: none).
    static QString Choose();

    QListWidget *lstOptions = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void takeSelection();
};
