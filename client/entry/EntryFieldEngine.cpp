// The field engine of an open entry screen: validating, converting and storing what the user typed.
#include "EntryFieldEngine.h"

#include "DateInput.h"
#include "DynamicArray.h"
#include "FieldDef.h"
#include "HostRequests.h"
#include "MenuGlobals.h"
#include "NumberRules.h"
#include "RecordMaps.h"
#include "UiServices.h"
#include "Utilities.h"
#include "ValueConversions.h"

#include <QDate>

#include <algorithm>

using services::MsgButtons;
using services::MsgIcon;

namespace {

// The control kinds "T" and "C", the gFieldCycle mark that makes one ProcessFieldEntry call skip
// its hooks, and the hook answers read back from gCaseLabel and gCaseValue.
const QString kText = QStringLiteral("T");
const QString kCombo = QStringLiteral("C");
const QString kNoCase = QStringLiteral("NoCase");
const QString kReturn = QStringLiteral("RETURN");
const QString kError = QStringLiteral("Error");

// Attribute n of a record.
QString Attr(const QString &record, int n) { return ExtractValue(record, n, 0, 0); }

// Where a mapped field lives in the data record; nullopt for fields the maps skip.
struct FieldMap
{
    // Attribute number in gFileRecord; selector is read only when all is false, and then picks one
    // value of that attribute.
    int attribute = 0;
    int selector = 0; // 0 whole attribute
    bool all = false;
    FieldPiece piece;
};

// Both LoadScreenRecord and SaveRecord use this test, so a field is either loaded and saved or
// neither. ShowRecord uses it to tell stored fields apart. It gives nullopt for an empty or
// unmapped definition, for an access code that is not an integer or is above 4, for a missing or
// negative value number, and for a missing start or length.
std::optional<FieldMap> MapOf(const FieldDef &def)
{
    if (def.IsEmpty() || !def.IsMapped())
        return std::nullopt;
    const auto code = HostInteger(def.AccessCode());
    if (!code || *code > 4)
        return std::nullopt;
    FieldMap m;
    m.attribute = def.Attribute();
    m.all = def.AllValues();
    if (!m.all) {
        const auto selector = def.ValueNumber();
        if (!selector || *selector < 0)
            return std::nullopt;
        m.selector = *selector;
    }
    const auto start = def.Start();
    const auto length = def.MapLength();
    if (!start || !length)
        return std::nullopt;
    // Out-of-range numbers are clamped rather than refused: start 0 and length -3 become start 1
    // and length 0.
    m.piece.start = std::max(1, *start);
    m.piece.length = std::max(0, *length);
    m.piece.delimiter = def.PieceDelimiter();
    return m;
}

// The text through f value by value: a field that holds several values takes the rules of one
// value for each of them.
template <typename F> QString EachValue(const QString &text, F f)
{
    // Text without a value mark is one value, so f runs once. Empty text is one empty value, so
    // f("") still runs.
    QStringList values = text.split(gVM);
    for (QString &v : values)
        v = f(v);
    return values.join(gVM);
}

// A value as the field shows it, and a text as the field stores it: the conversion applies to
// each value.
QString ShownForm(const QString &value, const QString &code)
{
    // An empty conversion code leaves the text unchanged, byte for byte.
    return code.isEmpty() ? value : EachValue(value, [&](const QString &v) { return OconvValue(v, code); });
}
QString InternalForm(const QString &text, const QString &code)
{
    return code.isEmpty() ? text : EachValue(text, [&](const QString &v) { return IconvValue(v, code); });
}
// Whether any value of the text meets the test.
template <typename F> bool AnyValue(const QString &text, F test)
{
    // Empty text reaches the test as a single empty value, so each test must decide for itself
    // what "" means.
    const QStringList values = text.split(gVM);
    return std::any_of(values.cbegin(), values.cend(), test);
}

} // namespace

EntryFieldEngine::EntryFieldEngine(EntryFieldView &view, EntryHost &host) : m_view(view), m_host(host) {}

