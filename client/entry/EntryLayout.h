#pragma once
// Where an entry screen's controls go: the prompt labels of the layout record and the field
// controls of the field-definition record, on the host's character grid, in twips.
//
// Labels: row r, column c give Top (r + 1) * 260 and Left c * 130; 135 twips per character wide.
// Fields: RR, CC give Top (RR + 1) * 255 and Left CC * 130; (display length - 1) * 120 + 255 wide,
// 255 more for a combo box's button. Positions and field widths are kept in 16 bits as on the host
// terminal's client; a value outside that range fails the layout.
//
// Fields are created in two phases: the key fields (the leading definitions without a stored
// attribute), each followed by its translation display when value 18 names one; then the data
// fields. The OK button goes 80 twips to the right of the last control of the key phase.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct EntryLabel
{
    int index = 0;  // attribute of the layout record
    QString text;
    int left = 0, top = 0, width = 0;
};

struct EntryControl
{
    int field = 0;
    QString kind;    // "T" text box, "C" combo box
    QString role;    // "K" key, "D" display only, "" data field
    int left = 0, top = 0, width = 0;
    int maxLength = 0;   // text box; 0 = unlimited
    bool enabled = false;
    bool tabStop = false;
    int tabIndex = -1;
    QString toolTip;
    QStringList items;   // combo box choices in display form
};

struct EntryLayoutResult
{
    std::vector<EntryLabel> labels;
    std::vector<EntryControl> controls;   // creation order
    int okLeft = 0, okTop = 0;
    int firstKeyField = 0;
    // Set when the layout stopped: the message the window shows; what was laid out before stays.
    std::optional<QString> failure;
};

// The label text of a prompt, or nullopt when the prompt makes no label (empty, or a rule line of
// "=" or "-" characters only).
std::optional<QString> PromptLabelText(const QString &prompt);

// Lays out the screen of layoutRecord and fieldDefs.
EntryLayoutResult LayOutEntryScreen(const QString &layoutRecord, const QString &fieldDefs);
