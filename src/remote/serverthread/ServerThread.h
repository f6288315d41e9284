#pragma once

#include <QString>
#include <memory>

class QObject;
class QThread;

// The thread of its own a server runs in, with its own event loop, so that nothing a client
// does can hold up the UI thread. The server object is moved there at once; the thread starts
// with the first EnsureRunning. The server is deleted in its own thread as the thread ends, or
// here if the thread never ran. Owned and called by the UI thread.
class ServerThread {
public:
    // Takes the server, which must have no parent; the name is the thread's (seen in a debugger).
    ServerThread(QObject* server, const QString& name);
    // Ends the server's event loop and waits for its thread to end: whatever the server closes
    // in its destructor is closed when this returns.
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    void EnsureRunning();
    bool Running() const;

private:
    std::unique_ptr<QThread> thread_;
    QObject* server_;
};
