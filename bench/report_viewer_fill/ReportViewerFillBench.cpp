// Filling the report viewer from a 100 MB report file, as the host's capture-off does it (show
// the viewer, clear it, add every line of the file, then let the view catch up), against reading
// the same file's lines into a list in the same run. Target: the fill within 2x of the read.

#include "HostReportFile.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "ReportLines.h"
#include "ReportWindows.h"
#include "frmReport.h"
#include "mdiMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "RatioReporter.h"

namespace {

constexpr qsizetype kReportBytes = qsizetype(100) << 20;

// A 100 MB report as a host writes one: columns of figures, Latin-1 text, CR LF line ends.
const QString &ReportPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("TEMPRPT.TXT"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the report");
        QByteArray chunk;
        qsizetype written = 0;
        for (int line = 0; written < kReportBytes; ++line) {
            chunk += QByteArray::number(line).rightJustified(8, ' ') + "  CUSTOMER NAME " +
                     QByteArray::number(line % 977).rightJustified(4, ' ') + "  1 MAIN STREET \xe9t\xe9  " +
                     QByteArray::number(line % 100000).rightJustified(8, ' ') + ".00\r\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                written += chunk.size();
                chunk.clear();
            }
        }
        return p;
    }();
    return path;
}

void BM_ReadLinesIntoList(benchmark::State &state)
{
    const QString path = ReportPath();
    for (auto _ : state) {
        QStringList lines;
        HostReportFile::ReadLines(path, [&](const QString &line) {
            lines.append(line);
            return true;
        });
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_ReadLinesIntoList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FillViewer(benchmark::State &state)
{
    const QString path = ReportPath();
    InstallReportWindows();
    gReportFile = path;
    gAllowPrint = 1;
    mdiMain::instance().resize(1000, 700);
    mdiMain::instance().show();
    ReportWindows windows;
    for (auto _ : state) {
        windows.ShowReportViewer();
        windows.SetBusyCursor(true);
        windows.ClearReportLines();
        HostReportFile::ReadLines(path, [&](const QString &line) { return windows.AddReportLine(line); });
        windows.SetBusyCursor(false);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frmReport::instance().Lines().Lines().size());
    }
    frmReport::instance().CloseWindow();
    QCoreApplication::processEvents();
    mdiMain::unload();
}
BENCHMARK(BM_FillViewer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    reporter.speed("viewer fill / lines read into a list", "BM_FillViewer", "BM_ReadLinesIntoList", 0.5);
    return bench::RunGuiBenchmarks(argc, argv, reporter);
}
