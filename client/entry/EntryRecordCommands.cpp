// The record commands of an entry window: OK, Save, Delete, Cancel, Exit and Help.
#include "EntryRecordCommands.h"

#include "DynamicArray.h"
#include "FieldDef.h"
#include "Latin1Case.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QTimer>

using services::MsgButtons;
using services::MsgIcon;
using services::MsgResult;

namespace {

const QString kText = QStringLiteral("T");
const QString kCombo = QStringLiteral("C");
const QString kKey = QStringLiteral("K");
const QString kDisplay = QStringLiteral("D");
const QString kError = QStringLiteral("Error");
const QString kLockFile = QStringLiteral("SYCRLOC");

QString Attr(const QString &record, int n)
{
    return ExtractValue(record, n, 0, 0);
}

// The control kind ("T" or "C") and the role ("K", "D" or "") of entry j of the field lists.
QString KindAt(int j)
{
    return Field(gFieldKinds, gVM, j) == kCombo ? kCombo : kText;
}
QString RoleAt(int j)
{
    return Field(gFieldRoles, gVM, j);
}

// A deferred action waits for another request of the program to end.
constexpr int kRetryMs = 20;

} // namespace

EntryRecordCommands::EntryRecordCommands(EntryFieldView &fields, EntryCommandView &commands, EntryHost &host,
                                         EntryFieldEngine &engine)
    : m_fields(fields), m_commands(commands), m_host(host), m_engine(engine)
{
}

// ---- hold-off ----------------------------------------------------------------------------------

bool EntryRecordCommands::Running() const
{
    return m_running > 0 || m_host.RequestPending();
}

bool EntryRecordCommands::Guarded(const std::function<void()> &action)
{
    if (Running())
        return false;
    if (!m_deferred.empty()) {
        WhenIdle(action); // after the field events and focus changes that came first
        return true;
    }
    ++m_running;
    action();
    if (--m_running == 0 && !m_deferred.empty() && !m_flushPosted) {
        m_flushPosted = true;
        QTimer::singleShot(0, &m_context, [this] { runDeferred(); });
    }
    return true;
}

void EntryRecordCommands::WhenIdle(std::function<void()> action)
{
    // What a deferred action causes (the field entry of the focus it moved) runs before the actions
    // that were waiting behind it.
    if (m_insertAt >= 0) {
        m_deferred.insert(m_deferred.begin() + m_insertAt++, std::move(action));
        return;
    }
    m_deferred.push_back(std::move(action));
    if (m_flushPosted || m_running > 0)
        return; // the running guard posts the flush when it ends
    m_flushPosted = true;
    QTimer::singleShot(0, &m_context, [this] { runDeferred(); });
}

void EntryRecordCommands::runDeferred()
{
    m_flushPosted = false;
    while (!m_deferred.empty()) {
        if (m_running > 0)
            return; // the guard's end posts the next flush
        if (m_host.RequestPending()) {
            // Someone else's request (a help text being stored, ...): look again shortly.
            m_flushPosted = true;
            QTimer::singleShot(kRetryMs, &m_context, [this] { runDeferred(); });
            return;
        }
        std::function<void()> action = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        ++m_running;
        m_insertAt = 0;
        action();
        m_insertAt = -1;
        --m_running;
    }
}

// ---- states ------------------------------------------------------------------------------------

void EntryRecordCommands::SetKeyEntryState()
{
    for (int j = 1; j <= gFieldCount; ++j) {
        const int field = FieldNumberAt(j);
        m_fields.SetControlEnabled(field, KindAt(j), RoleAt(j) == kKey);
    }
    m_commands.SetCommandEnabled(Command::Exit, true);
    m_commands.SetCommandEnabled(Command::Cancel, false);
    m_commands.SetCommandEnabled(Command::Save, false);
    m_commands.SetCommandEnabled(Command::Delete, false);
    m_commands.SetCommandEnabled(Command::OK, true);
}

void EntryRecordCommands::setRecordOpenState()
{
    m_commands.SetCommandEnabled(Command::Cancel, true);
    m_commands.SetCommandEnabled(Command::Save, true);
    m_commands.SetCommandEnabled(Command::Delete, true);
    m_commands.SetCommandEnabled(Command::Exit, false);
    m_commands.SetCommandEnabled(Command::OK, false);
}

void EntryRecordCommands::FocusFirstKeyField()
{
    const int at = LocateField(TrimBlanks(QString::number(gFirstKeyField)), gFieldNumbers, gVM);
    if (at < 1)
        return;
    m_fields.RequestFocus(gFirstKeyField, KindAt(at));
}

