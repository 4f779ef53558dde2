#pragma once
// The fax control in Qt Designer: it appears in the widget box, is created through this plugin,
// and its task menu ("Property Pages...") opens the control's property pages. What the pages
// apply is written through the form's cursor, so that it lands in the form (undo, saved .ui).

#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QDesignerTaskMenuExtension>
#include <QExtensionFactory>
#include <QObject>

class QAction;
class Tamreler;

class TamrelerDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit TamrelerDesignerPlugin(QObject *parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    bool m_initialized = false;
};

class TamrelerTaskMenu : public QObject, public QDesignerTaskMenuExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    TamrelerTaskMenu(Tamreler *control, QObject *parent);

    QAction *preferredEditAction() const override;
    QList<QAction *> taskActions() const override;

    // Opens the pages on the control (modal).
    void EditProperties();

private:
    Tamreler *m_control;
    QAction *m_edit;
};

class TamrelerTaskMenuFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit TamrelerTaskMenuFactory(QExtensionManager *parent = nullptr);

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};
