#pragma once
// The field cycle of an entry window: what happens when a field is entered (the field left behind
// is validated and stored, the before-input hook runs, a default is offered, the record is given up
// on returning to the first key field), when Enter is pressed in a field, the Options pop-up's
// items (Help, Locate, List), and a pick-list answer arriving for a field.
//
// The window calls GotFocus once for every arrival of the focus in a field, whatever brought it
// (the user, the program, the window's activation after a message box), once the focus has settled
// there; focus that returns to the field it left runs no second cycle. A list answer belongs to the field it
// was asked for (SYList or SYLocatr); an answer nobody asked for goes to the field the host names.

#include "EntryFieldView.h"
#include "EntryRecordCommands.h"

class EntryFieldCycle
{
public:
    EntryFieldCycle(EntryFieldView &fields, EntryHost &host, EntryFieldEngine &engine,
                    EntryRecordCommands &commands);

    // Field entry of text box ("T") or combo box ("C") field.
    void GotFocus(int field, const QString &kind);
    // Enter in a field: store it, then OK in the first key field (when OK is usable), else on to
    // the next field.
    void Enter(int field, const QString &kind);

    // Which items of the Options pop-up a text field offers.
    struct PopupItems
    {
        bool help = false;
        bool locate = false;
        bool list = false;
    };
    // Makes field the current field without running its cycle, and says which items it offers.
    PopupItems OpenPopup(int field);

    // Asks the host for the current field's pick list, or runs the locator for it.
    void SYList();
    void SYLocatr();
    // The user chose answer in the pick list (request state "ReturnAns"): the field that asked for
    // it takes it as if typed and confirmed with Enter; without one, field does. Empties the state.
    void ListAnswer(int field, const QString &answer);
    // The field waiting for a pick list (0: none).
    int ListField() const { return m_listField; }

private:
    void leaveCurrentField(int field, bool *stop);
    void unlockRecord();

    EntryFieldView &m_fields;
    EntryHost &m_host;
    EntryFieldEngine &m_engine;
    EntryRecordCommands &m_commands;
    int m_listField = 0;
};
