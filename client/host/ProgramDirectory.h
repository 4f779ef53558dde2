#pragma once
// The program directory: where TEMPRPT.TXT, BOOKMARK.TXT and relative session files live.

#include <QString>

// VELTRANE_HOME when set; else the executable's directory when it is writable; else the per-user
// data directory (created when missing). Without a trailing separator.
QString ProgramDirectory();