// The hook's answer is read by the caller from gCaseLabel and gCaseValue after the exchange. true
// only means the request was made: a Failed reply also returns true. The field number travels as
// text, e.g. "12".
bool EntryFieldEngine::runFieldHook(int field, const QString &prefix, int flag, const QString &value, bool *tooLong)
{
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    if (gCaseProgram.isEmpty() || !def.HookFlag(static_cast<FieldDef::Hook>(flag)) || def.FieldName().isEmpty())
        return false;
    gCaseLabel = prefix + def.FieldName();
    gCaseValue = value;
    const auto reply = m_host.SendCaseLogic(QString::number(field));
    // tooLong is optional; only after-input passes it, because only there a refused request must
    // count as a rejection.
    if (tooLong)
        *tooLong = reply == EntryHost::CaseReply::TooLong;
    return true;
}

// Unlike runFieldHook, true here needs an Answered reply, not just a sent request.
bool EntryFieldEngine::RunRecordHook(const QString &label)
{
    if (gCaseProgram.isEmpty())
        return false;
    gCaseLabel = label;
    gCaseValue.clear();
    return m_host.SendCaseLogic(QStringLiteral("0")) == EntryHost::CaseReply::Answered;
}

// The message box comes first; only after the user closes it is the control restored, gFieldError
// set and the focus asked for. The focus moves after the handler returns.
void EntryFieldEngine::fail(int field, const QString &kind, const QString &previous, const QString &message,
                            const QString &title, bool exclamation, bool keepText)
{
    services::MsgBox(message, MsgButtons::Ok, exclamation ? MsgIcon::Warning : MsgIcon::None, title);
    // The previous value comes back as it was shown (through a before-output hook, say), so that
    // it still stands for the value it was shown for.
    const auto shown = m_shown.constFind(field);
    // The remembered text is used only while it still stands for gFieldValue. For example, if the
    // field was shown as "$5.00" for "500" and gFieldValue is "500", then "$5.00" comes back
    // rather than the plain previous form.
    const QString back = shown != m_shown.cend() && shown->value == gFieldValue ? shown->text : previous;
    if (!keepText && kind == kCombo)
        m_view.SelectComboText(field, back);
    else if (!keepText)
        m_view.SetControlText(field, back);
    gFieldError = true;
    m_view.RequestFocus(field, kind);
}

// The look-up key is the dictionary prefix + value + suffix, taken from attributes 14 and 15 of
// the field's DICTIONARY record. When that record cannot be read, both are empty and the value
// alone is the key. Callers check TranslateAttribute before this dereferences it.
bool EntryFieldEngine::translate(int field, const QString &value, QString *text)
{
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    QString prefix, suffix;
    if (m_host.ReadRecord(QStringLiteral("DICTIONARY"), def.FieldName())) {
        prefix = Attr(gReadResult, 14);
        suffix = Attr(gReadResult, 15);
    }
    if (!m_host.ReadRecord(def.TranslateFile(), prefix + value + suffix))
        return false;
    *text = Attr(gReadResult, *def.TranslateAttribute());
    return true;
}

// A field the engine never showed, or whose text differs from what was shown, counts as typed.
std::optional<QString> EntryFieldEngine::untouchedValue(int field, const QString &kind) const
{
    const auto shown = m_shown.constFind(field);
    if (shown == m_shown.cend() || m_view.ControlText(field, kind) != shown->text)
        return std::nullopt;
    if (shown->value.isEmpty() && gNewRecord == QLatin1String("Y"))
        return std::nullopt;
    return shown->value;
}

