#pragma once
// What the field engine needs of an entry screen's controls. A field's control is addressed by
// its field number and kind: "T" the text box txtEntry(n), "C" the combo box cboEntry(n).
// The entry window implements it over its widgets; tests implement it over plain values.

#include <QString>

class EntryFieldView
{
public:
    virtual ~EntryFieldView() = default;

    virtual bool HasControl(int field, const QString &kind) const = 0;
    // A text box's text; a combo box's selected item text, "" when nothing is selected.
    virtual QString ControlText(int field, const QString &kind) const = 0;
    // Sets a text box's text.
    virtual void SetControlText(int field, const QString &text) = 0;
    // Clears a combo box's selection, then selects its first item whose text equals text.
    virtual void SelectComboText(int field, const QString &text) = 0;
    // Shows a value in a combo box: its item when it is among the choices; any other non-empty
    // text as an item of its own beside them (a value read need not be one of the choices), which
    // goes when another value is shown.
    virtual void ShowComboValue(int field, const QString &text) { SelectComboText(field, text); }
    virtual bool IsControlEnabled(int field, const QString &kind) const = 0;
    virtual void SetControlEnabled(int field, const QString &kind, bool enabled) = 0;
    // Gives the control the focus once the running handler has returned (never inside it).
    virtual void RequestFocus(int field, const QString &kind) = 0;
};

// The host requests the engine makes; the program uses the framed requests of HostRequests.h,
// tests script the answers.
class EntryHost
{
public:
    virtual ~EntryHost() = default;

    enum class CaseReply { Answered, TooLong, Failed };
    // One CASELOGIC exchange with gCaseLabel and gCaseValue set by the caller (see SendCaseLogic).
    // TooLong: refused before sending because the line was over the length limit.
    virtual CaseReply SendCaseLogic(const QString &fieldNumber) = 0;
    // Why the last request that was not answered failed, when nothing has told the user yet (a
    // connection missing or lost); "" when a message has said it already.
    virtual QString UnshownFailure() const { return {}; }
    // READ; the answer in gReadResult, gReadFailed, gReadError. true: the record was read.
    virtual bool ReadRecord(const QString &file, const QString &key) = 0;
    // The last ReadRecord that failed was answered by the host (the key is not on file); false
    // when the request was refused or the connection was missing or lost (already shown).
    virtual bool ReadAnswered() const { return true; }
    // WRITE; true: the host stored it.
    virtual bool WriteRecord(const QString &file, const QString &key, const QString &record,
                             const QString &lockFile) = 0;
    // LOCK with mode "L" (lock) or "U" (unlock); false: the host refused or did not answer.
    virtual bool LockRecord(const QString &file, const QString &key, const QString &mode) = 0;
    // DELETE; true: the host deleted it.
    virtual bool DeleteRecord(const QString &file, const QString &key, const QString &lockFile) = 0;
    // READHELP and SYLIST: sent without waiting; the host answers with its own commands.
    virtual bool RequestHelp(const QString &key, const QString &program) = 0;
    virtual bool RequestList(const QString &listName) = 0;
    // The locator dialog for the locator, then SYLOCATR with the word the user gave; false when
    // nothing was sent.
    virtual bool Locate(const QString &locator) = 0;
    // A request is waiting for its answer: no other may start.
    virtual bool RequestPending() const = 0;
};

// What the record commands need of the entry window beyond its fields: the command buttons with
// their File menu items, and closing.
class EntryCommandView
{
public:
    virtual ~EntryCommandView() = default;

    // Save, Cancel and Delete stand for a button and its File menu item; Exit's enabled state is
    // the File > Exit item's (the closing rule reads it); Help is the Help button and the Options
    // pop-up's Help item.
    enum class Command { OK, Save, Cancel, Delete, Exit, Help };
    virtual void SetCommandEnabled(Command command, bool enabled) = 0;
    virtual bool IsCommandEnabled(Command command) const = 0;
    // Unloads the window, subject to its closing rule, once the running handler has returned.
    virtual void CloseWindow() = 0;
};

// The framed requests of HostRequests.h over the active host channel. A write, delete or lock that
// fails without the host having said why (no connection, the connection lost during the wait) is
// shown here, so that the user always learns that the record was not stored, deleted or opened.
class ChannelEntryHost : public EntryHost
{
public:
    CaseReply SendCaseLogic(const QString &fieldNumber) override;
    QString UnshownFailure() const override;
    bool ReadRecord(const QString &file, const QString &key) override;
    bool ReadAnswered() const override;
    bool WriteRecord(const QString &file, const QString &key, const QString &record,
                     const QString &lockFile) override;
    bool LockRecord(const QString &file, const QString &key, const QString &mode) override;
    bool DeleteRecord(const QString &file, const QString &key, const QString &lockFile) override;
    bool RequestHelp(const QString &key, const QString &program) override;
    bool RequestList(const QString &listName) override;
    bool Locate(const QString &locator) override;
    bool RequestPending() const override;
};
