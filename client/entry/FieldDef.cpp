// The two host records that define an entry screen, read into the lists of its controls.
#include "FieldDef.h"

#include "DynamicArray.h"
#include "MenuGlobals.h"
#include "NumberRules.h"
#include "Utilities.h"
#include "ValueConversions.h"

#include <cmath>

// Accepts an optional sign, then digits with at most one point, after trimming. "-.5" gives -0.5,
// while "", ".", "1.2.3", "1e3" and "1 2" give nullopt.
std::optional<double> HostNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return t.toDouble();
}

// Out-of-range or non-numeric text, such as "40000" or "abc", gives nullopt.
std::optional<int> HostInteger(const QString &text)
{
    const auto n = HostNumber(text);
    if (!n)
        return std::nullopt;
    const double r = RoundHalfEven(*n);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<int>(r);
}

FieldDef::FieldDef(const QString &definition) : m_text(definition) {}

FieldDef FieldDef::Of(const QString &fieldDefs, int fieldNumber)
{
    // Out-of-range field numbers yield a default-constructed definition without reading fieldDefs.
    if (fieldNumber < kFirstFieldNumber || fieldNumber > kLastFieldNumber)
        return {};
    return FieldDef(ExtractValue(fieldDefs, fieldNumber, 0, 0));
}

// Values are read from attribute 1 of the definition; n below 1 gives an empty string.
QString FieldDef::Value(int n) const
{
    return n < 1 ? QString() : ExtractValue(m_text, 1, n, 0);
}

QString FieldDef::Map(int subValue) const
{
    return subValue < 1 ? QString() : ExtractValue(m_text, 1, 2, subValue);
}

std::optional<int> FieldDef::Column() const { return HostInteger(ColumnCode()); }
std::optional<int> FieldDef::Row() const { return HostInteger(RowCode()); }
std::optional<int> FieldDef::Length() const { return HostInteger(LengthCode()); }

FieldDef::DataType FieldDef::Type() const
{
    const QString t = TypeCode();
    if (t == QLatin1String("2"))
        return DataType::Numeric;
    if (t == QLatin1String("3"))
        return DataType::Date;
    return DataType::Text;
}

std::optional<int> FieldDef::DisplayLength() const
{
    const auto length = Length();
    if (!length)
        return std::nullopt;
    // A length of 99 takes its shown length from value 22 when that is an integer; otherwise it
    // stays 99.
    if (*length != 99)
        return length;
    if (const auto shown = HostInteger(Value(22)))
        return shown;
    return 99;
}

std::optional<int> FieldDef::MapLength() const
{
    const auto length = Length();
    // 99 becomes 999; other lengths, and nullopt, pass through unchanged.
    if (length && *length == 99)
        return 999;
    return length;
}

std::optional<int> FieldDef::TranslateAttribute() const { return HostInteger(Value(17)); }
std::optional<int> FieldDef::TranslateField() const { return HostInteger(Value(18)); }

QStringList FieldDef::ShownChoices() const
{
    QStringList shown = Choices();
    if (!Conversion().isEmpty()) {
        for (QString &choice : shown)
            choice = OconvValue(choice, Conversion());
    }
    return shown;
}

QStringList FieldDef::Choices() const
{
    const QString list = Value(21);
    // Splitting an empty value would yield one empty choice, so an empty value gives no choices
    // instead.
    if (list.isEmpty())
        return {};
    return list.split(QChar(252));
}

bool FieldDef::HookFlag(Hook hook) const
{
    // The Hook's enum value indexes the characters of value 26. A position past the end, or any
    // character other than 'Y', means no.
    const QString flags = Value(26);
    const int i = static_cast<int>(hook);
    return i < flags.size() && flags[i] == QLatin1Char('Y');
}

QString FieldDef::Justify(const QString &text, int length) const
{
    const QString code = Justification();
    // Example: code "R0", length 5 and text "42" give "00042", while code "L" pads with spaces on
    // the right. Empty text, text already at least length long, or a first code character other
    // than L or R leave the text unchanged.
    if (text.isEmpty() || code.isEmpty() || text.size() >= length)
        return text;
    const QChar side = code[0];
    if (side != QLatin1Char('L') && side != QLatin1Char('R'))
        return text;
    const QChar fill = code.size() == 1 ? QLatin1Char(' ') : code.back();
    const QString padding(length - text.size(), fill);
    return side == QLatin1Char('L') ? text + padding : padding + text;
}

int FieldDef::Attribute() const
{
    return HostInteger(AttributeCode()).value_or(0);
}

bool FieldDef::IsMapped() const
{
    const auto a = HostInteger(AttributeCode());
    return a && *a >= 1 && *a <= 999;
}

bool FieldDef::EndsKeyFields() const
{
    // This uses HostNumber, so any non-zero number, including "0.4" or "70000", ends the key
    // fields. Blank or non-numeric codes do not end them.
    const auto a = HostNumber(AttributeCode());
    return a && *a != 0;
}

std::optional<int> FieldDef::ValueNumber() const
{
    // An empty selector means 0, while non-numeric text gives nullopt.
    const QString s = ValueSelector();
    if (s.isEmpty())
        return 0;
    return HostInteger(s);
}

std::optional<int> FieldDef::Start() const
{
    const QString s = Map(5);
    if (s.isEmpty())
        return 1;
    return HostInteger(s);
}

QString FieldDef::AccessCode() const
{
    const QString code = Map(6);
    return code.isEmpty() ? QStringLiteral("1") : code;
}

// Follows the key phase of LayOutEntryScreen, but leaves out translation displays.
QList<int> KeyFieldNumbers(const QString &fieldDefs)
{
    QList<int> keys;
    for (int i = kFirstFieldNumber; i <= kLastFieldNumber; ++i) {
        const FieldDef def = FieldDef::Of(fieldDefs, i);
        if (!def.HasControl())
            continue;
        if (def.EndsKeyFields())
            break;
        keys.append(i);
    }
    return keys;
}

int FieldEntry(int field)
{
    if (gFieldNumbers.isEmpty())
        return 0;
    const int at = LocateField(QString::number(field), gFieldNumbers, gVM);
    // LocateField positions start at 1, so 0 means the field is not listed.
    return at < 1 ? 0 : at;
}

int FieldNumberAt(int entry)
{
    if (entry < 1 || entry > gFieldCount)
        return 0;
    // Text that is not a number gives 0.
    return Field(gFieldNumbers, gVM, entry).trimmed().toInt();
}

QString FieldKind(int field)
{
    const int at = FieldEntry(field);
    if (at == 0)
        return QStringLiteral("T");
    const QString kind = Field(gFieldKinds, gVM, at);
    // Unknown fields and empty kinds count as text boxes.
    return kind.isEmpty() ? QStringLiteral("T") : kind;
}

QString FieldRole(int field)
{
    const int at = FieldEntry(field);
    // An unknown field gives an empty role, the same as a data field's.
    return at == 0 ? QString() : Field(gFieldRoles, gVM, at);
}