// Checks run in this order: untouched value, blank text, numeric type, date type, justification,
// readability by the conversion, required, unchanged, translation. The first failure ends the
// call.
void EntryFieldEngine::ValidateField(int field, QString kind)
{
    // Taken before anything else, because fail() restores this value. ValidateAllFields sets it to
    // the stored attribute for fields other than the focused one.
    QString previous = gFieldValue;
    gFieldError = false;
    if (kind.isEmpty())
        kind = FieldKind(field);
    if (const auto kept = untouchedValue(field, kind)) {
        // Nothing was entered: the value stays as read, however it is shown. Only a required field
        // must not stay empty.
        const FieldDef def = FieldDef::Of(gFieldDefs, field);
        if (kept->isEmpty() && def.Required()) {
            const QString shown = ShownForm(previous, def.Conversion());
            fail(field, kind, shown, QStringLiteral("Entry is required!"), QStringLiteral("Required Field"),
                 true);
        }
        return;
    }
    QString text = m_view.ControlText(field, kind);
    // Only text made entirely of spaces is emptied (e.g. "   " becomes ""); tabs or other
    // whitespace do not count.
    if (!text.isEmpty() && text.trimmed().isEmpty() && text.count(QLatin1Char(' ')) == text.size()) {
        text.clear();
        if (kind == kText)
            m_view.SetControlText(field, text);
    }
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    const int length = def.Length().value_or(0);
    // previous is compared and restored in shown form, so the check at "text == previous" compares
    // like with like.
    previous = ShownForm(previous, def.Conversion());
    const QString invalid = QStringLiteral("Invalid Entry");

    // A numeric field reads what its own conversion shows ("1,250.50", "$5.00", a date). The type
    // holds for each value of a field of several values.
    const QString code = def.Conversion();
    const bool readsDisplay = IsDateConversion(code) || IsAmountConversion(code);
    // A value passes when it is empty, plainly numeric, or, under a date or amount conversion,
    // readable by that conversion.
    if (def.Type() == FieldDef::DataType::Numeric && AnyValue(text, [&](const QString &v) {
            return !v.isEmpty() && !IsNumeric(v) && !(readsDisplay && IconvReads(v, code));
        }))
        return fail(field, kind, previous, QStringLiteral("Entry must be numeric!"), invalid, true);
    if (def.Type() == FieldDef::DataType::Date) {
        if (text.isEmpty()) {
            // An empty date field takes today's date. Only a text box shows it, but the text
            // carries on into the later checks either way.
            text = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
            if (kind == kText)
                m_view.SetControlText(field, text);
        } else if (AnyValue(text, [](const QString &v) { return !v.isEmpty() && !IsValidDate(v); })) {
            return fail(field, kind, previous, QStringLiteral("Invalid Date!"), invalid, true);
        }
    }
    // Each value is justified to the defined length; with no length defined, 0 is passed.
    const QString justified = EachValue(text, [&](const QString &v) { return def.Justify(v, length); });
    if (justified != text) {
        text = justified;
        if (kind == kText)
            m_view.SetControlText(field, text);
    }
    // Text that the conversion cannot read would be stored as nothing: the user mends it.
    if (AnyValue(text, [&](const QString &v) { return !IconvReads(v, code); }))
        return fail(field, kind, previous,
                    IsDateConversion(code) ? QStringLiteral("Invalid Date!")
                                           : QStringLiteral("Entry must be numeric!"),
                    invalid, true, true);
    // Runs after blank-clearing and justification, so text of only spaces fails as empty.
    if (text.isEmpty() && def.Required())
        return fail(field, kind, previous, QStringLiteral("Entry is required!"), QStringLiteral("Required Field"), true);
    // Text equal to the previous shown form needs no translation look-up.
    if (text == previous)
        return;
    // A translation is looked up only when the text is non-empty and the file, attribute and
    // display field are all defined. Its result goes to the display field, and a missing key fails
    // the field.
    if (!text.isEmpty() && !def.TranslateFile().isEmpty() && def.TranslateAttribute() && def.TranslateField()) {
        QString shown;
        if (!translate(field, text, &shown))
            return fail(field, kind, previous, QStringLiteral("Item ") + text + QStringLiteral(" not on file!"),
                        QString(), false);
        ShowFieldValue(shown, *def.TranslateField());
    }
}

