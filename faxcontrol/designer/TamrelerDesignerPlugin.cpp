/*
 * Registers the fax control with Qt Designer and adds its task menu. createWidget gives each new
 * instance its defaults. initialize registers a factory that builds a TamrelerTaskMenu for each
 * Tamreler object. That menu's action opens a modal TamrelerPropertyDialog. Each property the
 * dialog reports is read back from the control and written through the form's cursor, so Designer
 * records it.
 */
#include "TamrelerDesignerPlugin.h"

#include "Tamreler.h"
#include "TamrelerPropertyDialog.h"

#include <QAction>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QExtensionManager>
#include <QIcon>
#include <QPixmap>

TamrelerDesignerPlugin::TamrelerDesignerPlugin(QObject *parent) : QObject(parent) {}

QString TamrelerDesignerPlugin::name() const
{
    return QStringLiteral("Tamreler");
}
QString TamrelerDesignerPlugin::group() const
{
    return QStringLiteral("Brellwood");
}
QString TamrelerDesignerPlugin::toolTip() const
{
    return QStringLiteral("Tamrel fax control");
}
QString TamrelerDesignerPlugin::whatsThis() const
{
    return QStringLiteral("Sends a text or a text file as a fax through a LAN fax server.");
}
QString TamrelerDesignerPlugin::includeFile() const
{
    return QStringLiteral("Tamreler.h");
}
QIcon TamrelerDesignerPlugin::icon() const
{
    // The icon is a temporary control rendered with grab(), so it shows the control's fixed
    // picture.
    return QIcon(Tamreler().grab());
}
bool TamrelerDesignerPlugin::isContainer() const
{
    return false;
}

QWidget *TamrelerDesignerPlugin::createWidget(QWidget *parent)
{
    auto *control = new Tamreler(parent);
    // Gives a new instance its persisted defaults, as a container does when it first creates the
    // control.
    control->InitProperties();
    return control;
}

bool TamrelerDesignerPlugin::isInitialized() const
{
    return m_initialized;
}

void TamrelerDesignerPlugin::initialize(QDesignerFormEditorInterface *core)
{
    // The guard keeps a second call from registering a second factory.
    if (m_initialized)
        return;
    // With a null core there is no extension manager, so no task menu is registered, yet the
    // plugin still counts as initialized.
    if (QExtensionManager *manager = core ? core->extensionManager() : nullptr)
        manager->registerExtensions(new TamrelerTaskMenuFactory(manager),
                                    Q_TYPEID(QDesignerTaskMenuExtension));
    m_initialized = true;
}

QString TamrelerDesignerPlugin::domXml() const
{
    // The class attribute must name the type that includeFile declares; Tamreler1 is the default
    // object name.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"Tamreler\" name=\"Tamreler1\"/></ui>");
}

TamrelerTaskMenu::TamrelerTaskMenu(Tamreler *control, QObject *parent)
    : QObject(parent), m_control(control), m_edit(new QAction(QStringLiteral("Property Pages..."), this))
{
    connect(m_edit, &QAction::triggered, this, &TamrelerTaskMenu::EditProperties);
}

QAction *TamrelerTaskMenu::preferredEditAction() const
{
    return m_edit;
}
QList<QAction *> TamrelerTaskMenu::taskActions() const
{
    return {m_edit};
}

void TamrelerTaskMenu::EditProperties()
{
    // A one-control selection; the dialog lives on the stack for the duration of exec().
    TamrelerPropertyDialog dialog({m_control}, m_control->window());
    // Outside a form window this is null, and applied values stay on the widget without being
    // recorded in any form.
    QDesignerFormWindowInterface *form = QDesignerFormWindowInterface::findFormWindow(m_control);
    if (form) {
        // The form's cursor sets the property on the control again (its setter notifies once more);
        // the dialog reports each applied property once, after the pages are done, so this does not
        // come back here.
        connect(&dialog, &TamrelerPropertyDialog::propertyApplied, this,
                [form](Tamreler *control, const QString &name) {
                    // The value is read back rather than taken from the page, so the form receives
                    // what the control's Let rules stored.
                    const std::optional<QVariant> value = control->GetProperty(name);
                    if (value)
                        form->cursor()->setWidgetProperty(control, name, *value);
                });
    }
    dialog.exec();
}

TamrelerTaskMenuFactory::TamrelerTaskMenuFactory(QExtensionManager *parent) : QExtensionFactory(parent) {}

QObject *TamrelerTaskMenuFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    // Only the task-menu extension is supplied; every other interface gets nullptr.
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension))
        return nullptr;
    // qobject_cast fails for other widgets, so only fax controls get this menu.
    if (auto *control = qobject_cast<Tamreler *>(object))
        return new TamrelerTaskMenu(control, parent);
    return nullptr;
}
