// Building an entry screen of 80 fields (79 field controls and their prompt labels), against
// creating, placing and showing the same number of bare Qt widgets in the same run.
// Target: the build at most 3 times the bare widgets' time (speed ratio at least 0.33).

#include "MenuGlobals.h"
#include "RatioReporter.h"
#include "frmEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 79; // fields 2..80

// Answers nothing: building a screen asks the host nothing.
class NoHost : public EntryHost
{
public:
    CaseReply SendCaseLogic(const QString &) override { return CaseReply::Failed; }
    bool ReadRecord(const QString &, const QString &) override { return false; }
    bool WriteRecord(const QString &, const QString &, const QString &, const QString &) override { return false; }
    bool LockRecord(const QString &, const QString &, const QString &) override { return false; }
    bool DeleteRecord(const QString &, const QString &, const QString &) override { return false; }
    bool RequestHelp(const QString &, const QString &) override { return false; }
    bool RequestList(const QString &) override { return false; }
    bool Locate(const QString &) override { return false; }
    bool RequestPending() const override { return false; }
};

// A screen of one key field and 78 data fields in two columns, every tenth a combo box, with a
// prompt for each.
void MakeScreen()
{
    const QChar am(254), vm(253), svm(252);
    QStringList layout, defs, order;
    for (int f = 2; f <= 80; ++f) {
        const int column = f <= 41 ? 2 : 40, row = (f - 2) % 40 + 1;
        layout << QStringLiteral("%1").arg(column) + svm + QString::number(row) + vm + QStringLiteral("Field %1:").arg(f);
        QStringList values(21);
        values[0] = QStringLiteral("%1%2101").arg(column + 18, 2, 10, QLatin1Char('0')).arg(row, 2, 10, QLatin1Char('0'));
        values[1] = f == 2 ? QString() : svm + QString::number(f);
        values[2] = QStringLiteral("Tip %1").arg(f);
        if (f % 10 == 0)
            values[20] = QStringLiteral("A") + svm + QStringLiteral("B") + svm + QStringLiteral("C");
        defs << values.join(vm);
        order << QString::number(f);
    }
    gLayoutRecord = layout.join(am);
    gFieldDefs = order.join(vm) + am + defs.join(am);
}

void BM_entry_screen_build(benchmark::State &state)
{
    ResetGlobals();
    InitDelimiters();
    MakeScreen();
    NoHost host;
    for (auto _ : state) {
        frmEntry *w = frmEntry::Load(nullptr, &host);
        if (!w)
            state.SkipWithError("the screen did not build");
        frmEntry::Unload();
    }
    ResetGlobals();
}
BENCHMARK(BM_entry_screen_build)->Unit(benchmark::kMillisecond);

void BM_entry_screen_bare_widgets(benchmark::State &state)
{
    for (auto _ : state) {
        auto *w = new QWidget;
        for (int f = 0; f < kFields; ++f) {
            auto *label = new QLabel(QStringLiteral("Field %1:").arg(f), w);
            label->setGeometry(10, f * 17, 120, 17);
            QWidget *field = nullptr;
            if (f % 10 == 0) {
                auto *box = new QComboBox(w);
                box->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
                field = box;
            } else {
                field = new QLineEdit(w);
            }
            field->setGeometry(140, f * 17, 150, 17);
            field->setToolTip(QStringLiteral("Tip %1").arg(f));
        }
        for (int b = 0; b < 6; ++b)
            new QPushButton(QStringLiteral("Button"), w);
        w->show();
        delete w;
    }
}
BENCHMARK(BM_entry_screen_bare_widgets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    reporter.speed("build 80-field screen / bare widgets", "BM_entry_screen_build", "BM_entry_screen_bare_widgets",
                   1.0 / 3.0);
    return bench::RunGuiBenchmarks(argc, argv, reporter);
}
