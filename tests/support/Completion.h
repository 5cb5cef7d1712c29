#pragma once
// Records what a request's completion was called with, for tests that wait on it:
//   auto out = std::make_shared<Outcome>();
//   NetApi::defaultNetApi().postStat({}, recorder(out));
//   QTRY_COMPARE(out->calls, 1);
#include <QJsonObject>
#include <QVariantMap>
#include <QTest>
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

// Starts a request with a recorder and waits, at most timeoutMs, for its completion: for tests
// against a real server, where the reply's arrival is the only thing to wait on.
inline Outcome completed(const std::function<void(std::function<void(bool, const QJsonObject&)>)>& start,
                         int timeoutMs = 15000) {
    auto out = std::make_shared<Outcome>();
    start(recorder(out));
    // A timeout shows as calls == 0 to the caller.
    (void)QTest::qWaitFor([&out] { return out->calls > 0; }, timeoutMs);
    return *out;
}

// One request of an API object (a member like NetApi::postStat) through completed().
template <class Api, class Post>
Outcome requested(Api& api, Post post, const QVariantMap& params, int timeoutMs = 15000) {
    return completed([&](std::function<void(bool, const QJsonObject&)> done) {
        (api.*post)(params, std::move(done));
    }, timeoutMs);
}
