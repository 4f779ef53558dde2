#pragma once
// Prints plain text on the default printer of services::printers(): lines end at LF (CR is
// dropped), a form feed starts a new page, long pages continue on the next sheet.

#include <QFont>
#include <QString>

namespace vtprint {

bool printText(const QString &text, const QFont &font, const QString &jobName, QString *error);

} // namespace vtprint
