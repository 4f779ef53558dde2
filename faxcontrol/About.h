#pragma once
// Property page "About": what the control is and who makes it; nothing to edit.

#include "TamrelerPropertyPage.h"

class About : public TamrelerPropertyPage
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);

protected:
    void LoadFrom(Tamreler &) override {}
    void ApplyTo(Tamreler &) override {}
};
