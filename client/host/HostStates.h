#pragma once
// The values of gRequestState that the host message channel acts on, and the marker that keeps
// the keyboard focus where it is after keys or an option beginning with it have been sent.

#include <QString>

namespace hoststate {

inline const QString Login = QStringLiteral("Login");
inline const QString Password = QStringLiteral("Password");
inline const QString SendKeys = QStringLiteral("SendKeys");
inline const QString Capture = QStringLiteral("Capture");
inline const QString RunOption = QStringLiteral("RunOption");
inline const QString ReadRecord = QStringLiteral("ReadRecord");
inline const QString OpenAllFiles = QStringLiteral("OpenAllFiles");
inline const QString WriteRecord = QStringLiteral("WriteRecord");
inline const QString DeleteRecord = QStringLiteral("DeleteRecord");
inline const QString LockRecord = QStringLiteral("LockRecord");
inline const QString WriteHelpText = QStringLiteral("WriteHelpText");
inline const QString ReadHelp = QStringLiteral("ReadHelp");
inline const QString ReturnCase = QStringLiteral("ReturnCase");
inline const QString ReturnAns = QStringLiteral("ReturnAns");

inline const QString FocusMarker = QStringLiteral("SY.DOS");

} // namespace hoststate
