#pragma once
// The record commands of an entry window: OK (lock, read and show the record whose key the key
// fields hold, or offer to add it), Save, Delete, Cancel, Exit and Help, the window states they
// move between (key entry, record open), the closing rule, and the hold-off of input while a
// command, a field event or a host request is running.
//
// Record lock: OK locks the key before reading it, and a refused lock leaves the record unread.
// The lock is given up when the first key field is entered again (the field cycle) or when the
// window closes with a key still locked.
//
// A failed write or delete keeps the record open with what the user typed. Every host exchange
// waits in a local event loop, so clicks can arrive meanwhile: the window routes every user
// command through Guarded(), which drops it while anything else runs, and defers field events and
// focus changes with WhenIdle().

#include "EntryFieldEngine.h"
#include "EntryFieldView.h"

#include <QObject>
#include <functional>
#include <vector>

class EntryRecordCommands
{
public:
    using Command = EntryCommandView::Command;

    EntryRecordCommands(EntryFieldView &fields, EntryCommandView &commands, EntryHost &host,
                        EntryFieldEngine &engine);

    // ---- the commands (run unguarded: the caller holds the guard) ----------------------------------
    void OK();
    void Save();
    void Delete();
    void Cancel();
    void Exit();
    // READHELP for the current field; nothing without a current field or while a help text is open.
    void Help();

    // Key fields enabled, all others disabled; OK and Exit usable, Save, Cancel and Delete not.
    // The focus is not moved.
    void SetKeyEntryState();
    bool IsEnabled(Command command) const { return m_commands.IsCommandEnabled(command); }
    // Asks for the focus in the first key field (whose field entry then gives up the lock).
    void FocusFirstKeyField();

    // ---- closing -------------------------------------------------------------------------------------
    // The closing rule: false while a record is open (File > Exit disabled) or one of the window's
    // commands or field events is running (deferred ones are dropped with the window).
    // When the window may close and a key is still locked, the unlock is sent first.
    bool QueryUnload();
    // The window is gone: no entry screen is open; a list answer waiting for it is dropped (a request
    // state of anyone else is left alone).
    static void Unloaded();

    // ---- hold-off ------------------------------------------------------------------------------------
    // A command, field event or host request is running: the user's input is held off.
    bool Running() const;
    // A user's command: dropped while something is running (false), else run now, or after the
    // deferred actions that came before it.
    bool Guarded(const std::function<void()> &action);
    // Runs action after the current handler, once nothing is running; deferred actions keep their
    // order, except that what a deferred action defers runs right after it.
    void WhenIdle(std::function<void()> action);

private:
    // A record-level hook; true when the host answered it.
    bool hook(const QString &label);
    bool hookSaysError(const QString &label);
    // A hook that must approve a write or a delete: true when the command may go on (no case
    // program, or the host answered). A hook that could not be sent (over the request limit, the
    // connection gone) approved nothing: the user is told what did not happen.
    bool hookApproves(const QString &label, const QString &notDone);
    void setRecordOpenState();
    void backToKeyEntry();
    void runDeferred();

    EntryFieldView &m_fields;
    EntryCommandView &m_commands;
    EntryHost &m_host;
    EntryFieldEngine &m_engine;
    int m_running = 0;
    bool m_flushPosted = false;
    int m_insertAt = -1; // while a deferred action runs: where what it defers goes
    std::vector<std::function<void()>> m_deferred;
    QObject m_context; // owns the posted calls: none runs after this controller is gone
};
