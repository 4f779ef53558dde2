#pragma once
// The session configuration file: every key with its section, default, conversion, variable and
// writer, in one table, and the procedures that read and write it (always gSettingsFile).

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

// How a key's text becomes its variable.
enum class SettingConversion {
    Text,         // unchanged
    Integer,      // 16-bit integer, rounded half to even
    IntegerText,  // as Integer, stored as its decimal text (TermType)
    Twips,        // window geometry: as Integer but 32-bit (current screens exceed 32767 twips)
    Double,
    FrameCode,    // Magic: the leading number of the text, rounded; only safe frame characters
    ExportLine,   // ExpList: marker rule, a blank value keeps the element
};

// Who writes a key back.
enum class SettingWriter { Never, Session, ExportDialog, FaxDialog };

struct SettingKey {
    QString section;
    QString key;
    QString defaultText;
    SettingConversion conversion;
    std::variant<QString *, int *, double *> variable;
    SettingWriter writer;
    int buttonLabel = -1; // Label0..Label15: written from the bar button's caption, not the variable
};

// Every key, in reading order (which is also the writing order of each writer).
const std::vector<SettingKey> &SettingsTable();

// The most characters that reading gives back of a key's value: a longer value is written whole
// but read back cut.
constexpr int kMaxSettingChars = 254;

// Reads one key of file into result (default when absent): at most kMaxSettingChars characters,
// cut before the first character of code 0. Returns result's length.
int GetIniValue(const QString &section, const QString &key, const QString &def, QString &result,
                const QString &file);

// Reads every key of gSettingsFile into its variable. Values that cannot be converted take the
// key's default; each is listed as "[SECTION] Key=value" in the returned list.
QStringList ReadSettings();

// Writes the session's keys (writer Session) to gSettingsFile, taking the geometry and the button
// captions from the main window when it exists. A failure shows one message naming the file and
// returns false; keys that were written stay written.
bool WriteSettings();

// The same without the message: false with the reason in *error.
bool WriteSettingsFile(const QString &file, QString *error);

// Writes the keys of one dialog's section (export parameters, fax settings) from their variables.
bool WriteSettingsOf(SettingWriter writer, const QString &file, QString *error);

// The port to connect to: [TELNET] Port when it is a whole number 1-65535, else 23.
int EffectivePort();

// True when Magic's text names a safe frame character; code receives it (127 otherwise).
bool FrameCodeFromText(const QString &text, int *code);
