#pragma once
// Shared by the fuzz targets: a Qt application on the offscreen platform, made once, and Qt's
// messages kept quiet (every anomaly a target provokes is logged by design; the log would only
// slow the fuzzer down).

#include <QApplication>
#include <QLoggingCategory>

namespace fuzzsupport {

inline void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// Call from LLVMFuzzerInitialize.
inline void startApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    static QApplication app(*argc, *argv);
}

} // namespace fuzzsupport
