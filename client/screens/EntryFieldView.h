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
    // READ; the answer in gReadResult, gReadFailed, gReadError. true: the record was read.
    virtual bool ReadRecord(const QString &file, const QString &key) = 0;
    // WRITE; true: the host stored it.
    virtual bool WriteRecord(const QString &file, const QString &key, const QString &record,
                             const QString &lockFile) = 0;
};

// The framed requests of HostRequests.h over the active host channel.
class ChannelEntryHost : public EntryHost
{
public:
    CaseReply SendCaseLogic(const QString &fieldNumber) override;
    bool ReadRecord(const QString &file, const QString &key) override;
    bool WriteRecord(const QString &file, const QString &key, const QString &record,
                     const QString &lockFile) override;
};