void EntryRecordCommands::backToKeyEntry()
{
    m_engine.ClearScreen();
    SetKeyEntryState();
    FocusFirstKeyField();
}

bool EntryRecordCommands::hook(const QString &label)
{
    return m_engine.RunRecordHook(label);
}

bool EntryRecordCommands::hookSaysError(const QString &label)
{
    return hook(label) && gCaseValue == kError;
}

bool EntryRecordCommands::hookApproves(const QString &label, const QString &notDone)
{
    if (gCaseProgram.isEmpty() || hook(label))
        return true;
    const QString why = m_host.UnshownFailure();
    services::MsgBox(why.isEmpty() ? notDone : notDone + QLatin1Char(' ') + why);
    return false;
}

// ---- the commands ------------------------------------------------------------------------------

void EntryRecordCommands::OK()
{
    gScreenRecord.clear();
    gOriginalRecord.clear();
    gFileRecord.clear();

    // The field being edited is stored with its hooks; the other key fields, whose hooks ran when
    // they were left, are stored from what they show, so that a key of several fields is whole.
    const int current = gCurrentField;
    if (current != 0) {
        const QString kind = m_fields.HasControl(current, kText) ? kText : kCombo;
        if (m_fields.HasControl(current, kind)) {
            m_engine.ProcessFieldEntry(current, kind);
            if (gFieldError)
                return;
        }
    }
    for (int j = 1; j <= gFieldCount; ++j) {
        const int field = FieldNumberAt(j);
        const QString kind = KindAt(j);
        if (RoleAt(j) != kKey || field == current || !m_fields.HasControl(field, kind))
            continue;
        gFieldCycle = QStringLiteral("NoCase");
        gFieldValue.clear();
        m_engine.ProcessFieldEntry(field, kind);
        if (gFieldError)
            return;
    }
    // The key is stored: the next field entry has no field left behind to store again (its
    // after-input hook would run a second time).
    gCurrentField = 0;

    QString key;
    int firstData = 0;
    QString firstDataKind;
    for (int j = 1; j <= gFieldCount; ++j) {
        const QString role = RoleAt(j);
        if (role == kDisplay)
            continue;
        const int field = FieldNumberAt(j);
        const QString kind = KindAt(j);
        if (role == kKey) {
            key += Attr(gScreenRecord, field);
            m_fields.SetControlEnabled(field, kind, false);
        } else if (role.isEmpty()) {
            m_fields.SetControlEnabled(field, kind, true);
            const FieldDef def = FieldDef::Of(gFieldDefs, field);
            if (firstData == 0 && !def.NeverShown() && !def.SkippedByScreen()) {
                firstData = field;
                firstDataKind = kind;
            }
        }
    }
    gRecordKey.clear();

    // Typing E as the key leaves the screen.
    if (Latin1ToUpper(key) == QLatin1String("E")) {
        m_commands.SetCommandEnabled(Command::Exit, true);
        Exit();
        return;
    }

    // Two users must not edit one record: a refused lock leaves it unread (the reply path has shown
    // the host's text), and no unlock is ever sent for a lock that is someone else's.
    if (!m_host.LockRecord(gDataFile, key, QStringLiteral("L"))) {
        SetKeyEntryState();
        FocusFirstKeyField();
        return;
    }
    gRecordKey = key;

    if (!m_host.ReadRecord(gDataFile, gRecordKey)) {
        // Only the host's own answer says that the key is not on file: a read that never reached
        // the host (connection lost, request refused; the host layer has said so) is no new record.
        // Back at the key, whose field entry gives the lock up.
        if (!m_host.ReadAnswered()) {
            SetKeyEntryState();
            FocusFirstKeyField();
            return;
        }
        if (Latin1ToUpper(gReadError).startsWith(QLatin1String("UNABLE TO OPEN FILE"))) {
            services::MsgBox(gReadError);
            SetKeyEntryState();
            // The user types the next key at once; the key field's entry gives the lock up.
            FocusFirstKeyField();
            return;
        }
        if (hookSaysError(QStringLiteral("NewItem"))) {
            Cancel();
            return;
        }
        if (services::MsgBox(QStringLiteral("Do you want to add this record?"), MsgButtons::YesNo,
                             MsgIcon::Question, QStringLiteral("New Record")) != MsgResult::Yes) {
            Cancel();
            return;
        }
        gNewRecord = QStringLiteral("Y");
        m_engine.SetEntryFieldAccess(QStringLiteral("ENTRY"));
        if (firstData != 0 && m_fields.IsControlEnabled(firstData, firstDataKind))
            m_fields.RequestFocus(firstData, firstDataKind);
    } else {
        gNewRecord.clear();
        m_engine.SetEntryFieldAccess(QStringLiteral("MAINT"));
        gFileRecord = gReadResult;
        m_engine.LoadScreenRecord();
        gOriginalRecord = gScreenRecord;
        m_engine.ShowRecord();
        if (hookSaysError(QStringLiteral("AfterRead"))) {
            Cancel();
            return;
        }
        // The key field that had the focus is disabled now; the user goes on where Tab from it
        // would lead, the first data field, not on whatever button the toolkit moved the focus to.
        if (firstData != 0 && m_fields.IsControlEnabled(firstData, firstDataKind))
            m_fields.RequestFocus(firstData, firstDataKind);
    }
    setRecordOpenState();
}

