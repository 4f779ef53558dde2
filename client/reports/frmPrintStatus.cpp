// The small status window of a report print.
#include "frmPrintStatus.h"

#include "Utilities.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmPrintStatus::frmPrintStatus(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintStatus"));
    setWindowTitle(tr("Print Status"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    Label1 = new QLabel(tr("Now printing To:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblPrinter = new QLabel(this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setTextFormat(Qt::PlainText);
    lblPrinter->setWordWrap(true);
    lblPrinter->setMinimumWidth(280);
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblPrinter, 1);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
}

void frmPrintStatus::ShowNow()
{
    adjustSize();
    CenterOnScreen(this);
    show();
    repaint();
}

void frmPrintStatus::SetPrinterText(const QString &text)
{
    lblPrinter->setText(text);
    adjustSize();
    repaint();
}
