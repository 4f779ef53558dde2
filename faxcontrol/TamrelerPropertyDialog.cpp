#include "TamrelerPropertyDialog.h"

#include "Tamreler.h"
#include "TamrelerPropertyPage.h"

#include <QDialogButtonBox>
#include <QPointer>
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
    m_buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyAll();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TamrelerPropertyDialog::ApplyAll);
    updateApply();
}

void TamrelerPropertyDialog::ApplyAll()
{
    Tamreler *control = m_selection.value(0);
    if (!control)
        return;
    // The properties the pages Let, each once, in the order they first set it. They are reported
    // only once the pages are done and no longer listened to: a designer writes each one back
    // through its form, which sets the property again, and that Let must not be reported anew.
    QStringList applied;
    const QMetaObject::Connection collect =
        connect(control, &Tamreler::propertyChanged, this, [&applied](const QString &name) {
            if (!applied.contains(name))
                applied << name;
        });
    for (TamrelerPropertyPage *page : m_pages)
        if (page->Changed())
            page->ApplyChanges();
    disconnect(collect);
    updateApply();
    const QPointer<Tamreler> alive(control);
    for (const QString &name : std::as_const(applied)) {
        if (!alive)
            break;
        emit propertyApplied(control, name);
    }
}

void TamrelerPropertyDialog::updateApply()
{
    bool any = false;
    for (TamrelerPropertyPage *page : m_pages)
        any = any || page->Changed();
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(any);
}
