// The field cycle of an entry window: entering, leaving and validating one field after another.
#include "EntryFieldCycle.h"

#include "DynamicArray.h"
#include "FieldDef.h"
#include "MenuGlobals.h"
#include "ValueConversions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEntryCycle, "veltrane.entry.cycle")

namespace {

const QString kText = QStringLiteral("T");
const QString kCombo = QStringLiteral("C");
const QString kKeyDown = QStringLiteral("KeyDown");

QString Attr(const QString &record, int n)
{
    return ExtractValue(record, n, 0, 0);
}

// The default of a field as it is shown: value 24 through the field's conversion.
QString ShownDefault(const FieldDef &def)
{
    return def.Conversion().isEmpty() ? def.DefaultValue() : OconvValue(def.DefaultValue(), def.Conversion());
}

} // namespace

EntryFieldCycle::EntryFieldCycle(EntryFieldView &fields, EntryHost &host, EntryFieldEngine &engine,
                                 EntryRecordCommands &commands)
    : m_fields(fields), m_host(host), m_engine(engine), m_commands(commands)
{
}

void EntryFieldCycle::leaveCurrentField(int field, bool *stop)
{
    *stop = false;
    if (gFieldCycle == kKeyDown) {
        gFieldCycle.clear(); // Enter has processed the field left behind already
        return;
    }
    const int left = gCurrentField;
    if (left == 0 || left == field)
        return;
    if (m_fields.HasControl(left, kText))
        m_engine.ProcessFieldEntry(left, kText);
    else if (m_fields.HasControl(left, kCombo))
        m_engine.ProcessFieldEntry(left, kCombo);
    else
        return;
    // The failed field has asked for the focus back.
    *stop = gFieldError;
}

void EntryFieldCycle::unlockRecord()
{
    m_host.LockRecord(gDataFile, gRecordKey, QStringLiteral("U"));
    gRecordKey.clear();
}

void EntryFieldCycle::GotFocus(int field, const QString &kind)
{
    bool stop = false;
    leaveCurrentField(field, &stop);
    if (stop)
        return;
    gFieldValue = Attr(gScreenRecord, field);

    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    if (!gCaseProgram.isEmpty() && def.HookFlag(FieldDef::Hook::BeforeInput) && !def.FieldName().isEmpty()) {
        gCaseLabel = QStringLiteral("bi_") + def.FieldName();
        if (m_host.SendCaseLogic(QString::number(field)) == EntryHost::CaseReply::Answered &&
            gCaseLabel == QLatin1String("RETURN")) {
            m_engine.FocusNextField(field); // the hook skips this field
            return;
        }
    }
    gCurrentField = field;

    const bool leavingRecord = field == gFirstKeyField && !gRecordKey.isEmpty();
    if (kind == kCombo) {
        if (gFieldValue.isEmpty()) {
            if (!def.DefaultValue().isEmpty()) {
                const QString shown = ShownDefault(def);
                // Like with like: the shown default among the choices as they are listed.
                if (def.ShownChoices().contains(shown))
                    m_fields.SelectComboText(field, shown);
            }
            // A combo-box key field without a value gives the record up as well.
            if (leavingRecord)
                unlockRecord();
            return;
        }
        if (leavingRecord) {
            unlockRecord();
            m_engine.ClearScreen();
        }
        return;
    }
    if (gFieldValue.isEmpty() && !def.DefaultValue().isEmpty())
        m_fields.SetControlText(field, ShownDefault(def));
    // Save, Cancel and Delete end here: the record left behind is unlocked.
    if (leavingRecord)
        unlockRecord();
}

void EntryFieldCycle::Enter(int field, const QString &kind)
{
    m_engine.ProcessFieldEntry(field, kind);
    if (gFieldError)
        return;
    if (field == gFirstKeyField) {
        if (m_commands.IsEnabled(EntryCommandView::Command::OK))
            m_commands.OK();
        return;
    }
    gFieldCycle = kKeyDown;
    m_engine.FocusNextField(field);
}

EntryFieldCycle::PopupItems EntryFieldCycle::OpenPopup(int field)
{
    gCurrentField = field;
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    PopupItems items;
    // A second help text would never be shown: help is off while one is open.
    items.help = !def.FieldName().isEmpty() && gHelpLoaded != 1;
    items.locate = !def.LocatorName().isEmpty();
    items.list = !def.ListName().isEmpty();
    return items;
}

void EntryFieldCycle::SYList()
{
    const int field = gCurrentField;
    const QString list = FieldDef::Of(gFieldDefs, field).ListName();
    if (list.isEmpty() || field == 0)
        return;
    if (m_host.RequestList(list))
        m_listField = field;
}

void EntryFieldCycle::SYLocatr()
{
    const int field = gCurrentField;
    gLocatorId = FieldDef::Of(gFieldDefs, field).LocatorName();
    if (gLocatorId.isEmpty() || field == 0)
        return;
    if (m_host.Locate(gLocatorId))
        m_listField = field;
}

void EntryFieldCycle::ListAnswer(int field, const QString &answer)
{
    if (gRequestState == QLatin1String("ReturnAns"))
        gRequestState.clear();
    const int target = m_listField != 0 ? m_listField : field;
    m_listField = 0;
    if (target == 0 || !m_fields.HasControl(target, kText) || !m_fields.IsControlEnabled(target, kText)) {
        qCInfo(lcEntryCycle) << "a list answer for field" << target << "which takes none now; dropped";
        return;
    }
    // The field's own value is what a failed validation puts back.
    gFieldValue = Attr(gScreenRecord, target);
    m_fields.SetControlText(target, answer);
    Enter(target, kText);
    gCurrentField = target;
    gFieldValue = Attr(gScreenRecord, target);
}
