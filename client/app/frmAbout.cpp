// The About box over the main window.
#include "frmAbout.h"

#include "Utilities.h"
#include "mdiMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text shows the text as it is, never as markup; the object name lets the label be found by
// name.
QLabel *TextLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Veltrane GUI"));
    setModal(true);

    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setPixmap(ProgramLogo());

    lblProduct = TextLabel(QStringLiteral("Veltrane"), this, "lblProduct");
    // The serif hint lets font matching pick another serif family when this one is missing.
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(28);
    serif.setBold(true);
    lblProduct->setFont(serif);
    lblClient = TextLabel(QStringLiteral("GUI Client"), this, "lblClient");
    lblVersion = TextLabel(QStringLiteral("Version 5.1.0"), this, "lblVersion");
    lblMaker = TextLabel(QStringLiteral("Quorvin, LLC"), this, "lblMaker");
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK takes Enter, which accepts and closes the box.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(lblProduct);
    text->addWidget(lblClient);
    text->addWidget(lblVersion);
    text->addSpacing(12);
    text->addWidget(lblMaker);
    auto *top = new QHBoxLayout;
    // The logo keeps to the top while the text column, with stretch 1, takes any extra width.
    top->addWidget(picLogo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes OK to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

// Centred again on every showing, after the base handling; with no main window the dialog stays
// where the window system puts it.
void frmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (mdiMain::exists())
        CenterForm(&mdiMain::instance(), this);
}

void frmAbout::ShowModal()
{
    // The box lives on the stack: exec() runs its own event loop until OK closes it, and the box
    // is destroyed on return.
    frmAbout box(mdiMain::exists() ? &mdiMain::instance() : nullptr);
    box.exec();
}
