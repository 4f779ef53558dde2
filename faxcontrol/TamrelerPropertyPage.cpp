/*
 * Base plumbing shared by the General, CoverPage and About pages. It keeps the first selected
 * control and guards loading so that filling the boxes does not count as an edit. It emits the
 * changed flag only on transitions and reads and writes properties by name.
 */
#include "TamrelerPropertyPage.h"

#include "About.h"
#include "CoverPage.h"
#include "FaxText.h"
#include "General.h"
#include "Tamreler.h"
#include "TamrelerMembers.h"

TamrelerPropertyPage::TamrelerPropertyPage(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setWindowTitle(caption);
}

void TamrelerPropertyPage::SetSelectedControls(const QList<Tamreler *> &controls)
{
    // A QPointer becomes null if the control is destroyed; ApplyChanges then does nothing.
    m_control = controls.isEmpty() ? nullptr : controls.first();
    // Filling the boxes raises their change signals; what was loaded is no edit of the user's.
    m_loading = true;
    if (m_control)
        LoadFrom(*m_control);
    m_loading = false;
    SetChanged(false);
}

void TamrelerPropertyPage::ApplyChanges()
{
    // With no control the flag stays set, because the method returns before clearing it.
    if (!m_control)
        return;
    ApplyTo(*m_control);
    SetChanged(false);
}

void TamrelerPropertyPage::SetChanged(bool changed)
{
    // Emitting only on a real flip means the dialog's Apply button updates once per transition.
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedFlagChanged(changed);
}

QString TamrelerPropertyPage::PropertyText(Tamreler &control, const char *name)
{
    // An unknown name yields nullopt, which also ends as an empty string.
    const std::optional<QVariant> value = control.GetProperty(QLatin1String(name));
    return value ? FaxTextOrEmpty(*value) : QString();
}

void TamrelerPropertyPage::LetText(Tamreler &control, const char *name, const QString &text)
{
    // The result is ignored: an unknown name is dropped silently, and a known one goes through the
    // control's Let rules and emits propertyChanged.
    control.LetProperty(QLatin1String(name), text);
}

QStringList TamrelerPropertyPageNames()
{
    QStringList names;
    for (const char *name : TamrelerPropertyPages())
        names << QLatin1String(name);
    return names;
}

TamrelerPropertyPage *CreateTamrelerPropertyPage(const QString &name, QWidget *parent)
{
    // These names must match kPages exactly.
    if (name == QLatin1String("General"))
        return new General(parent);
    if (name == QLatin1String("CoverPage"))
        return new CoverPage(parent);
    if (name == QLatin1String("About"))
        return new About(parent);
    return nullptr;
}
