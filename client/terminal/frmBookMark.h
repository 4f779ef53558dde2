#pragma once
// The bookmark list ("BookMarks"): shows the bookmark file, lets the user add, change, delete and
// reorder entries (drag an entry to where it belongs), and hands the chosen entry back in
// gBookmark. OK saves the list and chooses the selected entry ("" when none is selected); a
// selected header cannot be chosen. A list that is still the file as read is not written again,
// so a bookmark file the user may read but not write still runs its entries. Cancel, Escape and
// the window frame choose nothing and save nothing.

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

class frmBookMark : public QDialog
{
    Q_OBJECT
public:
    explicit frmBookMark(QWidget *parent = nullptr);

    // Edits one entry through frmAddBook and puts the result at the top of the list; gBookmark
    // and gBookmarkIndex as set by the caller (-1: a new entry).
    void AddBookMark();

    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdExit_Click();

    QStringList Entries() const;

    QListWidget *lstCommands = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void reject() override;

private:
    void setEntries(const QStringList &entries, int selected);
    void listPressed();
    void listReleased();

    int m_pressedIndex = -1; // the entry selected at the last mouse press
    // The entries as the file gave them, when it was read whole: OK writes only another list.
    std::optional<QStringList> m_asRead;
};
