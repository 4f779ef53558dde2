// The pick-list message and the list window's rules that need no window.
#include "PickList.h"

#include "MenuGlobals.h"
#include "NumberRules.h"
#include "Utilities.h"

#include <algorithm>

std::optional<int> HostInt16(const QString &text)
{
    const std::optional<double> n = NumericTextValue(text);
    if (!n)
        return std::nullopt;
    // "2.5" rounds to 2, and "32767.6" rounds to 32768, which is out of range and gives nullopt.
    const double v = RoundHalfEven(*n);
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return int(v);
}

PickListMessage ParsePickList(const QString &message)
{
    // One pass over the message: a list of tens of thousands of lines arrives as one message, and
    // picking each field out from the start again would cost the square of its length.
    PickListMessage m;
    // Without a field separator nothing can be split, so an empty message is returned.
    if (gFS.isEmpty())
        return m;
    const QChar fs = gFS.at(0);
    const QStringView all(message);
    qsizetype start = 0;
    // The loop runs while start is at most the size, so a trailing separator gives one more, empty
    // field. Field 1, the word, is skipped.
    for (int field = 1; start <= all.size(); ++field) {
        qsizetype end = all.indexOf(fs, start);
        if (end < 0)
            end = all.size();
        const QStringView f = all.sliced(start, end - start);
        if (field == 2) {
            m.caption = f.toString();
        } else if (field == 3) {
            m.geometry = TrimBlanks(f.toString());
        } else if (field >= 4) {
            // Only the part before the first CR is kept, and a field with no CR is kept whole.
            const qsizetype cr = f.indexOf(QChar(13));
            m.lines << (cr < 0 ? f : f.first(cr)).toString();
        }
        start = end + 1;
    }
    return m;
}

namespace {

// A geometry part: "" and zeros only count as "0".
QString countedPart(const QString &part)
{
    if (part.isEmpty() || std::all_of(part.begin(), part.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        return QStringLiteral("0");
    return part;
}

} // namespace

std::optional<TwipBox> PickListGeometry(const QString &geometry, const TwipBox &main, const TwipBox &design)
{
    // Only these two exact texts centre the window: "0,0,0,0,0" and "0,0" do not match and are
    // applied part by part.
    if (geometry == QLatin1String("0000,0000,0000,0000") || geometry == QLatin1String("0,0,0,0"))
        return std::nullopt;
    const QStringList parts = geometry.split(QLatin1Char(','));
    // A missing part counts as "", and countedPart turns that into "0".
    auto part = [&](int i) { return countedPart(i < parts.size() ? parts[i] : QString()); };
    TwipBox w = design;
    if (const auto top = HostInt16(part(0)))
        w.top = *top + main.top + 610;
    // The left value is kept even when it is nullopt, because a width of 0 below needs it.
    const auto left = HostInt16(part(1));
    if (left)
        w.left = *left + main.left;
    if (const auto width = HostInt16(part(2)))
        w.width = *width == 0 ? main.width - left.value_or(0) : *width;
    if (const auto height = HostInt16(part(3)))
        w.height = *height == 0 ? main.top + main.height - w.top : *height;
    return w;
}

TwipBox KeepOnScreen(TwipBox box, const TwipBox &screen)
{
    // The size is settled first, so the clamps below use the final size: on a screen 19200 wide, a
    // box 2880 wide at left 18000 moves to 16320.
    box.width = std::min(std::max(box.width, kMinListWidth), std::max(1, screen.width));
    box.height = std::min(std::max(box.height, kMinListHeight), std::max(1, screen.height));
    box.left = std::clamp(box.left, screen.left, screen.left + screen.width - box.width);
    box.top = std::clamp(box.top, screen.top, screen.top + screen.height - box.height);
    return box;
}

QString PickListAnswer(const QString &line, bool firstWord)
{
    if (!firstWord)
        return line;
    const QString t = TrimBlanks(line);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // "  ABC def" gives "ABC"; a blank line gives "".
    return blank < 0 ? t : t.left(blank);
}
