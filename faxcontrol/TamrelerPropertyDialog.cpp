#include "TamrelerPropertyDialog.h"

#include "Tamreler.h"
#include "TamrelerPropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TamrelerPropertyDialog::TamrelerPropertyDialog(const QList<Tamreler *> &selection, QWidget *parent)
    : QDialog(parent), m_selection(selection)
{
    setWindowTitle(QStringLiteral("Tamreler Properties"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    for (const QString &name : TamrelerPropertyPageNames()) {
        TamrelerPropertyPage *page = CreateTamrelerPropertyPage(name, m_tabs);
        m_pages << page;
        m_tabs->addTab(page, page->Caption());
        page->SetSelectedControls(selection);
        connect(page, &TamrelerPropertyPage::changedFlagChanged, this, &TamrelerPropertyDialog::updateApply);
    }
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyAll();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &TamrelerPropertyDialog::ApplyAll);
    updateApply();
}

void TamrelerPropertyDialog::ApplyAll()
{
    Tamreler *control = m_selection.value(0);
    if (!control)
        return;
    // Every Let the pages make is reported, in the order they make them.
    const QMetaObject::Connection relay =
        connect(control, &Tamreler::propertyChanged, this, [this, control](const QString &name) {
            emit propertyApplied(control, name);
        });
    for (TamrelerPropertyPage *page : m_pages)
        if (page->Changed())
            page->ApplyChanges();
    disconnect(relay);
    updateApply();
}

void TamrelerPropertyDialog::updateApply()
{
    bool any = false;
    for (TamrelerPropertyPage *page : m_pages)
        any = any || page->Changed();
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(any);
}
