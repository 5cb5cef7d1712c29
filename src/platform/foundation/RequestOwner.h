#pragma once
// Whom the requests sent now belong to. While a RequestOwner scope is open, the HTTP layer
// ties each queued request to that object and ends it, without calling its completion, when
// the object is destroyed. ViewController opens one around its lifecycle calls, so the loads
// a screen starts do not outlive it.
#include <QObject>

class RequestOwner {
public:
    explicit RequestOwner(QObject* owner);
    ~RequestOwner();
    RequestOwner(const RequestOwner&) = delete;
    RequestOwner& operator=(const RequestOwner&) = delete;

    static QObject* current(); // nullptr outside every scope

private:
    QObject* m_previous;
};
