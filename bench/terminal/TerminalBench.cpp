// The terminal's speed and memory, each against a baseline run in the same process. Prints the
// ratios after the table; what to expect:
//   throughput: Display / bare vterm_input_write of the same 32 MiB        at least 0.9
//               (application screens, and 80-column lines of ASCII and of Latin-1 scrolling by)
//   paint:      plain QPainter runs / the widget's full repaint, 80x24 and 132x50   at least 0.8
//   flood:      32 MiB through Display in a shown widget: longest event-loop stall at most 50 ms,
//               at least 30 paints a second, memory growth within the scroll-back cap + 20 MiB.

#include "VT.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include "RatioReporter.h"
#include <vterm.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr qsizetype kFlood = 32 << 20;

// Typical host output: entry forms with cursor positioning and attributes, field updates,
// scrolling report listings, some Latin-1 and the multivalue marks.
const QByteArray &HostOutput()
{
    static const QByteArray data = [] {
        QByteArray block;
        block += "\x1b[H\x1b[2J\x1b[1mCUSTOMER MAINTENANCE\x1b[m\x1b[1;60H12 JUN 2024";
        for (int f = 0; f < 16; ++f) {
            block += "\x1b[" + QByteArray::number(f + 3) + ";2H" + "Field " + QByteArray::number(f) + " name....";
            block += "\x1b[" + QByteArray::number(f + 3) + ";25H\x1b[7m" + QByteArray(30, ' ') + "\x1b[m";
        }
        for (int u = 0; u < 40; ++u)
            block += "\x1b[" + QByteArray::number(u % 16 + 3) + ";25H\x1b[7mM\xfcller & S\xf6hne GmbH " +
                     QByteArray::number(u) + "\x1b[m";
        block += "\x1b[r\x1b[24;1H";
        for (int l = 0; l < 200; ++l)
            block += "  " + QByteArray::number(100000 + l) + "  INVOICE   " + QByteArray::number(l * 37 % 9999) +
                     ".00  Caf\xe9 Ren\xe9 \xfe" "A\xfd" "B   \x1b[1mOPEN\x1b[m  12/06/24\r\n";
        QByteArray out;
        out.reserve(kFlood + block.size());
        while (out.size() < kFlood)
            out += block;
        out.truncate(kFlood);
        return out;
    }();
    return data;
}

// A flood of 80-column lines, each ending in CR LF, as a report scrolls by; with latin1 every
// third letter of a word comes from 0xA0..0xFF.
const QByteArray &FloodLines(bool latin1)
{
    static QByteArray cache[2];
    QByteArray &out = cache[latin1];
    if (!out.isEmpty())
        return out;
    QByteArray screen;
    unsigned high = 0xA0, low = 0;
    for (int line = 0; line < 97; ++line) {
        QByteArray text;
        while (text.size() < 80) {
            const int word = 2 + int((line * 7 + text.size()) % 9);
            for (int k = 0; k < word && text.size() < 80; ++k) {
                if (latin1 && k % 3 == 1) {
                    text += char(high);
                    high = high == 0xFF ? 0xA0 : high + 1;
                } else {
                    text += char(0x21 + (low++ % 94));
                }
            }
            if (text.size() < 80)
                text += ' ';
        }
        screen += text + "\r\n";
    }
    out.reserve(kFlood + screen.size());
    while (out.size() < kFlood)
        out += screen;
    out.truncate(kFlood);
    return out;
}

