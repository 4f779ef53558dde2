// Running an option of the host's menu: an entry screen or a host program.
#include "MenuOptions.h"

#include "DynamicArray.h"
#include "HostRequests.h"
#include "MenuGlobals.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMenuOptions, "veltrane.screens.options")

namespace {

const QString kRecordOpen = QStringLiteral(
    "Finish or cancel the record on the open screen before opening another screen.");

bool ShowFailure(const QString &text)
{
    services::MsgBox(text);
    return false;
}

} // namespace

// Example: screen id "OE.ORDER" gives prefix "OE" and name "ORDER", so the dictionary file is
// "DICT BPOE", the keys are "OE!ORDER" and "OE*ORDER" and the program file is "BPOE". An id of two
// characters or fewer gives an empty name.
ScreenNames ScreenNamesOf(const QString &screenId)
{
    const QString prefix = screenId.left(2);
    const QString name = screenId.mid(3);
    return {QStringLiteral("DICT BP") + prefix, prefix + QLatin1Char('!') + name, prefix + QLatin1Char('*') + name,
            QStringLiteral("BP") + prefix};
}

// A function-local static gives one shared table, built on first use. The installers and the
// opening code therefore reach the same table, whatever order they run in.
EntryScreenOps &entryScreen()
{
    static EntryScreenOps ops;
    return ops;
}

// When the window installs no HoldsRecord, a non-empty accepted record key stands in for it.
bool EntryScreenHoldsRecord()
{
    if (!gEntryScreenOpen)
        return false;
    if (entryScreen().HoldsRecord)
        return entryScreen().HoldsRecord();
    return !gRecordKey.isEmpty();
}

// Three outcomes. A pending request, or a code that a request cannot carry, is refused with a
// message. A DICTIONARY item whose field 22 names a data file opens an entry screen. Anything
// else, including a failed read or an empty field 22, is sent to the host as a menu-option
// request.
void RunMenuOption()
{
    if (const QString busy = RequestPendingReason(); !busy.isEmpty()) {
        // Told, not dropped: the user sees why the option did not run and can pick it again.
        qCInfo(lcMenuOptions) << "option" << gMenuOption << "not run:" << busy;
        const QString refused = gMenuOption;
        // The answer to the option sent before is still to send that option's code.
        if (const QString sent = UnansweredMenuOption(); !sent.isEmpty())
            gMenuOption = sent;
        services::MsgBox(QStringLiteral("The option \"%1\" was not run. %2").arg(refused, busy));
        return;
    }
    if (BuildReadRequest(QStringLiteral("MENUS"), gMenuOption, QStringLiteral("E")).isEmpty()) {
        services::MsgBox(QStringLiteral("The option \"%1\" cannot be sent to the host: it holds a character "
                                        "that a request cannot carry.")
                             .arg(gMenuOption));
        return;
    }
    const QString option = gMenuOption;
    if (ReadRecord(QStringLiteral("DICTIONARY"), option)) {
        const QString dataFile = ExtractValue(gReadResult, 22, 0, 0);
        if (!dataFile.isEmpty()) {
            if (EntryScreenHoldsRecord()) {
                services::MsgBox(kRecordOpen);
                return;
            }
            // An open entry window keeps working on its own screen if this opening fails.
            const QString oldData = gDataFile, oldCase = gCaseProgram, oldId = gScreenId;
            gDataFile = dataFile;
            gCaseProgram = ExtractValue(gReadResult, 23, 0, 0);
            gScreenId = option;
            if (!OpenEntryScreen() && gEntryScreenOpen) {
                gDataFile = oldData;
                gCaseProgram = oldCase;
                gScreenId = oldId;
            }
            return;
        }
    }
    gMenuOption = option;
    SendMenuOptionRequest();
}

bool OpenEntryScreen()
{
    if (EntryScreenHoldsRecord())
        return ShowFailure(kRecordOpen);
    if (!ReadRecord(QStringLiteral("SCREEN"), gScreenId))
        return ShowFailure(gReadError);
    // Each later ReadRecord overwrites gReadResult, so the layout is copied out first.
    const QString layout = gReadResult;

    const ScreenNames names = ScreenNamesOf(gScreenId);
    QString fileList;
    // A failed read here is not an error: the file list stays empty.
    if (ReadRecord(names.dictionaryFile, names.fileListKey))
        fileList = ExtractValue(gReadResult, 1, 0, 0);

    if (!OpenAllFiles(gDataFile, names.programFile, fileList))
        return ShowFailure(gOpenError);

    if (!ReadRecord(names.dictionaryFile, names.fieldDefKey))
        return ShowFailure(gReadError);
    // An error answer here would leave a screen without fields: it is shown and the opening ends.
    if (!SendFieldDefinitions(gReadResult))
        return ShowFailure(gReadError);
    // SYBPARM leaves the completed definitions in gReadResult, and they are taken from there.
    const QString fieldDefs = gReadResult;
    gReadResult.clear();

    // The old window is closed only after every request has succeeded. processEvents then lets the
    // events caused by that closing run before the new window is loaded.
    if (gEntryScreenOpen) {
        if (!entryScreen().Close) {
            qCInfo(lcMenuOptions) << "the entry window cannot be closed here";
            return false;
        }
        if (!entryScreen().Close())
            return false;
        QCoreApplication::processEvents();
    }
    gLayoutRecord = layout;
    gFieldDefs = fieldDefs;
    if (!entryScreen().Show) {
        qCInfo(lcMenuOptions) << "the entry window is not available; screen" << gScreenId << "not shown";
        return false;
    }
    entryScreen().Show();
    return true;
}
