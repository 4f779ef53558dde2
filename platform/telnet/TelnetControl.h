#pragma once
// The Telnet connection control: one TCP connection to the host with the Telnet command layer
// (RFC 854/855). Option answering is never automatic: every option command and sub-negotiation
// reaches OnCmd, and the owner answers with SendCmd. Compression is never agreed to.
//
// Data crosses this class as QString holding one character per byte (Latin-1).
// Methods are virtual so that tests can put a recording fake in its place.

#include <QObject>
#include <QString>

class TelnetControl : public QObject
{
    Q_OBJECT
public:
    // Values of State(); only Connected (4) matters to callers.
    enum StateValue { Closed = 0, Resolving = 1, Connecting = 2, Closing = 3, Connected = 4 };

    // Telnet codes.
    enum Code { SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255 };

    explicit TelnetControl(QObject *parent = nullptr);
    ~TelnetControl() override;

    int RemotePort = 23;

    virtual int State() const;

    // Opens the connection; OnConnect follows when it is up, OnError when it fails.
    // A request while connecting or connected is ignored.
    virtual void Connect(const QString &host);

    // Writes the characters as bytes; byte 255 goes out doubled (IAC IAC). Dropped silently
    // unless connected. urgent and dataTag exist for callers that pass them; they are unused.
    virtual void Send(const QString &data, bool urgent = false, int dataTag = 0);

    // Empty subOption: IAC, command, option. Otherwise IAC SB option <subOption bytes> IAC SE
    // (the command is then ignored; a byte 255 of subOption goes out doubled, as in Send).
    virtual void SendCmd(int command, int option, const QString &subOption = QString(), int dataTag = 0);

    // Orderly close. No OnRecv("") follows a close that the client starts.
    virtual void Close(bool abort = false);

signals:
    void OnConnect();
    // One received chunk with every Telnet command removed (IAC IAC arrives as one 255).
    // Empty data: the host closed the connection.
    void OnRecv(const QString &data);
    // Each DO/DONT/WILL/WONT (command, option, empty data) and each sub-negotiation
    // (command 250, option, the sub-option bytes).
    void OnCmd(int command, int option, const QString &subOption);
    // A connect request that failed (host not found, refused, unreachable) or a lost connection
    // before it was up; text is the socket's error text.
    void OnError(const QString &text);

private:
    struct Impl;
    Impl *d = nullptr;
};
