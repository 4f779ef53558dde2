#pragma once
// Everything a simulator run receives and sends, one line per event, flushed at once so tests
// can read it while the simulator runs. Lines: "S<n> < ..." received, "S<n> > ..." sent,
// "S<n> ..." session events, "hostsim ..." for the simulator itself. Host data is written with
// printable() (characters outside printable ASCII as <nnn>). Passwords never reach it: the
// session masks them before it logs what it received.

#include <QFile>
#include <QString>

namespace hostsim {

class Transcript
{
public:
    // An empty path keeps no transcript.
    bool open(const QString &path, QString *error);
    void line(const QString &text);
    void data(int session, bool sent, const QString &bytes);

private:
    QFile m_file;
};

} // namespace hostsim
