// Where an entry screen's prompt labels and field controls go, from its two host records.
#include "EntryLayout.h"

#include "DynamicArray.h"
#include "FieldDef.h"
#include "NumberRules.h"
#include "Utilities.h"
#include "ValueConversions.h"

#include <QSet>

namespace {

// Twips per step of the host grid; kFieldBase is the width of a one-character field and kOkGap the
// space between the OK button and the last key-phase control.
constexpr int kLabelRow = 260, kFieldRow = 255, kColumn = 130, kLabelChar = 135;
constexpr int kFieldChar = 120, kFieldBase = 255, kComboButton = 255, kOkGap = 80;

// Failure numbers and descriptions as the program has always shown them.
struct Failure
{
    int number;
    const char *description;
};
constexpr Failure kTypeMismatch{13, "Type mismatch"};
constexpr Failure kOverflow{6, "Overflow"};
constexpr Failure kAlreadyLoaded{360, "Object already loaded"};
constexpr Failure kNoKeyField{91, "Object variable or With block variable not set"};

// Joins three lines with line feeds: "Error# N", the description, and "Z = " with the failing
// attribute or field number. For example, kOverflow for field 12 gives "Error# 6", "Overflow", "Z
// = 12".
QString Message(Failure f, int attribute)
{
    const QChar lf(10);
    return QStringLiteral("Error# %1").arg(f.number) + lf + QString::fromLatin1(f.description) + lf
           + QStringLiteral("Z = %1").arg(attribute);
}

bool Fits16(long long v) { return v >= -32768 && v <= 32767; }

bool OnlyOf(const QString &text, QChar c)
{
    return !text.isEmpty() && text.count(c) == text.size();
}

// Shares one set of created field numbers and one tab counter across the key phase and the data
// phase. It holds references to the result and the definitions, so it must not outlive them.
class Builder
{
public:
    explicit Builder(EntryLayoutResult &out, const QString &defs) : m_out(out), m_defs(defs) {}

    // false: failed (the message is set).
    bool create(int field, const QString &role, const QString &kind, bool keyPhase, int attribute)
    {
        // Each field number is created once, so a translation display naming a field that is
        // already created fails here.
        if (m_created.contains(field))
            return fail(kAlreadyLoaded, attribute);
        const FieldDef def = FieldDef::Of(m_defs, field);
        const auto column = def.Column(), row = def.Row(), length = def.Length();
        if (!column || !row || !length)
            return fail(kTypeMismatch, attribute);
        // This has a value here, because DisplayLength is empty only when Length is.
        const auto display = def.DisplayLength();
        // Example: row 3, column 10 and display length 8 give top 4 * 255 = 1020, left 1300 and
        // width 7 * 120 + 255 = 1095 (1350 as a combo box). The values are computed in long long
        // so that Fits16 sees the true value.
        const long long top = (long long)(*row + 1) * kFieldRow;
        const long long left = (long long)*column * kColumn;
        long long width = (long long)(*display - 1) * kFieldChar + kFieldBase;
        if (kind == QLatin1String("C"))
            width += kComboButton;
        if (!Fits16(top) || !Fits16(left) || !Fits16(width))
            return fail(kOverflow, attribute);
        EntryControl c;
        c.field = field;
        c.kind = kind;
        c.role = role;
        c.top = int(top);
        c.left = int(left);
        c.width = int(width);
        // A definition length of 99 gives maxLength 0 (unlimited), while the width follows
        // DisplayLength.
        c.maxLength = *length == 99 ? 0 : *length;
        c.enabled = keyPhase;
        if (kind == QLatin1String("C")) {
            c.items = def.ShownChoices();
        }
        // Display-only controls get no tab stop and keep tabIndex -1. Because m_tab starts at -1,
        // the others are numbered from 0 in creation order.
        c.tabStop = role != QLatin1String("D");
        if (c.tabStop)
            c.tabIndex = ++m_tab;
        c.toolTip = def.ToolTip();
        m_created.insert(field);
        m_out.controls.push_back(c);
        return true;
    }

