// The session configuration file: one table of every key, and its reading and writing.
#include "SessionSettings.h"

#include "MainFrame.h"
#include "MenuGlobals.h"
#include "NumberRules.h"
#include "ProfileDocument.h"
#include "UiServices.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

// Each unusable value read and each failed save is warned under this category.
Q_LOGGING_CATEGORY(lcSettings, "veltrane.settings")

namespace {

// This frame code is stored when a Magic value is refused; it matches that key's default text.
constexpr int kDefaultFrameCode = 127;

// The leading number of a text ("12abc" is 12), 0 when there is none.
double LeadingNumber(const QString &text)
{
    // Skips leading blanks and tabs, then takes the longest number prefix. "12abc" gives 12, "
    // -3.5e2x" gives -350, "4e" gives 4, and "abc" or "." give 0.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digitAt = [&](qsizetype k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (digitAt(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (digitAt(i)) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent letter is kept only when digits follow it, so the slice handed to NumericValue
    // is always one that IsNumeric accepts.
    qsizetype end = i;
    if (i < n && QStringLiteral("EeDd").contains(text[i])) {
        qsizetype k = i + 1;
        if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
            ++k;
        if (digitAt(k)) {
            while (digitAt(k))
                ++k;
            end = k;
        }
    }
    return NumericValue(text.mid(start, end - start));
}

// A whole number within [lo, hi] from a numeric text, rounded half to even.
bool WholeNumber(const QString &text, double lo, double hi, int *out)
{
    // Rounds half to even before the range test. "2.5" gives 2, "-0.5" gives 0 and "32767.4" gives
    // 32767, while "40000" fails the 16-bit range.
    if (!IsNumeric(text))
        return false;
    const double v = RoundHalfEven(NumericValue(text));
    if (!std::isfinite(v) || v < lo || v > hi)
        return false;
    *out = int(v);
    return true;
}

// Each case reads its pointer with std::get, so the table must pair every conversion with the
// pointer type that case expects; a mismatch throws std::bad_variant_access. On false the variable
// is left unchanged, except for FrameCode, which still stores the default code.
bool Convert(const SettingKey &k, const QString &text)
{
    constexpr double i16lo = std::numeric_limits<qint16>::min(), i16hi = std::numeric_limits<qint16>::max();
    constexpr double i32lo = std::numeric_limits<qint32>::min(), i32hi = std::numeric_limits<qint32>::max();
    int n = 0;
    switch (k.conversion) {
    case SettingConversion::Text:
        *std::get<QString *>(k.variable) = text;
        return true;
    // Integer keys take the 16-bit range -32768..32767; Twips keys take the 32-bit range.
    case SettingConversion::Integer:
        if (!WholeNumber(text, i16lo, i16hi, &n))
            return false;
        *std::get<int *>(k.variable) = n;
        return true;
    // The number is stored back as text in a single form: "4.0" and " 4 " both become "4".
    case SettingConversion::IntegerText:
        if (!WholeNumber(text, i16lo, i16hi, &n))
            return false;
        *std::get<QString *>(k.variable) = QString::number(n);
        return true;
    case SettingConversion::Twips:
        if (!WholeNumber(text, i32lo, i32hi, &n))
            return false;
        *std::get<int *>(k.variable) = n;
        return true;
    case SettingConversion::Double:
        if (!IsNumeric(text) || !std::isfinite(NumericValue(text)))
            return false;
        *std::get<double *>(k.variable) = NumericValue(text);
        return true;
    case SettingConversion::FrameCode:
        return FrameCodeFromText(text, std::get<int *>(k.variable));
    case SettingConversion::ExportLine: {
        // Either a line that begins with "*" or one that begins with two blanks; a blank value
        // leaves the element as it is.
        QString v = text;
        // Any value that does not start with "*" gets exactly two leading blanks. "abc" and "
        // abc" both become "  abc", while "*abc" stays as written.
        if (!v.startsWith(QLatin1Char('*'))) {
            qsizetype i = 0;
            while (i < v.size() && v[i] == QLatin1Char(' '))
                ++i;
            v = QStringLiteral("  ") + v.mid(i);
        }
        // A blank value still counts as read, so it never lands in the problems list.
        if (!v.trimmed().isEmpty())
            *std::get<QString *>(k.variable) = v;
        return true;
    }
    }
    return false;
}

QString TextOf(const SettingKey &k)
{
    // Label keys carry a button index from 0 to 15. While the main window exists, that button's
    // current caption is written instead of the variable.
    if (k.buttonLabel >= 0 && MainFrame::exists())
        return MainFrame::instance().cmdButton[k.buttonLabel]->text();
    if (auto s = std::get_if<QString *>(&k.variable))
        return **s;
    if (auto i = std::get_if<int *>(&k.variable))
        return QString::number(**i);
    // The remaining case is the double pointer. QString::number's default format keeps six
    // significant digits, so 10 is written as "10".
    return QString::number(*std::get<double *>(k.variable));
}

std::vector<SettingKey> BuildTable()
{
    using C = SettingConversion;
    using W = SettingWriter;
    // The order of this table is the order of reading and of writing. Keys marked Never are read,
    // but are written only if a caller passes Never to WriteSettingsOf; WriteSettingsFile passes
    // Session.
    std::vector<SettingKey> t;
    auto add = [&t](const char *section, const QString &key, const char *def, C c,
                    std::variant<QString *, int *, double *> var, W w, int label = -1) {
        // The default text is also the fallback that ReadSettings converts when the file's value
        // is refused, so every default has to pass its own conversion.
        t.push_back({QLatin1String(section), key, QLatin1String(def), c, var, w, label});
    };
    auto k = [](const char *s) { return QLatin1String(s); };
    add("TELNET", k("HostName"), "HostName", C::Text, &gHostName, W::Session);
    add("TELNET", k("Port"), "Port", C::Text, &gPort, W::Never);
    add("TELNET", k("TermType"), "4", C::IntegerText, &gTermType, W::Session);
    add("TELNET", k("Columns"), "0", C::Integer, &gColumns, W::Session);
    add("TELNET", k("Rows"), "24", C::Integer, &gRows, W::Session);
    add("TELNET", k("LocalEcho"), "0", C::Integer, &gLocalEcho, W::Session);
    add("TELNET", k("PassThrough"), "1", C::Integer, &gPassThrough, W::Session);
    add("TELNET", k("BufferRows"), "500", C::Integer, &gBufferRows, W::Session);
    add("TELNET", k("KeyPad"), "0", C::Integer, &gKeyPad, W::Session);
    add("TELNET", k("CursorKeys"), "0", C::Integer, &gCursorKeys, W::Session);
    add("TELNET", k("AutoSize"), "1", C::Integer, &gAutoSize, W::Session);
    add("TELNET", k("ForceOff"), "0", C::Integer, &gForceOff, W::Never);
    add("TELNET", k("QuickExit"), "1", C::Integer, &gQuickExit, W::Never);
    add("TELNET", k("AllowPrint"), "1", C::Integer, &gAllowPrint, W::Never);
    add("TELNET", k("DefaultPrintFont"), "Courier New", C::Text, &gPrintFontName, W::Never);
    add("TELNET", k("DefaultPrintFontSize"), "10", C::Double, &gPrintFontSize, W::Never);
    add("TELNET", k("Magic"), "127", C::FrameCode, &gMagicCode, W::Never);
    add("MAINFORM", k("Top"), "-1", C::Twips, &gMainTop, W::Session);
    add("MAINFORM", k("Left"), "-1", C::Twips, &gMainLeft, W::Session);
    add("MAINFORM", k("Width"), "-1", C::Twips, &gMainWidth, W::Session);
    add("MAINFORM", k("Height"), "-1", C::Twips, &gMainHeight, W::Session);
    add("MAINFORM", k("Caption"), "Veltrane by Tarvel Industries, Inc", C::Text, &gMainCaption, W::Session);
    add("FONTS", k("FontName"), "VT220_ascii", C::Text, &gFontName, W::Session);
    add("FONTS", k("FontSize"), "12", C::Text, &gFontSize, W::Session);
    add("FONTS", k("FontBold"), "True", C::Text, &gFontBold, W::Session);
    add("FONTS", k("FontItalic"), "False", C::Text, &gFontItalic, W::Session);
    add("COLORS", k("BackColor"), "8388672", C::Text, &gBackColor, W::Session);
    add("COLORS", k("ForeColor"), "16777215", C::Text, &gForeColor, W::Session);
    add("COLORS", k("BoldColor"), "16776960", C::Text, &gBoldColor, W::Session);
    // Sixteen command and label pairs, matching the sixteen cmdButton entries. Only the labels get
    // a button index, so TextOf always reads the commands from their variables.
    for (int i = 0; i < 16; ++i) {
        add("BUTTONS", QStringLiteral("Command%1").arg(i), "", C::Text, &gButtonCommand[i], W::Session);
        add("BUTTONS", QStringLiteral("Label%1").arg(i), "", C::Text, &gButtonLabel[i], W::Session, i);
    }
    add("LOGIN", k("LoginString"), "ogin", C::Text, &gLoginString, W::Session);
    add("LOGIN", k("PwdString"), "word", C::Text, &gPwdString, W::Session);
    add("LOGIN", k("UserId"), "", C::Text, &gUserId, W::Never);
    add("LOGIN", k("Pwd"), "", C::Text, &gPwd, W::Never);
    add("LOGIN", k("ConvUser"), "", C::Text, &gConvUser, W::Session);
    add("LOGIN", k("ConvPwd"), "", C::Text, &gConvPwd, W::Session);
    add("LOGIN", k("SingleSession"), "", C::Text, &gSingleSession, W::Never);
    add("LOGIN", k("SendKeys"), "", C::Text, &gSendKeys, W::Never);
    add("EXPORT", k("Type"), "3", C::Integer, &gExportType, W::ExportDialog);
    for (int i = 0; i < 10; ++i)
        add("EXPORT", QStringLiteral("ExpList%1").arg(i), "", C::ExportLine, &gExpList[i], W::ExportDialog);
    add("EXPORT", k("ExportPath"), "", C::Text, &gExportPath, W::ExportDialog);
    add("AUTOIP", k("quorvin"), "", C::Text, &gAutoIP, W::Never);
    // Function keys are numbered from 1, and their arrays are indexed the same way: F1 maps to
    // gFKey[1].
    for (int i = 1; i <= 16; ++i)
        add("FUNCTION KEYS", QStringLiteral("F%1").arg(i), "", C::Text, &gFKey[i], W::Session);
    for (int i = 1; i <= 16; ++i)
        add("FUNCTION KEYS", QStringLiteral("SF%1").arg(i), "", C::Text, &gShiftFKey[i], W::Session);
    add("FAX", k("FaxServer"), "", C::Text, &gFaxServer, W::FaxDialog);
    add("FAX", k("FaxPrefix"), "", C::Text, &gFaxPrefix, W::FaxDialog);
    add("FAX", k("SendCover"), "1", C::Integer, &gSendCover, W::FaxDialog);
    return t;
}

// Takes the main window's present geometry into the MAINFORM variables, so that a save stores
// where the window is now.
void TakeMainWindowGeometry()
{
    // Without a main window, the values read from the file are kept and saved again unchanged.
    if (!MainFrame::exists())
        return;
    const MainFrame &m = MainFrame::instance();
    gMainTop = m.TopTwips();
    gMainLeft = m.LeftTwips();
    gMainWidth = m.WidthTwips();
    gMainHeight = m.HeightTwips();
}

} // namespace

