// The command-button editor ("Define Command Buttons").
#include "frmButtons.h"

#include "MainFrame.h"
#include "MenuGlobals.h"
#include "SessionCommands.h"
#include "Utilities.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmButtons::frmButtons(QWidget *parent)
    : CommandEditor({QStringLiteral("&Save"), QStringLiteral("&Exit"), QStringLiteral("&Return  ^[13]"),
                     QStringLiteral("&Escape ^[27]"), QStringLiteral("&Dos Command ^[DOS]"), false},
                    parent)
{
    setObjectName(QStringLiteral("frmButtons"));
    setWindowTitle(QStringLiteral("Define Command Buttons"));
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Each half of the grid takes three columns (caption, command and label), and the command box
    // gets the larger share of the width.
    for (int column = 0; column < 2; ++column) {
        grid->addWidget(new QLabel(QStringLiteral("Command String")), 0, column * 3 + 1);
        grid->addWidget(new QLabel(QStringLiteral("Label")), 0, column * 3 + 2);
        grid->setColumnStretch(column * 3 + 1, 3);
        grid->setColumnStretch(column * 3 + 2, 2);
    }
    for (int i = 0; i < 16; ++i) {
        // Buttons 1 to 8 fill rows 1 to 8 of the left half and buttons 9 to 16 the right half: i =
        // 10 (Button 11) lands in row 3, column 3.
        const int row = 1 + i % 8;
        const int column = (i / 8) * 3;
        Label1[i] = new QLabel(QStringLiteral("Button %1").arg(i + 1));
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        txtButton[i] = NewCommandBox(QStringLiteral("txtButton%1").arg(i), true);
        txtBtnLabel[i] = NewCommandBox(QStringLiteral("txtBtnLabel%1").arg(i), false);
        Label1[i]->setBuddy(txtButton[i]);
        grid->addWidget(Label1[i], row, column);
        grid->addWidget(txtButton[i], row, column + 1);
        grid->addWidget(txtBtnLabel[i], row, column + 2);
    }
    setPage(page);

    // Load.
    const bool bar = MainFrame::exists();
    for (int i = 0; i < 16; ++i) {
        txtButton[i]->setText(gButtonCommand[i]);
        // With the main window present the labels are read from its bar buttons; otherwise they
        // come from gButtonLabel.
        txtBtnLabel[i]->setText(bar ? MainFrame::instance().cmdButton[i]->text() : gButtonLabel[i]);
    }
    // The width is fixed at 860 and the height is taken from the size hint.
    resize(860, sizeHint().height());
    if (bar)
        CenterForm(&MainFrame::instance(), this);
}

void frmButtons::ShowModal()
{
    // The main window is the parent only when it exists.
    frmButtons dialog(MainFrame::exists() ? &MainFrame::instance() : nullptr);
    dialog.exec();
}

void frmButtons::store()
{
    for (int i = 0; i < 16; ++i) {
        // All 16 commands and labels are stored as typed, with no check.
        gButtonCommand[i] = txtButton[i]->text();
        // The bar buttons' captions are the stored labels.
        gButtonLabel[i] = txtBtnLabel[i]->text();
        if (MainFrame::exists())
            MainFrame::instance().cmdButton[i]->setText(gButtonLabel[i]);
    }
    // This is called only once every command and label is in the globals.
    session::PromptSaveSettings();
}
