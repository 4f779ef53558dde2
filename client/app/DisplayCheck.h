#pragma once
// Whether the program can show its windows at all, asked before the toolkit starts: without a
// display the toolkit ends the process with a long text that points at a reinstall, which is not
// what is wrong.

#include <QString>
#include <QStringList>

// The one-line reason why no window can be shown, or an empty text when they can. A platform
// chosen by the user (QT_QPA_PLATFORM, or -platform among the arguments) is taken as it is;
// otherwise (or with xcb chosen) the toolkit needs an X display (DISPLAY), or with none chosen a
// Wayland one (WAYLAND_DISPLAY).
QString MissingDisplayReason(const QStringList &arguments, const QString &qpaPlatform, const QString &display,
                             const QString &waylandDisplay);
