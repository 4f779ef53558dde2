// The terminal fed host output: the filter, libvterm's parser and state, our cell grid and
// scroll-back, and the widget painting it offscreen. The input's first byte chooses the terminal
// type, pass-through printing and where the stream is cut; what the terminal answers is checked
// to be one of its own reports, never text the host chose.
#include "FuzzSupport.h"
#include "TerminalModel.h"
#include "VT.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct NullPrinter : PassThroughPrinter
{
    void printData(const QByteArray &) override {}
    void endJob() override {}
};

// Identification, status and cursor reports: CSI (7- or 8-bit), an optional '?' or '>', digits
// and ';', one of c n R x; or the VT52 identification.
bool isOwnReport(const QByteArray &a)
{
    qsizetype i = 0;
    if (a == "\x1b/Z")
        return true;
    if (a.startsWith("\x1b["))
        i = 2;
    else if (a.startsWith('\x9b'))
        i = 1;
    else
        return false;
    if (i < a.size() && (a[i] == '?' || a[i] == '>'))
        ++i;
    while (i < a.size() && ((a[i] >= '0' && a[i] <= '9') || a[i] == ';'))
        ++i;
    return i == a.size() - 1 && (a[i] == 'c' || a[i] == 'n' || a[i] == 'R' || a[i] == 'x');
}

NullPrinter printer;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = 1 + data[0] % 5;
    const bool passthrough = (data[0] & 0x08) != 0;
    const size_t piece = 1 + (data[0] >> 4) * 16;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;

    TerminalModel model(24, 80, 50);
    model.setPrinter(&printer);
    model.setTermType(type);
    model.setPrintPassthrough(passthrough);
    for (size_t at = 0; at < length; at += piece) {
        model.feed(bytes + at, std::min(piece, length - at));
        for (const QByteArray &a : model.takeAnswers())
            if (!isOwnReport(a))
                std::abort(); // the host made the terminal send text of its choosing
    }

    // The same bytes through a fresh widget, painted offscreen.
    VT widget;
    widget.resize(320, 200);
    widget.setPassThroughPrinter(&printer);
    widget.setTermType(type);
    widget.Display(QString::fromLatin1(bytes, qsizetype(length)));
    widget.flushInput();
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return 0;
}
