#pragma once
// Records what a request's completion was called with, for tests that wait on it:
//   auto out = std::make_shared<Outcome>();
//   NetApi::defaultNetApi().postStat({}, recorder(out));
//   QTRY_COMPARE(out->calls, 1);
#include <QJsonObject>
#include <functional>
#include <memory>

struct Outcome {
    int calls = 0;
    bool ok = false;
    QJsonObject reply;
};
using OutcomePtr = std::shared_ptr<Outcome>;

inline std::function<void(bool, const QJsonObject&)> recorder(const OutcomePtr& out) {
    return [out](bool ok, const QJsonObject& reply) {
        ++out->calls;
        out->ok = ok;
        out->reply = reply;
    };
}
