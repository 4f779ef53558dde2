#pragma once
// Logging category of the terminal control: unknown or refused host input is logged here.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVt)
