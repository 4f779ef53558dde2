// Puts the session's terminal settings into the emulator and sizes the terminal window.
#include "SetupTerminal.h"

#include "MainFrame.h"
#include "MenuGlobals.h"
#include "VT.h"
#include "frmTelnet.h"

#include <QLoggingCategory>
#include <optional>

namespace {

// A Boolean as the settings file writes it: "True"/"False" in any letter case, or a number
// (0 is false).
std::optional<bool> BooleanText(const QString &text)
{
    // Trimmed first. Examples: " TRUE " gives true, "-1" gives true, "0.0" gives false, and "yes"
    // gives no value.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

template <typename Apply>
void ApplyColour(const QString &text, const char *name, Apply apply)
{
    // An empty setting leaves the emulator's colour as it is.
    if (text.isEmpty())
        return;
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Only 0 to 0xFFFFFF is applied: "-1" or "16777216" is logged and skipped.
    if (ok && n >= 0 && n <= 0xFFFFFF)
        apply(int(n));
    else
        qCWarning(lcTerminal) << name << "is no colour number:" << text;
}

} // namespace

void SetupTerminal()
{
    // Both windows must exist; otherwise nothing is applied and no warning is logged.
    if (!frmTelnet::isLoaded() || !MainFrame::exists())
        return;
    frmTelnet &terminal = frmTelnet::instance();
    VT &vt = *terminal.VT2201;
    vt.setEnabled(true);
    vt.setTermType(gTermType);
    vt.setCols(gColumns);
    vt.setRows(gRows);
    vt.setBufferRows(gBufferRows);
    vt.setKeypad(gKeyPad);
    vt.setCursorKeys(gCursorKeys);
    if (!gFontSize.isEmpty()) {
        bool ok = false;
        // The size must parse and be above zero: "0" or "abc" is logged, and the emulator keeps
        // its font size.
        const double size = gFontSize.trimmed().toDouble(&ok);
        if (ok && size > 0)
            vt.setFontSize(size);
        else
            qCWarning(lcTerminal) << "FontSize is no size:" << gFontSize;
    }
    if (!gFontBold.isEmpty()) {
        // A setting that cannot be read as a Boolean is logged and the emulator keeps its current
        // value; the same holds for italic below.
        if (const auto bold = BooleanText(gFontBold))
            vt.setFontBold(*bold);
        else
            qCWarning(lcTerminal) << "FontBold is neither True nor False:" << gFontBold;
    }
    if (!gFontItalic.isEmpty()) {
        if (const auto italic = BooleanText(gFontItalic))
            vt.setFontItalic(*italic);
        else
            qCWarning(lcTerminal) << "FontItalic is neither True nor False:" << gFontItalic;
    }
    if (!gFontName.isEmpty())
        vt.setFontName(gFontName);
    ApplyColour(gBackColor, "BackColor", [&](int c) { vt.setBackColor(c); });
    ApplyColour(gForeColor, "ForeColor", [&](int c) { vt.setForeColor(c); });
    ApplyColour(gBoldColor, "BoldColor", [&](int c) { vt.setBoldColor(c); });
    // The terminal window fills the document area; the emulator fills the terminal window.
    terminal.FillDocumentArea();
    // Only the value 1 turns pass-through printing on; any other value turns it off.
    vt.setPrintPassthrough(gPassThrough == 1);
    vt.setCursor(true);
}
