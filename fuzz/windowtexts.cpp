// What the host and the session file hand the windows as text: the option menu's text and codes,
// a pick-list message with its geometry and lines, a help-text record, an export command line.
// The input is split at 0 bytes into those pieces; the sanitizers judge.
#include "ExportLines.h"
#include "HelpText.h"
#include "MenuText.h"
#include "PickList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    auto part = [&](int i) { return i < parts.size() ? QString::fromLatin1(parts[i]) : QString(); };

    bool tooMany = false;
    const ParsedMenu menu = ParseMenu(part(0), part(1));
    (void)MenuTabs(menu, &tooMany);
    for (const QString &code : menu.codes)
        (void)MenuIconKey(code);

    const PickListMessage list = ParsePickList(part(2));
    const TwipBox main{0, 0, 12000, 9000};
    const TwipBox design{0, 0, 6000, 4000};
    if (const std::optional<TwipBox> box = PickListGeometry(part(3), main, design))
        (void)KeepOnScreen(*box, TwipBox{0, 0, 19200, 14400});
    for (const QString &line : list.lines) {
        (void)PickListAnswer(line, true);
        (void)PickListAnswer(line, false);
    }

    const HelpRecordText help = HelpTextFromRecord(part(4));
    (void)help;
    (void)HelpTextForHost(part(4));

    const ExportLineFields fields = SplitExportLine(part(5));
    (void)ExportArguments(fields.command, QStringLiteral("/tmp/report copy.txt"));
    return 0;
}
