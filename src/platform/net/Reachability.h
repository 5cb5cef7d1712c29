#pragma once
// Whether the network can be reached. An interface so tests (and the offline fallback of
// cached queries) can be driven without touching the machine's real network.
#include <QObject>

class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    using QObject::QObject;
    virtual Status currentStatus() const = 0;
    bool isReachable() const { return currentStatus() != NotReachable; }
    // Starts reporting changes (none is reported before); later calls do nothing.
    virtual void watch() = 0;

signals:
    void reachabilityChanged(int status);
};

// The system's view through QNetworkInformation. Nothing is probed: when the system cannot
// tell (no backend, state unknown) the network counts as reachable. The system's backend (a
// plugin with its libraries, some megabytes) is loaded when first needed: when the status is
// asked for, or by watch(); until then no change is reported.
class SystemReachability : public Reachability {
    Q_OBJECT
public:
    explicit SystemReachability(QObject* parent = nullptr);
    Status currentStatus() const override;
    // Loads the backend and reports its changes from now on.
    void watch() override;
    bool isWatching() const { return m_watching; }

private:
    bool m_watching = false;
};

// A status set by hand: for tests and for running without any system information. Like the
// system's, it reports its changes only once watched.
class ManualReachability : public Reachability {
    Q_OBJECT
public:
    explicit ManualReachability(Status status = ReachableViaWiFi, QObject* parent = nullptr)
        : Reachability(parent), m_status(status) {}
    Status currentStatus() const override { return m_status; }
    void watch() override { m_watching = true; }
    bool isWatching() const { return m_watching; }
    void setStatus(Status status);

private:
    Status m_status;
    bool m_watching = false;
};
