#pragma once
// The control's property pages in one dialog, as a form designer hosts them: a tab per page in
// the control's order, OK, Cancel and Apply. Apply is enabled while a page holds edits not yet
// applied; OK applies them and closes. Each applied property is reported once through
// propertyApplied after the pages have applied, so that a designer can record it in its form;
// a Let made while handling that signal (the designer writing the value back) is not reported.

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QTabWidget;
class Tamreler;
class TamrelerPropertyPage;

class TamrelerPropertyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TamrelerPropertyDialog(const QList<Tamreler *> &selection, QWidget *parent = nullptr);

    QTabWidget *Tabs() const { return m_tabs; }
    TamrelerPropertyPage *Page(int index) const { return m_pages.value(index); }
    QDialogButtonBox *Buttons() const { return m_buttons; }

    // Applies every page that holds edits.
    void ApplyAll();

signals:
    void propertyApplied(Tamreler *control, const QString &name);

private:
    void updateApply();

    QTabWidget *m_tabs;
    QDialogButtonBox *m_buttons;
    QList<TamrelerPropertyPage *> m_pages;
    QList<Tamreler *> m_selection;
};
