// The host stream through the channel: the splitter and the dispatcher fed what the host writes,
// in pieces the input chooses, with every window, message box, program start and printer faked.
// The input's first byte chooses the cut and the request state the session is in.
#include "FuzzSupport.h"
#include "HostChannel.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "Printing.h"
#include "ProgramStart.h"
#include "UiServices.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

class NullTerminal : public HostTerminal
{
public:
    void Display(const QString &) override {}
    void Send(const QString &) override {}
};

struct Fakes
{
    QTemporaryDir dir;
    services::ScriptedUi ui;
    services::RecordingPrograms programs;
    services::PdfPrinters printers{dir.path()};
};

Fakes *fakes = nullptr;

const char *const kStates[] = {"", "Login", "Password", "SendKeys", "Capture", "RunOption", "ReturnAns", "ReturnCase"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startApplication(argc, argv);
    fakes = new Fakes;
    services::setUi(&fakes->ui);
    services::setPrograms(&fakes->programs);
    services::setPrinters(&fakes->printers);
    qputenv("VELTRANE_HOME", fakes->dir.path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + (data[0] & 0x1f) * 8;
    ResetGlobals();
    InitDelimiters();
    gMagicCode = 127;
    gMagic = QString(QChar(127));
    gLoginString = QStringLiteral("ogin");
    gPwdString = QStringLiteral("word");
    gReportFile = fakes->dir.filePath(QStringLiteral("TEMPRPT.TXT"));
    gRequestState = QString::fromLatin1(kStates[(data[0] >> 5) % std::size(kStates)]);

    NullTerminal terminal;
    HostChannel channel(terminal, [](const QString &keys) { return keys; });
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(piece)) {
        channel.Receive(QString::fromLatin1(bytes.mid(at, qsizetype(piece))));
        channel.ProcessPending();
    }
    channel.ConnectionLost();
    channel.ProcessPending();
    fakes->programs.calls.clear();
    fakes->ui.boxes.clear();
    return 0;
}
