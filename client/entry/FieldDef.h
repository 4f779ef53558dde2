#pragma once
// The two host records that define an entry screen, and the lists that describe an open screen's
// controls.
//
// Layout record (`gLayoutRecord`, an item of the file SCREEN): one attribute per prompt label;
// value 1 holds the column (sub-value 1) and the row (sub-value 2), value 2 the prompt text.
//
// Field-definition record (`gFieldDefs`): attribute 1 is the focus order (a value-mark list of
// field numbers); attributes 2 to 80 define one field each, the field number being the attribute
// number. Attributes after 80 are never read. A FieldDef reads one such attribute: value n is its
// n-th value-mark piece, and the file map is value 2 with its sub-values.

#include <QString>
#include <QStringList>
#include <optional>

// Field numbers run from 2 to 80; attribute 1 of the definitions is the focus order.
inline constexpr int kFirstFieldNumber = 2;
inline constexpr int kLastFieldNumber = 80;

// The numeric test of the numbers in definitions and layouts: optional blanks, an optional sign,
// digits with an optional fraction ("12", "-3", "4.5", ".5"), optional blanks. Anything else
// (empty, "1E3", "12A", "$5") is no number. Stricter than IsNumeric, which also takes exponents:
// a position or attribute written "1E3" is a broken definition, not a thousand.
std::optional<double> HostNumber(const QString &text);

// A host number rounded to the nearest integer (an exact half to the even neighbour); nullopt for
// no number or one beyond the 16-bit range the client keeps positions in.
std::optional<int> HostInteger(const QString &text);

class FieldDef
{
public:
    enum class DataType { Text, Numeric, Date };
    enum class Hook { BeforeInput = 0, AfterInput = 1, AfterStore = 2, BeforeOutput = 3 };

    FieldDef() = default;
    explicit FieldDef(const QString &definition);

    // Definition of field n of a field-definition record; empty outside 2..80.
    static FieldDef Of(const QString &fieldDefs, int fieldNumber);

    const QString &Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }
    // Value n of the definition (n >= 1), and sub-value s of value 2 (the file map).
    QString Value(int n) const;
    QString Map(int subValue) const;

    // ---- value 1: position and format "CCRRLLT" --------------------------------------------
    QString PositionCode() const { return Value(1); }
    QString ColumnCode() const { return PositionCode().mid(0, 2); }
    QString RowCode() const { return PositionCode().mid(2, 2); }
    QString LengthCode() const { return PositionCode().mid(4, 2); }
    QString TypeCode() const { return PositionCode().mid(6, 1); }
    bool NeverShown() const { return ColumnCode() == QLatin1String("99"); }      // ShowFieldValue skips it
    bool SkippedByScreen() const { return RowCode() == QLatin1String("99"); }    // ClearScreen, ShowRecord skip it
    bool Unlimited() const { return LengthCode() == QLatin1String("99"); }       // no maximum length
    // CC, RR and LL as numbers; nullopt when those characters are not a number.
    std::optional<int> Column() const;
    std::optional<int> Row() const;
    std::optional<int> Length() const;
    DataType Type() const;
    // Characters the field is drawn for: LL, or for LL "99" value 22 when it is a number, else 99.
    // nullopt when LL is not a number.
    std::optional<int> DisplayLength() const;
    // Length the record maps cut a fixed-width piece to: LL, 999 for "99"; nullopt when not a number.
    std::optional<int> MapLength() const;

    // ---- the other values -------------------------------------------------------------------
    QString ToolTip() const { return Value(3); }
    QString Conversion() const { return Value(4); }
    QString ClearMark() const { return Value(5); }
    QString FieldName() const { return Value(6); }
    QString ListName() const { return Value(7); }
    QString Justification() const { return Value(10); }
    QString LocatorName() const { return Value(13); }
    bool Required() const { return Value(15) == QLatin1String("Y"); }
    QString TranslateFile() const { return Value(16); }
    std::optional<int> TranslateAttribute() const; // value 17, when a number
    std::optional<int> TranslateField() const;     // value 18, when a number
    QStringList Choices() const;                   // value 21 split at the sub-value marks
    // The choices as the combo box lists them: each through the conversion of value 4.
    QStringList ShownChoices() const;
    bool HasChoices() const { return !Value(21).isEmpty(); }
    QString DefaultValue() const { return Value(24); }
    // Character (hook) of value 26 is "Y".
    bool HookFlag(Hook hook) const;

    // The text filled to length with the justification of value 10: "L..." fills behind the text,
    // "R..." in front of it, with the code's last character. A one-letter code ("L", "R") fills
    // with blanks, never with its own letter. Empty text, texts of length or more and other codes
    // are returned unchanged.
    QString Justify(const QString &text, int length) const;

    // ---- value 2: the file map ----------------------------------------------------------------
    QString AttributeCode() const { return Map(2); }
    // The attribute of the data record, 0 when empty or not a number.
    int Attribute() const;
    // Sub-value 2 is a number from 1 to 999: the field is stored in the data record.
    bool IsMapped() const;
    // Sub-value 2 is a non-zero number: the field is past the key fields.
    bool EndsKeyFields() const;
    QString ValueSelector() const { return Map(3); }
    bool AllValues() const { return ValueSelector() == QLatin1String("*"); }
    // Sub-value 3 as a number; empty counts as 0 (whole attribute), "*" and non-numbers give nullopt.
    std::optional<int> ValueNumber() const;
    // Sub-value 5, 1 when empty; nullopt when it is not a number.
    std::optional<int> Start() const;
    // Sub-value 6, "1" when empty: "2" disabled for an existing record, "3" disabled for a new one,
    // "4" display only, "5" no control and no mapping.
    QString AccessCode() const;
    bool HasControl() const { return !PositionCode().isEmpty() && AccessCode() != QLatin1String("5"); }
    bool IsBalance() const { return Map(7) == QLatin1String("Y"); }
    // The field is stored as a whole attribute or as every value of one, so that value marks are
    // part of its text: they separate the values.
    bool HoldsValueMarks() const { return IsMapped() && (AllValues() || ValueNumber() == 0); }
    QString PieceDelimiter() const { return Map(8); }

private:
    QString m_text;
};

// The key fields: the leading definitions with a control, up to (not including) the first one
// whose attribute is a non-zero number. Definitions without a control neither count nor end them.
QList<int> KeyFieldNumbers(const QString &fieldDefs);

// ---- the lists of an open screen (gFieldNumbers, gFieldKinds, gFieldRoles) --------------------

// 1-based entry of field in gFieldNumbers; 0 when the field has no control.
int FieldEntry(int field);
// Field number of entry j of gFieldNumbers (0 when there is none).
int FieldNumberAt(int entry);
// Kind of the field's control: its entry of gFieldKinds, "T" for a field not in the list.
QString FieldKind(int field);
// Role of the field: "K" key, "D" display only, "" data field or no control.
QString FieldRole(int field);