void EntryFieldEngine::ProcessFieldEntry(int field, QString kind)
{
    if (kind.isEmpty())
        kind = FieldKind(field);
    // Read before ValidateField runs: gFieldCycle is cleared at the end of the call, so a kNoCase
    // mark lasts for exactly one call.
    const bool hooks = gFieldCycle != kNoCase;
    ValidateField(field, kind);
    if (!gFieldError) {
        const FieldDef def = FieldDef::Of(gFieldDefs, field);
        const auto kept = untouchedValue(field, kind);
        // An untouched value is stored as it was read. Typed text is converted to internal form,
        // and a text box is then redisplayed in the conversion's shown form.
        gFieldValue = kept ? *kept : m_view.ControlText(field, kind);
        if (!kept && !def.Conversion().isEmpty()) {
            gFieldValue = InternalForm(gFieldValue, def.Conversion());
            if (kind == kText)
                m_view.SetControlText(field, ShownForm(gFieldValue, def.Conversion()));
        }
        bool stop = false;
        bool tooLong = false;
        // After-input answers: "RETURN" stops the store without an error. A refused request or
        // "Error" marks the field failed and takes the focus back. "CHGKEY" replaces the value to
        // be stored with the hook's value.
        if (hooks && runFieldHook(field, QStringLiteral("ai_"), int(FieldDef::Hook::AfterInput), gFieldValue, &tooLong)) {
            if (!tooLong && gCaseLabel == kReturn) {
                stop = true;
            } else if (tooLong || gCaseValue == kError) {
                // A hook the host never saw cannot have accepted the value.
                gFieldError = true;
                gCurrentField = field;
                m_view.RequestFocus(field, kind);
                stop = true;
            } else if (gCaseLabel == QLatin1String("CHGKEY")) {
                gFieldValue = gCaseValue;
            }
        }
        if (!stop) {
            // The value is stored as attribute number field of the screen record.
            gScreenRecord = ReplaceValue(gScreenRecord, field, 0, 0, gFieldValue);
            // An after-store "Error" only takes the focus back; the value is already stored and
            // gFieldError stays as it is.
            if (hooks && runFieldHook(field, QStringLiteral("as_"), int(FieldDef::Hook::AfterStore), gFieldValue)
                && gCaseValue == kError) {
                gCurrentField = field;
                m_view.RequestFocus(field, kind);
            }
        }
    }
    // Cleared on every path, including failures.
    gFieldCycle.clear();
}

void EntryFieldEngine::ShowFieldValue(const QString &value, int field)
{
    showValue(value, field, value);
}

// The text recorded in m_shown is read back from the control rather than taken from shown, so
// untouchedValue later compares the control with itself. Field order matters for the guard: if A
// translates into B and B into A, showing A shows B, and B's turn to show A stops at the guard.
void EntryFieldEngine::showValue(const QString &value, int field, const QString &standsFor)
{
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    if (def.IsEmpty() || m_showChain.contains(field))
        return;
    if (def.NeverShown()) {
        keepUnshown(field, standsFor);
        return;
    }
    const QString shown = ShownForm(value, def.Conversion());
    if (FieldEntry(field) == 0)
        return;
    const QString kind = FieldKind(field);
    if (kind == kCombo)
        m_view.ShowComboValue(field, shown);
    else
        m_view.SetControlText(field, shown);
    m_shown.insert(field, {m_view.ControlText(field, kind), standsFor});

    if (def.TranslateFile().isEmpty() || value.isEmpty() || !def.TranslateAttribute() || !def.TranslateField())
        return;
    m_showChain.append(field);
    QString text;
    if (!translate(field, value, &text)) {
        m_host.ReadRecord(QStringLiteral("PARM"), QStringLiteral("PROMPTS"));
        // When the translation is not found, the display field shows value 6, subvalue 3 of the
        // PARM PROMPTS record, or nothing when that read fails.
        text = gReadFailed ? QString() : ExtractValue(gReadResult, 6, 3, 0);
    }
    ShowFieldValue(text, *def.TranslateField());
    m_showChain.removeLast();
}

// Only fields that have a control are remembered.
void EntryFieldEngine::keepUnshown(int field, const QString &value)
{
    if (FieldEntry(field) != 0)
        m_shown.insert(field, {m_view.ControlText(field, FieldKind(field)), value});
}

