// The combo box of an entry field and its accessible interface.
#include "EntryComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {

// A combo box as a screen reader sees it: named by its accessible name (the field's prompt), its
// current text as its value, its list as its child, and an action that opens the list.
class AccessibleEntryCombo : public QAccessibleWidget
{
public:
    explicit AccessibleEntryCombo(QWidget *w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *EntryComboFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("EntryComboBox") && object && object->isWidgetType())
        return new AccessibleEntryCombo(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

EntryComboBox::EntryComboBox(QWidget *parent) : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(EntryComboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
