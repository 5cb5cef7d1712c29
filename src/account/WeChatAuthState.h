#pragma once
// The "state" of a WeChat authorisation request. Each request carries a fresh random value; a
// response is taken only while a request is pending and only with that value, and only once.
#include <QString>

class WeChatAuthState {
public:
    QString begin();                    // a new pending request; returns its state
    bool accept(const QString& state);  // true once, for the pending state; ends the request
    bool isPending() const { return !m_pending.isEmpty(); }
    void cancel() { m_pending.clear(); }

private:
    QString m_pending;
};
