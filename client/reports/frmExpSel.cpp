// The choice of an export line.
#include "frmExpSel.h"

#include "ExportLines.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "Utilities.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmExpSel::frmExpSel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpSel"));
    setWindowTitle(tr("Export Options"));
    // The choice is cleared on every showing, so a close by Escape or the close box, which rejects
    // without passing through Cancel, leaves it empty and Choose returns no line.
    gExportChoice.clear();

    lstOptions = new QListWidget(this);
    lstOptions->setObjectName(QStringLiteral("lstOptions"));
    // Fixed pitch, so that the description and command columns line up.
    lstOptions->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every entry of gExpList becomes a row, empty ones included, so a row's index matches its
    // place in the list.
    for (const QString &line : gExpList)
        lstOptions->addItem(line);
    // The first row starts current and selected, so OK with no click takes it, even when that line
    // is empty.
    lstOptions->setCurrentRow(0);
    lstOptions->setMinimumSize(560, 220);
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is what Return presses while the focus is in the list.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    connect(cmdOK, &QPushButton::clicked, this, &frmExpSel::takeSelection);
    connect(lstOptions, &QListWidget::itemDoubleClicked, this, &frmExpSel::takeSelection);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        gExportChoice.clear();
        reject();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstOptions);
    layout->addLayout(buttons);
}

void frmExpSel::takeSelection()
{
    // Only a current row that is also selected counts; if the user deselects it, the choice stays
    // empty from the constructor and the window still closes as accepted.
    if (QListWidgetItem *item = lstOptions->currentItem(); item && item->isSelected())
        gExportChoice = item->text();
    accept();
}

QString frmExpSel::Choose()
{
    // Without a main window the dialog has no parent and is not centred.
    QWidget *main = MainFrame::exists() ? &MainFrame::instance() : nullptr;
    frmExpSel dialog(main);
    dialog.adjustSize();
    if (main)
        CenterForm(main, &dialog);
    dialog.exec();
    return gExportChoice;
}