void EntryRecordCommands::Save()
{
    if (m_engine.ValidateAllFields())
        return;
    if (!hookApproves(QStringLiteral("BeforeWrite"), QStringLiteral("The record was not saved.")) ||
        (!gCaseProgram.isEmpty() && gCaseLabel == QLatin1String("RETURN")))
        return;
    // A write that failed keeps the record open with the user's edits.
    if (!m_engine.SaveRecord())
        return;
    backToKeyEntry();
}

void EntryRecordCommands::Delete()
{
    if (!hookApproves(QStringLiteral("BeforeDelete"), QStringLiteral("The record was not deleted.")) ||
        (!gCaseProgram.isEmpty() && gCaseValue == kError))
        return;
    if (gNewRecord != QLatin1String("Y")) {
        bool noBalance = true;
        m_engine.CheckOpenBalance(noBalance);
        if (!noBalance) {
            services::MsgBox(QStringLiteral("An open balance still exists! Cannot Delete."), MsgButtons::Ok,
                             MsgIcon::None, QStringLiteral("Cannot Delete"));
            return;
        }
    }
    if (services::MsgBox(QStringLiteral("Are you sure you want to Delete this record?"), MsgButtons::YesNo,
                         MsgIcon::Question, QStringLiteral("Delete Record?")) != MsgResult::Yes)
        return;
    gCurrentField = 0;
    // A delete that failed keeps the record open.
    if (!m_host.DeleteRecord(gDataFile, gRecordKey, kLockFile))
        return;
    hook(QStringLiteral("AfterDelete"));
    backToKeyEntry();
}

void EntryRecordCommands::Cancel()
{
    if (gCurrentField != 0 && FieldEntry(gCurrentField) != 0) {
        const QString kind = FieldKind(gCurrentField) == kCombo ? kCombo : kText;
        if (m_fields.IsControlEnabled(gCurrentField, kind)) {
            gFieldCycle = QStringLiteral("NoCase");
            gFieldValue = Attr(gScreenRecord, gCurrentField);
            m_engine.ProcessFieldEntry(gCurrentField, kind);
            if (gFieldError)
                return;
        }
    }
    if (hookSaysError(QStringLiteral("BeforeExitWoSave")))
        return;
    gScreenRecord = gOriginalRecord;
    if (hookSaysError(QStringLiteral("ExitWoSave")))
        return;
    gCurrentField = 0;
    backToKeyEntry();
}

void EntryRecordCommands::Exit()
{
    gCurrentField = 0;
    m_commands.CloseWindow();
}

void EntryRecordCommands::Help()
{
    if (gCurrentField == 0 || gHelpLoaded == 1)
        return;
    m_host.RequestHelp(FieldDef::Of(gFieldDefs, gCurrentField).FieldName(), gScreenId);
}

// ---- closing -----------------------------------------------------------------------------------

bool EntryRecordCommands::QueryUnload()
{
    // Its own commands and field events only: the program opens the next screen while the requests
    // that fetched it are still being answered.
    if (m_running > 0 || !m_commands.IsCommandEnabled(Command::Exit))
        return false;
    if (!gRecordKey.isEmpty()) {
        ++m_running;
        m_host.LockRecord(gDataFile, gRecordKey, QStringLiteral("U"));
        --m_running;
        gRecordKey.clear();
    }
    return true;
}

void EntryRecordCommands::Unloaded()
{
    gEntryScreenOpen = false;
    if (gRequestState == QLatin1String("ReturnAns"))
        gRequestState.clear();
}
