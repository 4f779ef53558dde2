// The function-key editor ("Function Key Mapping").
#include "frmFunk.h"

#include "MenuGlobals.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

frmFunk::frmFunk(QWidget *parent)
    : CommandEditor({QStringLiteral("&Save"), QStringLiteral("E&xit"), QStringLiteral("&Return ^[13]"),
                     QStringLiteral("&Escape ^[27]"), QStringLiteral("&DOS Command ^[DOS]"), true},
                    parent)
{
    setObjectName(QStringLiteral("frmFunk"));
    setWindowTitle(QStringLiteral("Function Key Mapping"));
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int column = 0; column < 2; ++column) {
        grid->addWidget(new QLabel(QStringLiteral("Key")), 0, column * 2);
        grid->addWidget(new QLabel(QStringLiteral("Command String")), 0, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
    }
    // Box k shows its key in the label and sits in the left pair of columns for k 0..15 and the
    // right pair for k 16..31. For example, k = 17 is shifted, so its key is 17 - 15 = 2 and its
    // label is "sF2"; it goes to grid row 1 + 17 % 16 = 2, column (17 / 16) * 2 = 2.
    for (int k = 0; k < 32; ++k) {
        const bool shifted = k >= 16;
        const int key = shifted ? k - 15 : k + 1;
        auto *label = new QLabel((shifted ? QStringLiteral("sF%1") : QStringLiteral("F%1")).arg(key));
        txtFunk[k] = NewCommandBox(QStringLiteral("txtFunk%1").arg(k), true);
        label->setBuddy(txtFunk[k]);
        grid->addWidget(label, 1 + k % 16, (k / 16) * 2);
        grid->addWidget(txtFunk[k], 1 + k % 16, (k / 16) * 2 + 1);
    }
    setPage(page);

    // Load (the dialog keeps the place the desktop gives it).
    for (int i = 1; i <= 16; ++i) {
        // gFKey and gShiftFKey are read from index 1 to 16, so i = 1 fills box 0 (F1) and box 16
        // (sF1).
        txtFunk[i - 1]->setText(gFKey[i]);
        txtFunk[i + 15]->setText(gShiftFKey[i]);
    }
    // The width is fixed at 700 and the height comes from the two columns of sixteen rows.
    resize(700, sizeHint().height());
}

void frmFunk::store()
{
    for (int i = 1; i <= 16; ++i) {
        // store() writes back with the same index mapping as the load, so box i - 1 goes to
        // gFKey[i] and box i + 15 goes to gShiftFKey[i].
        gFKey[i] = txtFunk[i - 1]->text();
        gShiftFKey[i] = txtFunk[i + 15]->text();
    }
}
