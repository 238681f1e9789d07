#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the thread that created this object, so that a
// logout, a kill or Ctrl+C close the program the way closing its window does. The signal handler
// only writes a byte into a pipe; the call happens when the event loop reads it.
// One instance at a time; the previous handlers come back when it is destroyed.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    using TOnTerminationRequest = std::function<void(int signalNumber)>;

    explicit TTerminationSignals(TOnTerminationRequest _OnTerminationRequest, QObject* parent = nullptr);
    ~TTerminationSignals() override;

    // Whether the handlers are in place.
    bool Installed() const { return installed; }

private:
    void OnSignalPipeReadable();

    TOnTerminationRequest OnTerminationRequest;
    int pipeRead = -1;
    int pipeWrite = -1;
    bool installed = false;
    std::unique_ptr<QSocketNotifier> notifier;
};
