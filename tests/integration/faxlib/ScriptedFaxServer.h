#pragma once
// A HylaFAX-like server on loopback that plays one transcript: it accepts one control connection,
// sends the greeting, and answers each command line with the next scripted reply, recording
// every line it receives. Runs on its own thread, since the fax library blocks its caller.
//
// Reply forms:
//   "<silent>"            no answer to this command or any later one
//   "227 ... ({port})"    for PASV: opens a data listener and puts its port as "p1,p2"
//   "150 ...\n226 ..."    for STOT: sends the first line, reads the upload until the client
//                         closes the data connection, then sends the rest
// Commands after the end of the script get "500 Unexpected command.".

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedFaxServer
{
public:
    explicit ScriptedFaxServer(std::vector<std::string> replies,
                               std::string greeting = "220 fax.example server (HylaFAX (tm) Version 6.0.7) ready.");
    ~ScriptedFaxServer();

    int port() const { return m_port; }
    // "host:port" for the control's ServerName.
    std::string serverName() const;

    // Waits until the client has closed the connection (at most a few seconds) and returns the
    // lines it sent, in order.
    std::vector<std::string> commands();
    std::vector<std::string> uploads();

private:
    void run();
    void handle(int fd);

    std::vector<std::string> m_replies;
    std::string m_greeting;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_uploads;
    std::atomic<bool> m_stop{false};
};