// A field is cleared only when its attribute code is a number of at least 1, or when it has no
// attribute code and its number is 7 or above. Fields that are skipped, of access code "5", or
// without a clear mark keep their text.
void EntryFieldEngine::ClearScreen()
{
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(gFieldDefs, i);
        if (def.IsEmpty() || def.SkippedByScreen() || def.AccessCode() == QLatin1String("5") || def.ClearMark().isEmpty())
            continue;
        const QString code = def.AttributeCode();
        const auto attribute = HostNumber(code);
        if ((attribute && *attribute >= 1) || (code.isEmpty() && i >= 7))
            ShowFieldValue(QString(), i);
    }
    // What a hidden field stood for belonged to the record left behind.
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(gFieldDefs, i);
        if (def.NeverShown() || def.SkippedByScreen())
            m_shown.remove(i);
    }
    gScreenRecord.clear();
    gOriginalRecord.clear();
}

// Example: with focus order 3, 5, 9, field 5 starts the search at 9, while field 9 (the last) and
// any field not in the order start again from 3. Entries that are not integers are passed over.
void EntryFieldEngine::FocusNextField(int field)
{
    const QString order = Attr(gFieldDefs, 1);
    if (order.isEmpty())
        return;
    const int count = DCount(order, gVM);
    const int at = LocateField(QString::number(field), order, gVM);
    const int start = (at < 1 || at == count) ? 1 : at + 1;
    for (int j = start; j <= count; ++j) {
        const auto next = HostInteger(Field(order, gVM, j));
        if (!next)
            continue;
        // The fields the user never sees are passed, as Tab passes them.
        if (const FieldDef def = FieldDef::Of(gFieldDefs, *next); def.NeverShown() || def.SkippedByScreen())
            continue;
        // The text box is tried first; without one the combo box is used.
        const QString kind = m_view.HasControl(*next, kText) ? kText : kCombo;
        if (m_view.HasControl(*next, kind) && m_view.IsControlEnabled(*next, kind)) {
            m_view.RequestFocus(*next, kind);
            return;
        }
    }
}

// gCurrentField is reset to 0 before every field because a hook failure sets it to the failing
// field. After the loop it is therefore 0 unless such a failure stopped it. gFieldValue is left
// holding the last field's value.
bool EntryFieldEngine::ValidateAllFields()
{
    const QString keptValue = gFieldValue;
    const int focused = gCurrentField;
    gCurrentField = 0;
    gFieldError = false;
    for (int j = 1; j <= gFieldCount; ++j) {
        const int field = FieldNumberAt(j);
        const QString kind = Field(gFieldKinds, gVM, j);
        gCurrentField = 0;
        if (!m_view.HasControl(field, kind) || !m_view.IsControlEnabled(field, kind))
            continue;
        if (field == focused) {
            gFieldValue = keptValue;
        } else {
            gFieldCycle = kNoCase;
            gFieldValue = Attr(gScreenRecord, field);
        }
        ProcessFieldEntry(field, kind);
        if (gFieldError)
            break;
    }
    return gFieldError;
}

// Any mode other than these two does nothing, and fields are only ever disabled here, never
// enabled again. The control kind comes from whether the field has choices, not from gFieldKinds.
void EntryFieldEngine::SetEntryFieldAccess(const QString &mode)
{
    const QString code = mode == QLatin1String("ENTRY") ? QStringLiteral("3")
                         : mode == QLatin1String("MAINT") ? QStringLiteral("2")
                                                          : QString();
    if (code.isEmpty())
        return;
    for (int j = 1; j <= gFieldCount; ++j) {
        if (Field(gFieldRoles, gVM, j) == QLatin1String("K"))
            continue;
        const int field = FieldNumberAt(j);
        const FieldDef def = FieldDef::Of(gFieldDefs, field);
        const QString kind = def.HasChoices() ? kCombo : kText;
        if (def.Map(6) == code && m_view.HasControl(field, kind))
            m_view.SetControlEnabled(field, kind, false);
    }
}

