#pragma once
// Property page "Required Fax Information": the six properties every fax needs and the fax type.

#include "TamrelerPropertyPage.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class General : public TamrelerPropertyPage
{
    Q_OBJECT

public:
    explicit General(QWidget *parent = nullptr);

    // "File (.TXT)" enables the file name and disables the text; "Text ===>" the other way round.
    void EnableFaxTypeFields();

    QLineEdit *txtServerName;
    QLineEdit *txtFaxDescription;
    QLineEdit *txtFaxNumberTo;
    QLineEdit *txtFaxNumberFrom;
    QLineEdit *txtFileName;
    QPlainTextEdit *txtText;
    QGroupBox *fraFaxType;
    QRadioButton *optFaxType[2];

protected:
    void LoadFrom(Tamreler &control) override;
    void ApplyTo(Tamreler &control) override;
};
