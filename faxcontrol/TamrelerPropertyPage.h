#pragma once
// A property page of the fax control, as a form designer shows it when the user edits the
// control's properties. The designer hands the page its list of selected controls (the page
// loads from the first one only) and asks it to apply its edits; the page reads and writes the
// properties by name, so the control's own Let rules apply. Changed() is the designer's flag
// for edits not yet applied: any edit in the page sets it; loading and applying clear it.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Tamreler;

class TamrelerPropertyPage : public QWidget
{
    Q_OBJECT

public:
    // The page's caption in the designer.
    QString Caption() const { return m_caption; }

    // Selection changed: the page shows the properties of controls[0] (nothing when empty).
    void SetSelectedControls(const QList<Tamreler *> &controls);
    // Apply changes: the page's values are written to the first selected control.
    void ApplyChanges();

    bool Changed() const { return m_changed; }
    void SetChanged(bool changed);

signals:
    void changedFlagChanged(bool changed);

protected:
    TamrelerPropertyPage(const QString &caption, QWidget *parent);

    virtual void LoadFrom(Tamreler &control) = 0;
    virtual void ApplyTo(Tamreler &control) = 0;

    // The text form of a property ("" for a value without one).
    static QString PropertyText(Tamreler &control, const char *name);
    static void LetText(Tamreler &control, const char *name, const QString &text);

    // Marks the page changed; connect edits of the page's controls here. Loading the page marks
    // nothing: a page opened and closed untouched applies nothing.
    void MarkChanged()
    {
        if (!m_loading)
            SetChanged(true);
    }

private:
    QString m_caption;
    QPointer<Tamreler> m_control;
    bool m_changed = false;
    bool m_loading = false;
};

// The control's pages in the order it lists them: "General", "CoverPage", "About".
QStringList TamrelerPropertyPageNames();
// A new page by its name, or nullptr for a name that is not one of the control's pages.
TamrelerPropertyPage *CreateTamrelerPropertyPage(const QString &name, QWidget *parent = nullptr);