// A field without a map keeps whatever gScreenRecord already held for it.
void EntryFieldEngine::LoadScreenRecord()
{
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const auto map = MapOf(FieldDef::Of(gFieldDefs, i));
        if (!map)
            continue;
        const QString attribute = Attr(gFileRecord, map->attribute);
        QString screen;
        if (map->all)
            screen = CutPieces(attribute, map->piece);
        else
            screen = CutPiece(map->selector == 0 ? attribute : ExtractValue(gFileRecord, map->attribute, map->selector, 0),
                              map->piece);
        gScreenRecord = ReplaceValue(gScreenRecord, i, 0, 0, screen);
    }
}

// This is the reverse of LoadScreenRecord: each piece is put back into the stored attribute or
// value, so the rest of that attribute survives. The result of the AfterWrite hook does not affect
// the return value.
bool EntryFieldEngine::SaveRecord()
{
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const auto map = MapOf(FieldDef::Of(gFieldDefs, i));
        if (!map)
            continue;
        const QString screen = Attr(gScreenRecord, i);
        if (map->all) {
            gFileRecord = ReplaceValue(gFileRecord, map->attribute, 0, 0,
                                       PutPieces(Attr(gFileRecord, map->attribute), map->piece, screen));
        } else {
            const QString stored = ExtractValue(gFileRecord, map->attribute, map->selector, 0);
            gFileRecord = ReplaceValue(gFileRecord, map->attribute, map->selector, 0, PutPiece(stored, map->piece, screen));
        }
    }
    if (!m_host.WriteRecord(gDataFile, gRecordKey, gFileRecord, QStringLiteral("SYCRLOC")))
        return false;
    RunRecordHook(QStringLiteral("AfterWrite"));
    return true;
}

// A skipped field is not shown at all; it just stands for its stored value. The value a
// before-output hook shows is displayed, while the stored value remains what it stands for.
void EntryFieldEngine::ShowRecord()
{
    const bool newRecord = gNewRecord == QLatin1String("Y");
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(gFieldDefs, i);
        if (def.IsEmpty() || def.AccessCode() == QLatin1String("5"))
            continue;
        const QString stored = Attr(gScreenRecord, i);
        if (def.SkippedByScreen()) {
            keepUnshown(i, stored);
            continue;
        }
        QString value = stored;
        if (runFieldHook(i, QStringLiteral("bo_"), int(FieldDef::Hook::BeforeOutput), value))
            value = gCaseValue;
        // A read record's empty value clears what the previous record left in the field; fields
        // not stored in the record (translation displays) keep what they show.
        // What the hook shows stands for the stored value, which Save keeps unless the user edits.
        if (!value.isEmpty() || (!newRecord && MapOf(def)))
            showValue(value, i, stored);
    }
}

// This only ever clears result, so the caller must set it to true first. Fields whose access code
// is not an integer below 6 are not checked.
void EntryFieldEngine::CheckOpenBalance(bool &result) const
{
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(gFieldDefs, i);
        if (def.IsEmpty() || !def.IsBalance() || !def.IsMapped())
            continue;
        const auto code = HostInteger(def.AccessCode());
        if (!code || *code >= 6)
            continue;
        const QString value = Attr(gScreenRecord, i);
        if (!value.isEmpty() && value != QLatin1String("0")) {
            result = false;
            return;
        }
    }
}

// Each refused character is listed once, in the order it first appears. With delimiter "*", the
// text "1*2*3" gives "*".
QString EntryFieldEngine::RefusedCharacters(int field, const QString &text) const
{
    const FieldDef def = FieldDef::Of(gFieldDefs, field);
    const QString delimiter = def.PieceDelimiter();
    const bool values = def.HoldsValueMarks();
    QString refused;
    for (const QChar c : text) {
        if (values && c == QChar(253))
            continue;
        const bool bad = c.unicode() > 0xFF || (c.unicode() >= 250 && c.unicode() <= 254) || c == QChar(13)
                         || c == QChar(10) || (!gMagic.isEmpty() && gMagic.contains(c)) || delimiter.contains(c);
        if (bad && !refused.contains(c))
            refused += c;
    }
    return refused;
}
