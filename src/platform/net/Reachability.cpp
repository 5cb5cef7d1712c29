/*
 * Turns QNetworkInformation's view of the network into a Reachability status. SystemReachability
 * loads the system backend lazily, the first time either watch() or currentStatus() is called, and
 * from then on re-emits each system change as a freshly computed status. ManualReachability keeps
 * a status set by hand and announces a real change only once watched.
 */
#include "platform/net/Reachability.h"

#include <QNetworkInformation>

namespace {
Reachability::Status mapStatus(const QNetworkInformation* info) {
    // Without a backend the network counts as reachable over Wi-Fi.
    if (!info)
        return Reachability::ReachableViaWiFi;
    // Only Disconnected means unreachable. Every other state, Unknown included, falls through to
    // the transport check.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return Reachability::NotReachable;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
               ? Reachability::ReachableViaWWAN
               : Reachability::ReachableViaWiFi;
}
} // namespace

SystemReachability::SystemReachability(QObject* parent) : Reachability(parent) {}

void SystemReachability::watch() {
    if (m_watching)
        return;
    m_watching = true;
    // If no backend loads, instance() stays null, no change is ever emitted, and mapStatus reports
    // Wi-Fi.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (auto* info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this] { emit reachabilityChanged(currentStatus()); });
    }
}

Reachability::Status SystemReachability::currentStatus() const {
    // Asking for the status also loads the backend and starts forwarding changes.
    const_cast<SystemReachability*>(this)->watch();
    return mapStatus(QNetworkInformation::instance());
}

void ManualReachability::setStatus(Status status) {
    // Setting the same status again emits nothing. A change made before watch() is stored without
    // being announced.
    if (status == m_status)
        return;
    m_status = status;
    if (m_watching)
        emit reachabilityChanged(status);
}
