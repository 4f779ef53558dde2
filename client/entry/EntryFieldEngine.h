#pragma once
// The field engine of an open entry screen: validating, converting and storing what the user typed,
// the case-logic hooks around it, showing values in the fields, clearing the screen, moving the
// focus along the focus order, and moving a record between the data file's form (gFileRecord) and
// the screen record (gScreenRecord, attribute n = field n).
//
// It works on the shared working state of MenuGlobals.h (gFieldDefs, the field lists, gCurrentField,
// gFieldValue, gFieldError, gFieldCycle, the records, gCaseLabel and gCaseValue) and reaches the
// controls and the host only through the two interfaces it is given. Messages go through the
// message-box service (UiServices.h).
//
// A value the engine shows stands for the internal value it was shown for: while the field still
// shows that text, the user has not touched it, and the value is kept as it is, byte for byte
// (a display conversion, a before-output hook or a justification never rewrites it).
//
// Every hook and look-up waits for the host's reply inside a local event loop, so other events of the
// window may run meanwhile; beyond what each field shows, the engine keeps no state of its own
// between calls but the chain guard of ShowFieldValue.

#include "EntryFieldView.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class EntryFieldEngine
{
public:
    EntryFieldEngine(EntryFieldView &view, EntryHost &host);

    // ---- one field -------------------------------------------------------------------------------
    // Validates, converts to internal form, runs the after-input and after-store hooks and stores the
    // value as attribute field of gScreenRecord. kind "" is looked up in the field lists.
    void ProcessFieldEntry(int field, QString kind);
    // Checks the control's text; on failure shows why, puts the previous value (gFieldValue) back,
    // sets gFieldError and asks for the control's focus.
    void ValidateField(int field, QString kind);
    // Shows value (internal form) in the field through its conversion, and its translation in the
    // translation's display field. A chain of translations that comes back to a field already on it
    // stops there.
    void ShowFieldValue(const QString &value, int field);

    // ---- the screen ------------------------------------------------------------------------------
    void ClearScreen();
    // Focus to the first enabled field after field in the focus order (attribute 1 of gFieldDefs),
    // starting from the top when field is last or not in it; no wrap-around after that.
    void FocusNextField(int field);
    // ProcessFieldEntry over every enabled field, hooks only for the field that had the focus; stops at
    // the first failure. The result is gFieldError.
    bool ValidateAllFields();
    // "ENTRY" disables fields of access code 3, "MAINT" those of code 2; key fields stay as they are.
    void SetEntryFieldAccess(const QString &mode);

    // ---- the record ------------------------------------------------------------------------------
    void LoadScreenRecord();
    // Maps the screen record into gFileRecord and writes it to gDataFile under gRecordKey. The
    // "AfterWrite" hook runs only after a successful write. false: the write failed (the reply path has
    // said why); the caller keeps the record open.
    bool SaveRecord();
    // Shows every field's screen value through its before-output hook. An empty value clears a field
    // stored in the record when the record was read from the file; while a new record is added
    // (gNewRecord "Y") the field keeps what it shows, and so do fields not stored in the record.
    void ShowRecord();
    // Sets result false when a balance field holds anything but "" or "0".
    void CheckOpenBalance(bool &result) const;

    // ---- typing ----------------------------------------------------------------------------------
    // Characters that the field cannot hold because they could not travel in a record or request:
    // the marks and field separator (250-254), the frame character, characters above U+00FF, carriage
    // return and line feed, and the field's own piece delimiter. The value mark is no refused
    // character in a field that holds value marks (FieldDef::HoldsValueMarks): there it separates
    // the values. "" when text is acceptable.
    QString RefusedCharacters(int field, const QString &text) const;

    // Runs a record-level hook ("AfterRead", "NewItem", ...) with field number "0" and an empty
    // value when the screen has a case program. false when no exchange took place.
    bool RunRecordHook(const QString &label);

private:
    // Sends a field hook when the case program is set, the flag is on and the field has a name.
    // Returns whether it was sent; tooLong is set when the request was refused for its length.
    bool runFieldHook(int field, const QString &prefix, int flag, const QString &value, bool *tooLong = nullptr);
    bool translate(int field, const QString &value, QString *text);
    // keepText: the user's text stays in the control to be mended (text a conversion cannot read);
    // otherwise the previous value comes back.
    void fail(int field, const QString &kind, const QString &previous, const QString &message,
              const QString &title, bool exclamation, bool keepText = false);
    // ShowFieldValue of value, remembered as standing for the internal value standsFor.
    void showValue(const QString &value, int field, const QString &standsFor);
    // A field that is never shown (column "99", or row "99" in ShowRecord) stands for value while
    // its control keeps the text it has: the user who cannot see it has not changed it.
    void keepUnshown(int field, const QString &value);
    // The internal value the field's text stands for while the user has not touched it; nullopt
    // for text typed or put there by anything but the engine's showing of a value. An empty field
    // of a record being added stands for nothing: it takes the rules of typed text.
    std::optional<QString> untouchedValue(int field, const QString &kind) const;

    struct Shown
    {
        QString text;  // the control's text as shown
        QString value; // the internal value it stands for
    };

    EntryFieldView &m_view;
    EntryHost &m_host;
    QList<int> m_showChain; // fields whose ShowFieldValue is running (translation chain guard)
    QHash<int, Shown> m_shown; // per field: what the engine last showed in it
};