const std::vector<SettingKey> &SettingsTable()
{
    // Built once on the first call. Its entries point at the global variables, so reading and
    // writing act on the globals directly.
    static const std::vector<SettingKey> table = BuildTable();
    return table;
}

bool FrameCodeFromText(const QString &text, int *code)
{
    // NUL, the line ends, the marks 250-254 and IAC would break the stream or the Telnet layer.
    const double v = RoundHalfEven(LeadingNumber(text));
    // Rounding happens before the test. "12abc" is 12 and accepted, while "249.5" rounds to 250
    // and "0.4" to 0, and both are refused. "10" and "13" are refused too, and every refusal
    // stores 127.
    const bool safe = v >= 1 && v <= 249 && v != 10 && v != 13;
    *code = safe ? int(v) : kDefaultFrameCode;
    return safe;
}

int EffectivePort()
{
    bool ok = false;
    const QString t = gPort.trimmed();
    // Only plain digits after trimming count. "+23", "0x17" and an empty value all fall back to
    // 23, as do "0", "70000" and a digit string too long for toInt.
    const bool digitsOnly =
        !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int port = digitsOnly ? t.toInt(&ok) : 0;
    return ok && port >= 1 && port <= 65535 ? port : 23;
}

int GetIniValue(const QString &section, const QString &key, const QString &def, QString &result,
                const QString &file)
{
    result = profile::readString(file, section, key, def, kMaxSettingChars);
    // The value is cut at its first NUL character, and the returned count is the length after the
    // cut. kMaxSettingChars is passed on as the read's limit.
    const qsizetype nul = result.indexOf(QChar(0));
    if (nul >= 0)
        result.truncate(nul);
    return int(result.size());
}

