/*
 * Defines the terminal's logging category; by default only warnings and worse are shown.
 */
#include "VtLog.h"

Q_LOGGING_CATEGORY(lcVt, "veltrane.vt", QtWarningMsg)
