// hostsim: a Telnet host on 127.0.0.1 that plays the multivalue host application for the
// client's integration tests and the demo. See README.md beside this file.
#include "Host.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hostsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Telnet host simulator for the Veltrane GUI client"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data directory: multivalue files, users, caselogic, *.prog."), QStringLiteral("DIR"));
    const QCommandLineOption frame(QStringLiteral("frame"), QStringLiteral("Frame character code (default 127)."), QStringLiteral("N"), QStringLiteral("127"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Scenario to run on the first session."), QStringLiteral("FILE"));
    const QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("Write everything received and sent to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption loginPrompt(QStringLiteral("login-prompt"), QStringLiteral("Log-on prompt (default \"login: \")."), QStringLiteral("TEXT"), QStringLiteral("login: "));
    const QCommandLineOption passwordPrompt(QStringLiteral("password-prompt"), QStringLiteral("Password prompt (default \"Password: \")."), QStringLiteral("TEXT"), QStringLiteral("Password: "));
    const QCommandLineOption tclPrompt(QStringLiteral("tcl-prompt"), QStringLiteral("TCL prompt (default \":\")."), QStringLiteral("TEXT"), QStringLiteral(":"));
    const QCommandLineOption split(QStringLiteral("split-prompts"), QStringLiteral("Send each log-on prompt in two writes."));
    const QCommandLineOption dropOn(QStringLiteral("drop-on"), QStringLiteral("Close the connection when a request with this word (or WORD|FIELD...: these first fields) arrives (repeatable)."), QStringLiteral("WORD"));
    const QCommandLineOption answerDelay(QStringLiteral("answer-delay"), QStringLiteral("Answer each request of a logged-on session MS milliseconds late (default 0)."), QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption lateOn(QStringLiteral("late-on"), QStringLiteral("Answer late only requests with this word (or WORD|FIELD...: these first fields) (repeatable)."), QStringLiteral("WORD"));
    parser.addOptions({port, data, frame, script, transcript, loginPrompt, passwordPrompt, tclPrompt, split, dropOn, answerDelay, lateOn});
    // process handles --help and unknown options by itself and ends the program there.
    parser.process(app);

    // All numbers are parsed and checked before any other option is copied, so nothing starts with
    // a bad value.
    hostsim::Options o;
    bool portOk = false, frameOk = false;
    // The port is read as unsigned and range-checked below. The quint16 cast on the next line
    // would wrap 70000 to 4464, but the check rejects such a value before o is used.
    const uint p = parser.value(port).toUInt(&portOk);
    o.port = quint16(p);
    o.frame = parser.value(frame).toInt(&frameOk);
    bool delayOk = false;
    o.answerDelayMs = parser.value(answerDelay).toInt(&delayOk);
    // Every bad number gives exit code 2, the same code as a failed start below.
    if (!portOk || p > 65535 || !frameOk || !delayOk || o.answerDelayMs < 0) {
        std::fprintf(stderr, "hostsim: --port needs 0..65535, --frame a character code and --answer-delay milliseconds\n");
        return 2;
    }
    o.dataDir = parser.value(data);
    o.scriptPath = parser.value(script);
    o.transcriptPath = parser.value(transcript);
    // Prompts are host text: one byte per character.
    o.loginPrompt = QString::fromLatin1(parser.value(loginPrompt).toLocal8Bit());
    o.passwordPrompt = QString::fromLatin1(parser.value(passwordPrompt).toLocal8Bit());
    o.tclPrompt = QString::fromLatin1(parser.value(tclPrompt).toLocal8Bit());
    o.splitPrompts = parser.isSet(split);
    // values collects every occurrence, which is what makes --drop-on and --late-on repeatable.
    // With none given, the lists are empty.
    o.dropOn = parser.values(dropOn);
    o.lateOn = parser.values(lateOn);

    hostsim::Host host;
    QString error;
    if (!host.start(o, &error)) {
        std::fprintf(stderr, "hostsim: %s\n", qPrintable(error));
        return 2;
    }
    // When the host emits finished, exit is called on the event loop. That ends app.exec() below,
    // and its result becomes main's return code.
    QObject::connect(&host, &hostsim::Host::finished, &app, &QCoreApplication::exit);
    // This line is printed only after start succeeded. The flush sends it at once even when stdout
    // is a pipe, where it would otherwise sit in a buffer while a test waits for it.
    std::printf("listening on 127.0.0.1 port %u\n", unsigned(host.port()));
    std::fflush(stdout);
    return app.exec();
}
