#pragma once
// A real print service for tests: Debian's cupsd in the foreground from a private configuration
// on a free 127.0.0.1 port, with one queue that the cups-pdf backend serves, writing every job as
// a PDF file into a private folder. The queue is the server's default printer.
//
// Needs root (cupsd drops to the lp account for its filters, and cups-pdf reads its per-queue
// configuration from /etc/cups, where a file named after the queue is written and removed again).
// Programs that print through it must find the server: start() sets CUPS_SERVER and PRINTER in
// this process's environment (before Qt's printing is first used) and stop() removes them.
//
// Cleanup is by process id only: stop() (or the destructor) ends the daemon it started; should the
// test program die first, the kernel ends the daemon (parent-death signal).

#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

class RealCups
{
public:
    enum class Status { NotStarted, Running, NotRoot, Missing, Failed };

    RealCups();
    ~RealCups();
    RealCups(const RealCups &) = delete;
    RealCups &operator=(const RealCups &) = delete;

    bool start(int timeoutMs = 20000);
    void stop();

    Status status() const;
    QString reason() const; // why it is not running, fit for a skip or failure message

    QString server() const; // "127.0.0.1:port"
    QString queue() const;
    QString outputDir() const;
    qint64 daemonPid() const;

    // Waits until the queue has written count PDF files (each complete) and returns them, oldest
    // first; fewer on time-out. The event loop runs meanwhile.
    QStringList waitForPdfs(int count, int timeoutMs = 30000);
    // The documents of the jobs as the service received them, oldest first (the service keeps
    // them): what the client sent, before the queue's filters converted it.
    QStringList jobDocuments() const;
    // The daemon's error log so far (for failure messages).
    QString errorLog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The text of a PDF file as pdftotext reads it (layout kept), or an empty string.
QString PdfText(const QString &pdf);
// The font names that pdffonts lists for a PDF file.
QStringList PdfFonts(const QString &pdf);

} // namespace testsupport
