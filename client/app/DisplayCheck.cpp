// Whether the program can show its windows at all.
#include "DisplayCheck.h"

QString MissingDisplayReason(const QStringList &arguments, const QString &qpaPlatform, const QString &display,
                             const QString &waylandDisplay)
{
    QString platform = qpaPlatform;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platform = arguments[i + 1];
    // Only the X platform is checked: any other platform the user chose (offscreen, vnc,
    // wayland, ...) finds its own display or none is needed.
    const bool x = platform.startsWith(QLatin1String("xcb"));
    if (!platform.isEmpty() && !x)
        return {};
    if (!display.isEmpty() || (!x && !waylandDisplay.isEmpty()))
        return {};
    return QStringLiteral("no display found (DISPLAY is not set): start the program on a desktop");
}