    bool fail(Failure f, int attribute)
    {
        m_out.failure = Message(f, attribute);
        return false;
    }

private:
    EntryLayoutResult &m_out;
    const QString &m_defs;
    QSet<int> m_created;
    int m_tab = -1;
};

} // namespace

// Example: "12. Name:" has the host number "12" before its first dot, so "12." becomes three
// spaces, giving "    Name:", and then the colon is dropped. Only one trailing ':' or '|' is
// removed.
std::optional<QString> PromptLabelText(const QString &prompt)
{
    QString text = prompt.trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString number = dot < 0 ? text : text.left(dot);
    if (HostNumber(number))
        text = QString(number.size() + 1, QLatin1Char(' ')) + (dot < 0 ? text : text.mid(dot + 1));
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('|')))
        text.chop(1);
    const QString bare = text.trimmed();
    if (bare.isEmpty() || OnlyOf(bare, QLatin1Char('=')) || OnlyOf(bare, QLatin1Char('-')))
        return std::nullopt;
    return text;
}

EntryLayoutResult LayOutEntryScreen(const QString &layoutRecord, const QString &fieldDefs)
{
    EntryLayoutResult out;
    const QString am(QChar(254));
    const int attributes = CountDelimiters(layoutRecord, am) + 1;
    for (int i = 1; i <= attributes; ++i) {
        // The prompt is value 2 of the attribute. Prompts that make no label are skipped before
        // their position is read, so they cannot fail the layout.
        const auto text = PromptLabelText(ExtractValue(layoutRecord, i, 2, 0));
        if (!text)
            continue;
        const auto column = HostNumber(ExtractValue(layoutRecord, i, 1, 1));
        const auto row = HostNumber(ExtractValue(layoutRecord, i, 1, 2));
        if (!column || !row) {
            out.failure = Message(kTypeMismatch, i);
            return out;
        }
        // Example: row 2 and column 5 give top 3 * 260 = 780 and left 650. The label width counts
        // leading spaces.
        const double top = (RoundHalfEven(*row) + 1) * kLabelRow, left = RoundHalfEven(*column) * kColumn;
        if (top < -32768 || top > 32767 || left < -32768 || left > 32767) {
            out.failure = Message(kOverflow, i);
            return out;
        }
        out.labels.push_back({i, *text, int(left), int(top), int(text->size()) * kLabelChar});
    }

    Builder build(out, fieldDefs);
    // i lives outside the loop because the data phase resumes at the field where the key phase
    // stopped.
    int i = kFirstFieldNumber;
    for (; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(fieldDefs, i);
        if (!def.HasControl())
            continue;
        // The first field with a control and a non-zero attribute ends the key phase; the
        // data-phase loop then creates that field. KeyFieldNumbers applies the same rule.
        if (def.EndsKeyFields())
            break;
        if (out.firstKeyField == 0)
            out.firstKeyField = i;
        if (!build.create(i, QStringLiteral("K"), def.HasChoices() ? QStringLiteral("C") : QStringLiteral("T"), true, i))
            return out;
        // The failure message of a translation display carries its key field's number i.
        if (const auto display = def.TranslateField()) {
            if (!build.create(*display, QStringLiteral("D"), QStringLiteral("T"), true, i))
                return out;
        }
    }
    // Here i is either kLastFieldNumber + 1 or the first data field, and that number goes into the
    // message.
    if (out.controls.empty()) {
        build.fail(kNoKeyField, i);
        return out;
    }
    // The last control may be a translation display.
    const EntryControl &last = out.controls.back();
    out.okTop = last.top;
    out.okLeft = last.left + last.width + kOkGap;

    for (; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(fieldDefs, i);
        if (!def.HasControl())
            continue;
        // Data fields are created disabled. Access code "4" makes one display-only.
        const QString role = def.AccessCode() == QLatin1String("4") ? QStringLiteral("D") : QString();
        if (!build.create(i, role, def.HasChoices() ? QStringLiteral("C") : QStringLiteral("T"), false, i))
            return out;
    }
    return out;
}