// libvterm with its own screen layer, as the baseline of what the terminal does with the bytes.
void BareVterm(benchmark::State &state, const QByteArray &data)
{
    for (auto _ : state) {
        VTerm *vt = vterm_new(24, 80);
        VTermScreen *screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        // 0.1.4 overflows its stack on one big write; pieces of 4 KiB as the terminal uses.
        for (qsizetype i = 0; i < data.size(); i += 4096)
            vterm_input_write(vt, data.constData() + i, size_t(std::min<qsizetype>(4096, data.size() - i)));
        vterm_free(vt);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void Display(benchmark::State &state, const QByteArray &data)
{
    const QString text = QString::fromLatin1(data);
    for (auto _ : state) {
        VT vt;
        vt.setBufferRows(2000);
        vt.Display(text);
        vt.flushInput();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_terminal_lines_bare_vterm(benchmark::State &state) { BareVterm(state, FloodLines(state.range(0))); }
BENCHMARK(BM_terminal_lines_bare_vterm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_terminal_lines_Display(benchmark::State &state) { Display(state, FloodLines(state.range(0))); }
BENCHMARK(BM_terminal_lines_Display)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_terminal_throughput_bare_vterm(benchmark::State &state) { BareVterm(state, HostOutput()); }
BENCHMARK(BM_terminal_throughput_bare_vterm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_terminal_throughput_Display(benchmark::State &state) { Display(state, HostOutput()); }
BENCHMARK(BM_terminal_throughput_Display)->Unit(benchmark::kMillisecond)->Iterations(3);

// A dense screen: every cell written, attributes changing every few cells.
QByteArray DenseScreen(int rows, int cols)
{
    QByteArray s = "\x1b[H";
    static const char *const attrs[] = {"\x1b[m", "\x1b[1m", "\x1b[7m", "\x1b[4m", "\x1b[m", "\x1b[1;7m"};
    for (int r = 0; r < rows; ++r) {
        s += "\x1b[" + QByteArray::number(r + 1) + ";1H";
        for (int c = 0; c < cols; ++c) {
            if (c % 12 == 0)
                s += attrs[(r + c / 12) % 6];
            s += char('A' + (r * 7 + c) % 26);
        }
    }
    return s + "\x1b[m";
}

void BM_terminal_paint_widget(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int cols = int(state.range(1));
    VT vt;
    vt.setRows(rows);
    vt.setCols(cols == 132 ? 1 : 0);
    vt.setCursor(false);
    vt.resize(vt.sizeHint());
    vt.Display(QString::fromLatin1(DenseScreen(rows, cols)));
    vt.flushInput();
    QImage img(vt.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        vt.render(&img, QPoint(), QRegion(), QWidget::RenderFlags()); // the terminal, not its scroll bar
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_terminal_paint_widget)->Args({24, 80})->Args({50, 132})->Unit(benchmark::kMicrosecond);

// The same text, drawn directly: one fillRect and one drawText per run of equal attributes.
void BM_terminal_paint_plain(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int cols = int(state.range(1));
    VT vt; // for its font and cell size only
    vt.setRows(rows);
    vt.setCols(cols == 132 ? 1 : 0);
    vt.Display(QString::fromLatin1(DenseScreen(rows, cols)));
    vt.flushInput();
    const QFont font = vt.font();
    const QSize cell = vt.cellSize();
    const int ascent = QFontMetrics(font).ascent();
    struct Run { QRect box; QColor fg, bg; QString text; };
    std::vector<Run> runs;
    const VtScreen &screen = vt.model().screen();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols;) {
            const VtCell first = screen.cell(r, c);
            int e = c + 1;
            while (e < cols && screen.cell(r, e).sameLook(first))
                ++e;
            QString t;
            for (int i = c; i < e; ++i)
                t += QChar(char16_t(screen.cell(r, i).ch ? screen.cell(r, i).ch : U' '));
            const bool rev = first.attrs & VtCell::Reverse;
            runs.push_back({QRect(c * cell.width(), r * cell.height(), (e - c) * cell.width(), cell.height()),
                            rev ? Qt::black : Qt::lightGray, rev ? Qt::lightGray : Qt::black, t});
            c = e;
        }
    }
    QImage img(vt.sizeHint(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        p.setFont(font);
        for (const Run &run : runs) {
            p.fillRect(run.box, run.bg);
            p.setPen(run.fg);
            p.drawText(QPoint(run.box.x(), run.box.y() + ascent), run.text);
        }
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_terminal_paint_plain)->Args({24, 80})->Args({50, 132})->Unit(benchmark::kMicrosecond);

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// 32 MiB through Display in a shown widget, the event loop running: how long the loop was ever
// kept from turning, how often the widget painted, and what memory the flood left behind.
void BM_terminal_flood(benchmark::State &state)
{
    constexpr int kBufferRows = 5000;
    double maxStall = 0, paintsPerSecond = 0, growthMiB = 0, capMiB = 0;
    HostOutput(); // the input itself is not the terminal's memory
    for (auto _ : state) {
        VT vt;
        vt.setBufferRows(kBufferRows);
        vt.resize(vt.sizeHint());
        vt.show();
        QApplication::processEvents();
        const long before = residentKiB();
        QElapsedTimer clock, gap;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            maxStall = std::max(maxStall, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        {
            QString text = QString::fromLatin1(HostOutput());
            const int paintsBefore = vt.paintCount();
            clock.start();
            gap.start();
            tick.start();
            vt.Display(text);
            text.clear();
            while (vt.hasPendingInput())
                QApplication::processEvents(QEventLoop::AllEvents);
            tick.stop();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            paintsPerSecond = (vt.paintCount() - paintsBefore) / seconds;
        }
        QApplication::processEvents();
        growthMiB = double(residentKiB() - before) / 1024.0;
        capMiB = double(kBufferRows) * 80 * sizeof(VtCell) / (1024.0 * 1024.0);
    }
    state.counters["max_stall_ms"] = maxStall;
    state.counters["paints_per_s"] = paintsPerSecond;
    state.counters["mem_growth_MiB"] = growthMiB;
    state.counters["scrollback_cap_MiB"] = capMiB;
    std::printf("flood: longest stall %.1f ms (limit 50), %.0f paints/s (at least 30), "
                "memory growth %.1f MiB (limit %.1f)\n",
                maxStall, paintsPerSecond, growthMiB, capMiB + 20);
}
BENCHMARK(BM_terminal_flood)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    reporter.speed("throughput Display / bare libvterm", "BM_terminal_throughput_Display/iterations:3",
                   "BM_terminal_throughput_bare_vterm/iterations:3", 0.9);
    reporter.speed("80-column ASCII lines Display / bare libvterm", "BM_terminal_lines_Display/0/iterations:3",
                   "BM_terminal_lines_bare_vterm/0/iterations:3", 0.9);
    reporter.speed("80-column Latin-1 lines Display / bare libvterm", "BM_terminal_lines_Display/1/iterations:3",
                   "BM_terminal_lines_bare_vterm/1/iterations:3", 0.9);
    reporter.speed("paint 80x24 widget / plain", "BM_terminal_paint_widget/24/80", "BM_terminal_paint_plain/24/80", 0.8);
    reporter.speed("paint 132x50 widget / plain", "BM_terminal_paint_widget/50/132", "BM_terminal_paint_plain/50/132",
                   0.8);
    return bench::RunGuiBenchmarks(argc, argv, reporter);
}