QStringList ReadSettings()
{
    QStringList problems;
    // Export lines of a session opened earlier must not leak into this one.
    gExpList.fill(QString());
    for (const SettingKey &k : SettingsTable()) {
        QString text;
        GetIniValue(k.section, k.key, k.defaultText, text, gSettingsFile);
        // A refused value falls back to the key's default text and is reported with the raw text
        // as read, for example "[TELNET] Rows=abc".
        if (Convert(k, text))
            continue;
        Convert(k, k.defaultText);
        const QString entry = QStringLiteral("[%1] %2=%3").arg(k.section, k.key, text);
        qCWarning(lcSettings) << "unusable value, default taken:" << entry;
        problems << entry;
    }
    return problems;
}

bool WriteSettingsOf(SettingWriter writer, const QString &file, QString *error)
{
    // The file's present contents are loaded first; when loading fails, nothing is written and the
    // load's reason is returned.
    profile::ProfileDocument doc;
    QString why;
    if (!doc.load(file, &why)) {
        *error = why;
        return false;
    }
    QStringList refused;
    for (const SettingKey &k : SettingsTable()) {
        if (k.writer != writer)
            continue;
        // A refused key does not stop the loop: the remaining keys are still set and the document
        // is still saved.
        if (!doc.setValue(k.section, k.key, TextOf(k), &why))
            refused << why;
    }
    // A save failure is reported ahead of any refused keys. After a good save with refusals, the
    // file holds the accepted keys and the answer is false, with one reason per line.
    if (!doc.save(file, &why)) {
        *error = why;
        return false;
    }
    if (!refused.isEmpty()) {
        *error = refused.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

bool WriteSettingsFile(const QString &file, QString *error)
{
    // This must run before the write, because the MAINFORM keys are Session keys written from the
    // globals.
    TakeMainWindowGeometry();
    return WriteSettingsOf(SettingWriter::Session, file, error);
}

bool WriteSettings()
{
    QString error;
    // A failure is both logged and shown in a warning box naming the file and the reason; the
    // caller only receives false.
    if (WriteSettingsFile(gSettingsFile, &error))
        return true;
    qCWarning(lcSettings) << "settings not saved to" << gSettingsFile << ":" << error;
    services::MsgBox(QStringLiteral("The settings could not be saved to %1:\n%2").arg(gSettingsFile, error),
                     services::MsgButtons::Ok, services::MsgIcon::Warning);
    return false;
}
