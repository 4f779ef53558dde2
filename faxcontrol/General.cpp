/*
 * Builds the Required Fax Information property page and copies its fields to and from the Tamreler
 * control's text properties. The constructor stacks five labelled line edits, then places the fax
 * type group and the free-text box side by side below them. Every edit or type click marks the
 * page changed. The two radio buttons choose between sending a file and sending typed text, and
 * EnableFaxTypeFields keeps only the matching input enabled. LoadFrom calls it after setting the
 * radio button, because setChecked does not run the clicked handler.
 */
#include "General.h"

#include "Tamreler.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

General::General(QWidget *parent) : TamrelerPropertyPage(QStringLiteral("Required Fax Information"), parent)
{
    setObjectName(QStringLiteral("General"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Captures row and grid by reference, so each call puts its label and box on the next two grid
    // rows and advances the counter. After the five calls, row is 10.
    auto addBox = [&](QLineEdit *&box, const char *name, const QString &label) {
        box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        auto *l = new QLabel(label, this);
        l->setBuddy(box);
        grid->addWidget(l, row, 0, 1, 2);
        grid->addWidget(box, row + 1, 0, 1, 2);
        row += 2;
        connect(box, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    };
    addBox(txtServerName, "txtServerName", QStringLiteral("Fax Server Name:"));
    addBox(txtFaxDescription, "txtFaxDescription", QStringLiteral("Fax Description (for Fax Server Admin):"));
    addBox(txtFaxNumberTo, "txtFaxNumberTo", QStringLiteral("Recipient's Fax Number:"));
    addBox(txtFaxNumberFrom, "txtFaxNumberFrom", QStringLiteral("Sender's Fax Number:"));
    addBox(txtFileName, "txtFileName", QStringLiteral(".TXT File Location:"));

    fraFaxType = new QGroupBox(QStringLiteral("Fax Type"), this);
    fraFaxType->setObjectName(QStringLiteral("fraFaxType"));
    auto *types = new QVBoxLayout(fraFaxType);
    optFaxType[0] = new QRadioButton(QStringLiteral("File (.TXT)"), fraFaxType);
    optFaxType[1] = new QRadioButton(QStringLiteral("Text ===>"), fraFaxType);
    for (int i = 0; i < 2; ++i) {
        optFaxType[i]->setObjectName(QStringLiteral("optFaxType%1").arg(i));
        types->addWidget(optFaxType[i]);
        connect(optFaxType[i], &QRadioButton::clicked, this, [this] {
            MarkChanged();
            EnableFaxTypeFields();
        });
    }
    types->addStretch();
    // File is the starting type, which matches the text box being created disabled and the file
    // name box enabled.
    optFaxType[0]->setChecked(true);

    auto *textLabel = new QLabel(QStringLiteral("Text:"), this);
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    textLabel->setBuddy(txtText);
    txtText->setEnabled(false);
    connect(txtText, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    // The group spans the two grid rows used by the text label and the text box, in column 0.
    grid->addWidget(fraFaxType, row, 0, 2, 1);
    grid->addWidget(textLabel, row, 1);
    grid->addWidget(txtText, row + 1, 1);
    // Only the text box's row and the second column stretch, so any spare space goes to the free
    // text.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
}

void General::EnableFaxTypeFields()
{
    const bool file = optFaxType[0]->isChecked();
    txtText->setEnabled(!file);
    txtFileName->setEnabled(file);
}

void General::LoadFrom(Tamreler &control)
{
    txtText->setPlainText(PropertyText(control, "text"));
    txtFileName->setText(PropertyText(control, "FileName"));
    txtFaxNumberFrom->setText(PropertyText(control, "FaxNumberFrom"));
    txtFaxNumberTo->setText(PropertyText(control, "FaxNumberTo"));
    txtFaxDescription->setText(PropertyText(control, "FaxDescription"));
    txtServerName->setText(PropertyText(control, "ServerName"));
    const QString type = PropertyText(control, "FaxType");
    // Only the exact value Text selects the second option. Anything else, an empty value included,
    // falls back to File.
    optFaxType[type == QLatin1String("Text") ? 1 : 0]->setChecked(true);
    EnableFaxTypeFields();
}

void General::ApplyTo(Tamreler &control)
{
    LetText(control, "text", txtText->toPlainText());
    LetText(control, "FileName", txtFileName->text());
    LetText(control, "FaxNumberFrom", txtFaxNumberFrom->text());
    LetText(control, "FaxNumberTo", txtFaxNumberTo->text());
    LetText(control, "FaxDescription", txtFaxDescription->text());
    LetText(control, "ServerName", txtServerName->text());
    // The first option writes File and the second writes Text, the two values LoadFrom reads back.
    LetText(control, "FaxType", optFaxType[0]->isChecked() ? QStringLiteral("File") : QStringLiteral("Text"));
}
