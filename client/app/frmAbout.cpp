#include "frmAbout.h"

#include "Utilities.h"
#include "mdiMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Drawn rather than shipped.
QPixmap ProgramLogo()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 64, 128));
    p.setPen(QPen(QColor(192, 192, 192), 3));
    p.drawRoundedRect(QRectF(4, 6, 56, 44), 5, 5);
    p.setPen(QPen(QColor(0, 255, 128), 3));
    p.drawLine(QPointF(14, 18), QPointF(22, 26));
    p.drawLine(QPointF(22, 26), QPointF(14, 34));
    p.drawLine(QPointF(27, 36), QPointF(40, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(24, 50, 16, 6));
    p.drawRect(QRectF(16, 56, 32, 4));
    return pm;
}

namespace {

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
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(lblProduct);
    text->addWidget(lblClient);
    text->addWidget(lblVersion);
    text->addSpacing(12);
    text->addWidget(lblMaker);
    auto *top = new QHBoxLayout;
    top->addWidget(picLogo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void frmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (mdiMain::exists())
        CenterForm(&mdiMain::instance(), this);
}

void frmAbout::ShowModal()
{
    frmAbout box(mdiMain::exists() ? &mdiMain::instance() : nullptr);
    box.exec();
}
