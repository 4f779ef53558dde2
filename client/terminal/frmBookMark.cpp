// The bookmark list ("BookMarks").
#include "frmBookMark.h"

#include "BookmarkFile.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmAddBook.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With SingleSelection set on the list, at most one item is selected; -1 means none.
int SelectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.constFirst());
}

} // namespace

// The list selects on a press and moves the selection with the pointer while the button is held;
// these tell the window after the list has done so.
class PressReleaseList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;
signals:
    void pressed();
    void released();
    void doubleClicked(); // on an entry or on the empty part of the list

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The base class runs first, so the selection already reflects this press or release when
        // the signal goes out.
        QListWidget::mousePressEvent(e);
        emit pressed();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QListWidget::mouseReleaseEvent(e);
        emit released();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QListWidget::mouseDoubleClickEvent(e);
        emit doubleClicked();
    }
};

frmBookMark::frmBookMark(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBookMark"));
    setWindowTitle(QStringLiteral("BookMarks"));
    auto *root = new QHBoxLayout(this);
    auto *list = new PressReleaseList;
    lstCommands = list;
    lstCommands->setObjectName(QStringLiteral("lstCommands"));
    lstCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCommands->setMinimumSize(260, 260);
    connect(list, &PressReleaseList::pressed, this, &frmBookMark::listPressed);
    connect(list, &PressReleaseList::released, this, &frmBookMark::listReleased);
    root->addWidget(lstCommands, 1);
    auto *buttons = new QVBoxLayout;
    // Every button is built the same way and none is auto-default, so Enter pressed in the list
    // presses no button.
    auto button = [&](QPushButton *&b, const char *name, const QString &caption, void (frmBookMark::*slot)()) {
        b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(cmdAdd, "cmdAdd", QStringLiteral("&Add"), &frmBookMark::cmdAdd_Click);
    button(cmdChange, "cmdChange", QStringLiteral("&Change"), &frmBookMark::cmdChange_Click);
    button(cmdDelete, "cmdDelete", QStringLiteral("&Delete"), &frmBookMark::cmdDelete_Click);
    buttons->addStretch();
    button(cmdOK, "cmdOK", QStringLiteral("&OK"), &frmBookMark::cmdOK_Click);
    button(cmdExit, "cmdExit", QStringLiteral("&Cancel"), &frmBookMark::cmdExit_Click);
    root->addLayout(buttons);
    connect(list, &PressReleaseList::doubleClicked, this, [this] {
        // A double-click on a header does nothing; anywhere else it acts as OK on whatever is
        // selected, which on the empty part of the list may be an entry selected earlier or none.
        const int row = SelectedRow(lstCommands);
        if (row >= 0 && IsBookmarkHeader(lstCommands->item(row)->text()))
            return;
        cmdOK_Click();
    });

    // Load.
    adjustSize();
    if (MainFrame::exists())
        CenterForm(&MainFrame::instance(), this);
    QStringList entries;
    QString error;
    // The list is filled with whatever the read returned even when it failed; m_asRead then stays
    // empty, so OK writes the list out whatever it holds.
    const bool read = ReadBookmarkFile(BookmarkFilePath(), &entries, &error);
    setEntries(entries, -1);
    if (read)
        m_asRead = entries;
    else
        services::MsgBox(error);
}

QStringList frmBookMark::Entries() const
{
    QStringList out;
    for (int i = 0; i < lstCommands->count(); ++i)
        out << lstCommands->item(i)->text();
    return out;
}

void frmBookMark::setEntries(const QStringList &entries, int selected)
{
    lstCommands->clear();
    lstCommands->addItems(entries);
    // A selected value out of range, such as -1, leaves nothing selected.
    if (selected >= 0 && selected < lstCommands->count())
        lstCommands->setCurrentRow(selected);
}

void frmBookMark::AddBookMark()
{
    {
        // The dialog lives only in this block, so it is closed and destroyed before the list is
        // rebuilt.
        frmAddBook dialog(this);
        dialog.exec();
    }
    // An empty gBookmark, as after Cancel, leaves the list as it was.
    if (gBookmark.isEmpty())
        return;
    QStringList entries = Entries();
    AddBookmarkEntry(entries, gBookmark, gBookmarkIndex);
    // Row 0 is selected because the edited entry is put at the top.
    setEntries(entries, 0);
}

void frmBookMark::cmdAdd_Click()
{
    // Both are reset so that frmAddBook opens as "Add Bookmark" and the entry counts as new.
    gBookmarkIndex = -1;
    gBookmark.clear();
    AddBookMark();
}

void frmBookMark::cmdChange_Click()
{
    const int row = SelectedRow(lstCommands);
    if (row < 0)
        return;
    // The row's full text goes over, header prefix included; frmAddBook takes the prefix off for
    // editing.
    gBookmark = lstCommands->item(row)->text();
    gBookmarkIndex = row;
    AddBookMark();
}

void frmBookMark::cmdDelete_Click()
{
    const int row = SelectedRow(lstCommands);
    if (row < 0)
        return;
    // takeItem hands the item over without deleting it, so it is deleted here.
    delete lstCommands->takeItem(row);
    // Nothing is selected afterwards: the next OK must not choose a neighbour the user never picked.
    lstCommands->clearSelection();
    lstCommands->setCurrentItem(nullptr);
}

void frmBookMark::cmdOK_Click()
{
    const int row = SelectedRow(lstCommands);
    // With nothing selected the choice is empty, and OK still saves the list and closes.
    const QString chosen = row >= 0 ? lstCommands->item(row)->text() : QString();
    if (row >= 0 && IsBookmarkHeader(chosen))
        return;
    gBookmark = chosen;
    QString error;
    // An empty optional never equals a list, so a file that could not be read is always written;
    // otherwise the list is written only when it differs from what was read, for example after a
    // delete or a move.
    if (m_asRead != Entries() && !WriteBookmarkFile(BookmarkFilePath(), Entries(), &error)) {
        services::MsgBox(error);
        return;
    }
    accept();
}

void frmBookMark::cmdExit_Click() { reject(); }

void frmBookMark::reject()
{
    gBookmark.clear();
    QDialog::reject();
}

void frmBookMark::listPressed()
{
    m_pressedIndex = SelectedRow(lstCommands);
}

void frmBookMark::listReleased()
{
    const int released = SelectedRow(lstCommands);
    // Pressing on row 2 and releasing with row 5 selected moves that entry to row 5 and keeps it
    // selected; a click that ends on the row where it began moves nothing.
    if (m_pressedIndex >= 0 && released >= 0 && released != m_pressedIndex) {
        QStringList entries = Entries();
        MoveBookmarkEntry(entries, m_pressedIndex, released);
        setEntries(entries, released);
    }
    // The reset makes a release without a recorded press move nothing.
    m_pressedIndex = -1;
}

#include "frmBookMark.moc"
