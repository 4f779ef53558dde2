// Exporting a captured report: a saved copy, then an export command on it.
#include "ExportReport.h"

#include "ExportLines.h"
#include "MenuGlobals.h"
#include "ProgramStart.h"
#include "ReplacedFile.h"
#include "UiServices.h"
#include "frmExpSel.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

// The category under which failed copies are logged.
Q_LOGGING_CATEGORY(lcExport, "veltrane.reports.export")

bool CopyReportFile(const QString &from, const QString &path, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    // A failed copy leaves an old file as it was, unless it had to be rewritten in place.
    ReplacedFile out(path);
    if (!out.open()) {
        *error = out.device().errorString();
        return false;
    }
    const auto fail = [&](const QString &why) {
        *error = why;
        out.cancel();
        return false;
    };
    QByteArray buffer;
    // The copy is read in chunks of 1 MiB. An empty read with an error set, or a short write, ends
    // the copy through fail, which cancels the replaced file.
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(in.errorString());
        if (out.device().write(buffer) != buffer.size())
            return fail(out.device().errorString());
    }
    // Only commit makes the copy final. Its failure is reported the same way as a write failure.
    if (!out.commit())
        return fail(out.device().errorString());
    return true;
}

void ExportReport(const QString &command)
{
    if (gExpList[0].isEmpty() && command.isEmpty()) {
        services::MsgBox(QStringLiteral("No export commands have been defined!\n"
                                        "Use Options - Export Parameters to define."));
        return;
    }

    QString path;
    // The dialog is asked again after each reserved name, until an acceptable name is given or the
    // dialog is cancelled.
    for (;;) {
        services::FileDialogRequest req;
        req.title = QStringLiteral("Save Report As...");
        req.filter = QStringLiteral("Text File (*.txt)");
        req.defaultExt = QStringLiteral("txt");
        req.initialDir = gExportPath;
        req.confirmOverwrite = true;
        const std::optional<QString> chosen = services::ui().saveFileName(req);
        if (!chosen)
            return;
        // The path is made absolute, so the reserved-name test and the command's argument both see
        // the full path.
        path = QFileInfo(*chosen).absoluteFilePath();
        if (!IsReservedReportName(path))
            break;
        services::MsgBox(QStringLiteral("Illegal file name: ") + path);
    }

    QString why;
    if (!CopyReportFile(gReportFile, path, &why)) {
        qCWarning(lcExport) << "copy of" << gReportFile << "to" << path << "failed:" << why;
        services::MsgBox(QStringLiteral("The report could not be saved as %1:\n%2").arg(path, why),
                         services::MsgButtons::Ok, services::MsgIcon::Warning);
        return;
    }

    QString line;
    if (!command.isEmpty()) {
        // The capture's own command is put after 32 blanks, so ExportCommandOf reads it from
        // column 33 just like a configured line.
        line = QString(kExportCommandColumn - 1, QLatin1Char(' ')) + command;
    } else if (!ExportTypeLetsUserChoose(gExportType)) {
        line = DefaultExportLine(gExpList);
    } else {
        line = frmExpSel::Choose();
        if (line.isEmpty())
            return; // the saved copy stays
    }

    const QString commandLine = services::JoinCommandLine(ExportArguments(ExportCommandOf(line), path));
    // Activating the main window afterwards must not take the focus back from the program.
    gActiveWindow.clear();
    const services::StartOutcome outcome = services::programs().start(commandLine, services::StyleNormal);
    if (outcome.result == services::StartResult::Started)
        return;
    // A program that was not found is reported as number 53; every other failure to start is
    // reported as number 5.
    const int number = outcome.result == services::StartResult::NotFound ? 53 : 5;
    services::MsgBox(QStringLiteral("Error %1 %2\nError running export command: \n%3")
                         .arg(QString::number(number), outcome.error, commandLine));
}
