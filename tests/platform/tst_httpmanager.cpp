// The HTTP layer against the loopback fake back-end: encoding, cookies, timeouts, the queue,
// reply acceptance, the URL cache and uploads.
#include "platform/foundation/AppConfig.h"
#include "platform/net/HttpManager.h"
#include "platform/net/Reachability.h"
#include "platform/net/TransferGuard.h"
#include "support/Completion.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/TrickleServer.h"

#include <QImage>
#include <QJsonArray>
#include <QNetworkInformation>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

namespace {

// Parses with QJsonDocument; text that is not valid JSON, or not an object, gives an empty object,
// so comparisons against this helper never throw.
QJsonObject parsed(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// A JSON object of exactly `size` bytes (at least 16).
QByteArray jsonOfSize(qint64 size) {
    const QByteArray head = R"({"code":0,"p":")";
    const QByteArray tail = R"("})";
    // The 15-byte head and 2-byte tail are counted into the size. For example, 4096 gives the
    // head, then 4079 'x' bytes, then the tail, so the body is exactly 4096 bytes and still parses
    // as an object with code 0.
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// The ways a request leaves the layer, for tests that hold for all of them.
enum Kind { Post, Get, CachedGet, Upload, Download };

// Sends one request of the given kind to url with the single parameter k=v. Only Download uses
// file; every other kind ignores it, so callers may pass an empty or unused path.
void start(Kind kind, const QString& url, const QString& file, HttpComplete done) {
    HttpManager& http = HttpManager::defaultManager();
    switch (kind) {
    case Post:
        // POST, GET and cached GET carry the same parameters, so rows differing only in kind
        // compare the transport alone.
        http.postRequestToUrl(url, {{"k", "v"}}, std::move(done));
        break;
    case Get:
        http.getRequestToUrl(url, {{"k", "v"}}, std::move(done));
        break;
    case CachedGet:
        http.getCacheToUrl(url, {{"k", "v"}}, std::move(done));
        break;
    case Upload:
        // The upload carries one 3000-byte part named a.jpg, so it always has a body to send.
        http.uploadToUrl(url, {{"k", "v"}},
                         {QVariantMap{{"file", QByteArray(3000, 'p')}, {"name", "a.jpg"}}},
                         std::move(done));
        break;
    case Download:
        http.downloadFromUrl(url, file, std::move(done));
        break;
    }
}

// The one reply of the layer still running.
QNetworkReply* runningReply() {
    // Scans the QNetworkReply children of the default manager and returns the first one still
    // running. Callers use it while exactly one transfer is open, so "first" is the only one.
    for (QNetworkReply* reply : HttpManager::defaultManager().findChildren<QNetworkReply*>())
        if (reply->isRunning())
            return reply;
    // No running reply yet; callers wrap the call in QTRY_VERIFY and poll until one appears.
    return nullptr;
}

} // namespace

// QtTest runs the slots below in declaration order, calling init before each and cleanup after
// each. The default manager is a process-wide singleton, so anything one test leaves in it is seen
// by the next.
class TestHttpManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void systemReachabilityLoadsWithTheFirstRequest(); // first: nothing sent before it
    void encodesParametersOfPostAndGet();
    void keepsAnExistingQuery();
    void deletesCookiesBeforeGetAndPostButNotUploads();
    void timeoutFollowsTheFlagAtEachRequest();
    void cancelAllEndsQueuedRequestsButNotUploads();
    void aLostPostIsNotSentAgain();
    void acceptsOnlyJsonObjectsWith2xx_data();
    void acceptsOnlyJsonObjectsWith2xx();
    void offlineCachedGetIsAnsweredFromTheCache();
    void cacheFirstAnswersWithoutSending();
    void uploadBuildsOnePartPerAcceptableFile();
    void uploadReportsProgress();
    void refusesAddressesThatAreNotWeb();
    void downloadSavesFilesAndParsesMessages();
    void urlCacheDropsLeastRecentlyUsed();
    void redirectedBackEndCallsFail_data();
    void redirectedBackEndCallsFail();
    void replyOverTheLimitIsRefused_data();
    void replyOverTheLimitIsRefused();
    void anUndeclaredHugeReplyIsCutOffAtTheLimit();
    void aLargeReplyIsParsedAndCached();
    void timeoutsRestartWithEveryByte_data();
    void timeoutsRestartWithEveryByte();
    void aDownloadThatCannotBeWrittenFailsAndKeepsTheOldFile();
    void aCachedAnswerAfterACancelReportsFailure();
    void aReplyToARequestSentBeforeTheCacheWasEmptiedIsNotCached();
    void cancelAllTransfersEndsUploadsAndDownloads();

private:
    // Every test goes through the same singleton; init resets its cache, cookies and reachability
    // rather than creating a fresh manager.
    HttpManager& http() { return HttpManager::defaultManager(); }
    // Created anew in init and deleted in cleanup, so recorded requests and configured replies
    // never leak between tests.
    FakeBackend* m_backend = nullptr;
    // Installed once in initTestCase. Tests flip its status to drive the offline paths without
    // touching the real network state.
    ManualReachability m_reach;
    // Read by the provider lambda each time a request is made, not once. This is what lets
    // timeoutFollowsTheFlagAtEachRequest change it between requests.
    bool m_longFlag = false;
};

void TestHttpManager::initTestCase() {
    // Set once for the whole run. The first test swaps it for the system one and puts it back at
    // its end.
    http().setReachability(&m_reach);
    // The lambda captures this; the test object outlives every request the tests make.
    http().setLongTimeoutProvider([this] { return m_longFlag; });
}

void TestHttpManager::init() {
    // Clears configuration overrides, such as the reply size limit set in
    // replyOverTheLimitIsRefused, back to defaults.
    AppConfig::instance().setValues({});
    m_backend = new FakeBackend(this);
    m_reach.setStatus(Reachability::ReachableViaWiFi);
    m_longFlag = false;
    // Clearing cache and cookies here lets the cache and cookie tests count entries from zero.
    http().removeAllCachedResponses();
    http().cookieStore()->deleteAllCookies();
}

void TestHttpManager::cleanup() {
    // Answers any reply a test left held before its back-end is deleted, so no request is still
    // waiting on a destroyed server.
    m_backend->releaseAll();
    delete m_backend;
    m_backend = nullptr;
}

// The system's network information (a plugin and its libraries) is not loaded for a start
// that sends nothing; the first request loads it, after the request has gone out.
void TestHttpManager::systemReachabilityLoadsWithTheFirstRequest() {
    // Passing null makes the manager fall back to its own reachability, which the cast below
    // expects to be a SystemReachability.
    http().setReachability(nullptr);
    auto* system = qobject_cast<SystemReachability*>(http().reachability());
    QVERIFY(system);
    QVERIFY(!system->isWatching());
    // No QNetworkInformation instance exists yet; the check only holds while this test runs before
    // any other sends.
    QVERIFY(!QNetworkInformation::instance());

    auto post = std::make_shared<Outcome>();
    http().postRequestToUrl(m_backend->endpoint(), {{"c", "echo"}}, recorder(post));
    // Checked straight after the call returns: the loading is deferred until the request is on its
    // way, not done inside postRequestToUrl.
    QVERIFY(!system->isWatching());
    QTRY_VERIFY(system->isWatching());
    QTRY_COMPARE(post->calls, 1);
    QVERIFY(post->ok);
    // Later tests rely on the manual reachability again.
    http().setReachability(&m_reach);
}

void TestHttpManager::encodesParametersOfPostAndGet() {
    // A fixed millisecond timestamp; the expected form below is its millisecond count as decimal
    // text, milliseconds included.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1433116800123, Qt::UTC);
    const QVariantMap params{
        {"c", "echo"},
        {"date", when},
        {"map", QVariantMap{{"k", "v"}}},
        {"list", QVariantList{1, "a"}},
        {"tricky", QString::fromUtf8("a+b&c=d e%中")},
        {"int", 12},
        {"dbl", 2.5},
    };
    // Dates become epoch milliseconds, maps and lists compact JSON, and numbers their plain text.
    // The reserved characters in "tricky" come back unchanged once the back-end decodes the form.
    const QMap<QString, QString> expected{
        {"c", "echo"},
        {"date", "1433116800123"},
        {"map", R"({"k":"v"})"},
        {"list", R"([1,"a"])"},
        {"tricky", QString::fromUtf8("a+b&c=d e%中")},
        {"int", "12"},
        {"dbl", "2.5"},
    };

    auto post = std::make_shared<Outcome>();
    http().postRequestToUrl(m_backend->endpoint(), params, recorder(post));
    QTRY_COMPARE(post->calls, 1);
    QVERIFY(post->ok);
    const RecordedRequest p = m_backend->lastRequest();
    QCOMPARE(p.method, QByteArray("POST"));
    QCOMPARE(p.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(p.form, expected);
    // A POST puts every parameter in the form body and nothing in the query string.
    QVERIFY(p.rawQuery.isEmpty());
    // Each reserved character is percent-encoded: '+' as %2B, '&' %26, '=' %3D, the space as %20
    // rather than '+', '%' itself as %25, and the CJK character as its three UTF-8 bytes.
    QVERIFY(p.body.contains("a%2Bb%26c%3Dd%20e%25%E4%B8%AD"));

    auto get = std::make_shared<Outcome>();
    http().getRequestToUrl(m_backend->endpoint(), params, recorder(get));
    QTRY_COMPARE(get->calls, 1);
    const RecordedRequest g = m_backend->lastRequest();
    QCOMPARE(g.method, QByteArray("GET"));
    QMap<QString, QString> query;
    // Collected into a map so the comparison ignores the order of the query items.
    for (const auto& item : g.queryItems)
        query.insert(item.first, item.second);
    QCOMPARE(query, expected);
    QVERIFY(g.body.isEmpty());
}

void TestHttpManager::keepsAnExistingQuery() {
    auto out = std::make_shared<Outcome>();
    http().getRequestToUrl(m_backend->endpoint() + "?c=list", {{"page", "2"}}, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    const RecordedRequest r = m_backend->lastRequest();
    // The given parameters are appended after the query already in the URL, joined with '&', and
    // that query is kept in front.
    QCOMPARE(r.rawQuery, QByteArray("c=list&page=2"));
}

void TestHttpManager::deletesCookiesBeforeGetAndPostButNotUploads() {
    const QUrl site(m_backend->baseUrl());
    auto plant = [&] {
        QNetworkCookie cookie("sid", "old");
        cookie.setDomain(site.host());
        cookie.setPath("/");
        // Sets the cookie for the back-end's host and path "/", so it would match every request
        // the tests send there.
        QVERIFY(http().cookieStore()->setCookiesFromUrl({cookie}, site));
    };
    // A reply that sets a cookie must not make the next request carry it.
    m_backend->setReply("login", FakeReply::codeEnvelope(0).withHeader("Set-Cookie", "sid=new; Path=/"));

    // Planted before the POST to show the store is emptied before the request goes out, not only
    // after a reply.
    plant();
    auto post = std::make_shared<Outcome>();
    http().postRequestToUrl(m_backend->endpoint() + "?c=login", {}, recorder(post));
    QTRY_COMPARE(post->calls, 1);
    QVERIFY(!m_backend->lastRequest().hasHeader("cookie"));
    QCOMPARE(http().cookieStore()->cookies().size(), 1); // the reply's cookie was kept ...

    auto get = std::make_shared<Outcome>();
    http().getRequestToUrl(m_backend->endpoint(), {{"c", "x"}}, recorder(get));
    QTRY_COMPARE(get->calls, 1);
    QVERIFY(!m_backend->lastRequest().hasHeader("cookie")); // ... and deleted before this one

    // Planted again because the GET emptied the store. The upload must send exactly this cookie,
    // so uploads skip the deletion.
    plant();
    auto upload = std::make_shared<Outcome>();
    http().uploadToUrl(m_backend->endpoint() + "?c=up", {{"k", "v"}}, {}, recorder(upload));
    QTRY_COMPARE(upload->calls, 1);
    QCOMPARE(m_backend->lastRequest().header("cookie"), QByteArray("sid=old"));
}

void TestHttpManager::timeoutFollowsTheFlagAtEachRequest() {
    // Timers run on the fake clock inside this scope, so the advances below decide when timeouts
    // fire.
    FakeClockScope clock;
    // A held reply never answers on its own, so only a timeout can end these three requests.
    m_backend->setReply("slow", FakeReply::codeEnvelope(0).held());

    m_longFlag = true;
    auto longOne = std::make_shared<Outcome>();
    http().postRequestToUrl(m_backend->endpoint() + "?c=slow", {}, recorder(longOne));
    // The timeout is fixed at the moment the request is made; resetting the flag right after
    // leaves this POST on the long timeout.
    QCOMPARE(http().currentRequestTimeoutMs(), HttpManager::kLongTimeoutMs);
    m_longFlag = false;
    auto shortOne = std::make_shared<Outcome>();
    http().getRequestToUrl(m_backend->endpoint(), {{"c", "slow"}}, recorder(shortOne));
    auto upload = std::make_shared<Outcome>();
    http().uploadToUrl(m_backend->endpoint() + "?c=slow", {}, {}, recorder(upload));
    // Waits until all three requests reach the back-end, so their timers have started before the
    // clock moves.
    QTRY_COMPARE(m_backend->heldCount("slow"), 3);

    clock->advance(HttpManager::kShortTimeoutMs - 1);
    // Lets any timer due at this instant deliver its event; with one millisecond still to go, none
    // of them should.
    QCoreApplication::processEvents();
    QCOMPARE(shortOne->calls, 0);
    clock->advance(1);
    QTRY_COMPARE(shortOne->calls, 1);
    QVERIFY(!shortOne->ok);
    QCOMPARE(longOne->calls, 0);

    // The advances add up: after this step the clock stands kUploadTimeoutMs past the start, and
    // after the next at kLongTimeoutMs. The checks therefore need short < upload < long.
    clock->advance(HttpManager::kUploadTimeoutMs - HttpManager::kShortTimeoutMs);
    QTRY_COMPARE(upload->calls, 1);
    QVERIFY(!upload->ok);
    QCOMPARE(longOne->calls, 0);

    clock->advance(HttpManager::kLongTimeoutMs - HttpManager::kUploadTimeoutMs);
    QTRY_COMPARE(longOne->calls, 1);
    QVERIFY(!longOne->ok);
}

void TestHttpManager::cancelAllEndsQueuedRequestsButNotUploads() {
    m_backend->setReply("wait", FakeReply::codeEnvelope(0).held());
    auto post = std::make_shared<Outcome>();
    auto get = std::make_shared<Outcome>();
    auto upload = std::make_shared<Outcome>();
    http().postRequestToUrl(m_backend->endpoint() + "?c=wait", {}, recorder(post));
    http().getRequestToUrl(m_backend->endpoint(), {{"c", "wait"}}, recorder(get));
    http().uploadToUrl(m_backend->endpoint() + "?c=wait", {{"k", "v"}},
                       {QVariantMap{{"file", QByteArray("bytes")}, {"name", "a.bin"}}},
                       recorder(upload));
    QTRY_COMPARE(m_backend->heldCount("wait"), 3);
    // The POST and the GET are counted as queued operations; the upload is not, which is why
    // cancelAll leaves it alone.
    QCOMPARE(http().queuedOperationCount(), 2);

    http().cancelAllOperationHttp();
    // Reported later, not inside the cancel.
    QCOMPARE(post->calls + get->calls, 0);
    QTRY_COMPARE(post->calls, 1);
    QTRY_COMPARE(get->calls, 1);
    QVERIFY(!post->ok && !get->ok);
    QCOMPARE(http().queuedOperationCount(), 0);

    // The upload's held reply is released only now; it still completes successfully after the
    // cancel.
    m_backend->releaseAll();
    QTRY_COMPARE(upload->calls, 1);
    QVERIFY(upload->ok);
    QCOMPARE(post->calls, 1); // never a second call
    QCOMPARE(get->calls, 1);
}

void TestHttpManager::aLostPostIsNotSentAgain() {
    // An order or a withdrawal must not reach the server twice because a connection broke:
    // the request fails and the user decides.
    m_backend->setReply("lost", FakeReply::dropped());
    auto warmUp = [this] {
        auto warm = std::make_shared<Outcome>();
        http().postRequestToUrl(m_backend->endpoint() + "?c=warm", {{"k", "v"}}, recorder(warm));
        QTRY_COMPARE(warm->calls, 1); // leaves a kept-alive connection behind
        QVERIFY(warm->ok);
    };
    // Three rounds repeat the case on connections that have been reused several times.
    for (int round = 0; round < 3; ++round) {
        warmUp();
        auto lost = std::make_shared<Outcome>();
        http().postRequestToUrl(m_backend->endpoint() + "?c=lost", {{"k", "v"}}, recorder(lost));
        QTRY_COMPARE(lost->calls, 1);
        QVERIFY(!lost->ok);
        warmUp();
        auto upload = std::make_shared<Outcome>();
        http().uploadToUrl(m_backend->endpoint() + "?c=lost", {{"k", "v"}}, {}, recorder(upload));
        QTRY_COMPARE(upload->calls, 1);
        QVERIFY(!upload->ok);
        // Each round adds exactly one POST and one upload under "lost". After round 0 the count is
        // 2, after round 2 it is 6; any resend would push it higher.
        QCOMPARE(m_backend->requestsFor("lost").size(), 2 * (round + 1));
    }
}

void TestHttpManager::acceptsOnlyJsonObjectsWith2xx_data() {
    QTest::addColumn<int>("kind"); // 0 queued POST, 1 upload
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("ok");
    const QList<std::tuple<const char*, FakeReply, bool>> cases = {
        {"200 object", FakeReply::codeEnvelope(0), true},
        {"201 object", FakeReply::json(QJsonObject{{"code", 0}}, 201), true},
        {"299 object", FakeReply::json(QJsonObject{{"code", 0}}, 299), true},
        {"300 object", FakeReply::json(QJsonObject{{"code", 0}}, 300), false},
        {"404 object", FakeReply::json(QJsonObject{{"code", 0}}, 404), false},
        {"500 html", FakeReply::httpStatus(500, "<html>"), false},
        {"200 not json", FakeReply::raw("<html>oops</html>", "text/html"), false},
        {"200 array", FakeReply::json(QJsonArray{1, 2}), false},
        {"200 scalar", FakeReply::raw("\"text\"", "application/json"), false},
        {"200 empty", FakeReply::raw("", "application/json"), false},
        {"dropped", FakeReply::dropped(), false},
    };
    // Every case runs once as a queued POST and once as an upload: 11 cases times 2 gives 22 rows,
    // named for example "upload 404 object".
    for (int kind : {0, 1})
        for (const auto& [name, reply, ok] : cases)
            QTest::addRow("%s %s", kind ? "upload" : "post", name) << kind << reply << ok;
}

void TestHttpManager::acceptsOnlyJsonObjectsWith2xx() {
    QFETCH(int, kind);
    QFETCH(FakeReply, reply);
    QFETCH(bool, ok);
    m_backend->setDefaultReply(reply);
    auto out = std::make_shared<Outcome>();
    if (kind == 0)
        http().postRequestToUrl(m_backend->endpoint() + "?c=any", {{"k", "v"}}, recorder(out));
    else
        http().uploadToUrl(m_backend->endpoint() + "?c=any", {{"k", "v"}}, {}, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QCOMPARE(out->ok, ok);
    // Only a 2xx reply whose body is a JSON object succeeds. Every failure hands the callback an
    // empty object, never a partial one.
    if (ok)
        QCOMPARE(out->reply.value("code").toInt(-1), 0);
    else
        QVERIFY(out->reply.isEmpty());
}

void TestHttpManager::offlineCachedGetIsAnsweredFromTheCache() {
    const QString url = m_backend->endpoint();
    const QVariantMap query{{"c", "membergroup"}, {"token", "A"}};
    m_backend->setReply("membergroup", FakeReply::errorEnvelope(0, QJsonArray{"g1"}));

    auto online = std::make_shared<Outcome>();
    http().getCacheToUrl(url, query, recorder(online));
    QTRY_COMPARE(online->calls, 1);
    QVERIFY(online->ok);

    // The network goes away: the connection is lost for every request.
    m_reach.setStatus(Reachability::NotReachable);
    // Both the default reply and the specific one drop the connection, so any request that did go
    // out would fail.
    m_backend->setDefaultReply(FakeReply::dropped());
    m_backend->setReply("membergroup", FakeReply::dropped());
    // Empties the recorded requests so the count checked below covers only what is sent from here
    // on.
    m_backend->clear();

    auto cached = std::make_shared<Outcome>();
    http().getCacheToUrl(url, query, recorder(cached));
    QTRY_COMPARE(cached->calls, 1);
    QVERIFY(cached->ok);
    QCOMPARE(cached->reply, online->reply);
    // Zero requests: while unreachable, the cached GET is answered from the stored reply, which
    // equals the online one.
    QCOMPARE(m_backend->requests().size(), 0); // answered without the network

    struct Miss {
        const char* what;
        QVariantMap query;
        bool useCache;
    };
    // The cache entry belongs to the exact query, token included. A plain GET never reads the
    // cache, even with the same query.
    const Miss misses[] = {
        {"another query", {{"c", "membergroup"}, {"token", "A"}, {"page", "2"}}, true},
        {"another token", {{"c", "membergroup"}, {"token", "B"}}, true},
        {"same query without the cache flag", query, false},
    };
    for (const Miss& miss : misses) {
        auto out = std::make_shared<Outcome>();
        if (miss.useCache)
            http().getCacheToUrl(url, miss.query, recorder(out));
        else
            http().getRequestToUrl(url, miss.query, recorder(out));
        QTRY_COMPARE(out->calls, 1);
        // Each miss goes to the network, which now drops every connection, so it fails.
        QVERIFY2(!out->ok, miss.what);
    }

    // Reachable again but the connection drops: the cache is not consulted.
    m_reach.setStatus(Reachability::ReachableViaWiFi);
    auto lost = std::make_shared<Outcome>();
    http().getCacheToUrl(url, query, recorder(lost));
    QTRY_COMPARE(lost->calls, 1);
    QVERIFY(!lost->ok);
}

void TestHttpManager::cacheFirstAnswersWithoutSending() {
    const QVariantMap query{{"c", "channels"}, {"token", "T"}};
    // The first call has nothing cached, so it fetches "first" and stores it.
    m_backend->setReply("channels", FakeReply::errorEnvelope(0, "first"));
    auto first = std::make_shared<Outcome>();
    http().localCacheToUrl(m_backend->endpoint(), query, recorder(first));
    QTRY_COMPARE(first->calls, 1);
    QCOMPARE(first->reply.value("data").toString(), QString("first"));

    // The back-end now answers "second"; getting "first" and zero requests proves the second call
    // never left the cache.
    m_backend->setReply("channels", FakeReply::errorEnvelope(0, "second"));
    m_backend->clear();
    auto again = std::make_shared<Outcome>();
    http().localCacheToUrl(m_backend->endpoint(), query, recorder(again));
    QTRY_COMPARE(again->calls, 1);
    QVERIFY(again->ok);
    QCOMPARE(again->reply.value("data").toString(), QString("first"));
    QCOMPARE(m_backend->requests().size(), 0);
}

void TestHttpManager::uploadBuildsOnePartPerAcceptableFile() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Five entries, but only two become parts: the raw bytes under key "doc" and the image under
    // the default key "file". The path string, the file URL and the null image are all left out.
    const QVariantList files{
        QVariantMap{{"file", QByteArray("\x00\x01raw", 5)}, {"key", "doc"}, {"name", "a.bin"},
                    {"type", "application/octet-stream"}},
        QVariantMap{{"file", image}, {"name", "pic.jpg"}},
        QVariantMap{{"file", "/etc/passwd"}, {"key", "path"}, {"name", "p"}},
        QVariantMap{{"file", QUrl::fromLocalFile("/etc/passwd")}, {"key", "url"}, {"name", "u"}},
        QVariantMap{{"file", QImage()}, {"key", "nullimage"}, {"name", "n"}},
    };
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    auto out = std::make_shared<Outcome>();
    http().uploadToUrl(m_backend->endpoint() + "?c=up",
                       {{"b", "2"}, {"a", "x&y"}, {"when", when}}, files, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);

    const RecordedRequest r = m_backend->lastRequest();
    QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
    QStringList names;
    for (const RecordedPart& part : r.parts)
        names << part.name;
    // QVariantMap iterates its keys in sorted order, so the parameters come as a, b, when
    // regardless of how they were written; the file parts follow in list order.
    QCOMPARE(names, QStringList({"a", "b", "when", "doc", "file"}));
    QCOMPARE(r.part("a")->text(), QString("x&y"));
    // A date parameter is sent as epoch milliseconds here too, as in the POST and GET encoding.
    QCOMPARE(r.part("when")->text(), QString("1000"));

    const RecordedPart* doc = r.part("doc");
    QCOMPARE(doc->filename, QString("a.bin"));
    QCOMPARE(doc->contentType, QByteArray("application/octet-stream"));
    QCOMPARE(doc->data, QByteArray("\x00\x01raw", 5));

    const RecordedPart* pic = r.part("file"); // no "key": the default field
    QCOMPARE(pic->filename, QString("pic.jpg"));
    // An image with no "type" is encoded as JPEG and labelled image/jpeg.
    QCOMPARE(pic->contentType, QByteArray("image/jpeg"));
    // FF D8 is the start-of-image marker of the JPEG format.
    QVERIFY(pic->data.startsWith("\xff\xd8")); // really JPEG
    QImage back;
    QVERIFY(back.loadFromData(pic->data, "JPG"));
    // Decoding the part gives back the 4x3 image, so the JPEG is complete.
    QCOMPARE(back.size(), image.size());
}

void TestHttpManager::uploadReportsProgress() {
    QList<QPair<qint64, qint64>> steps;
    auto out = std::make_shared<Outcome>();
    const QByteArray payload(200000, 'x');
    http().uploadToUrl(
        m_backend->endpoint() + "?c=up", {},
        {QVariantMap{{"file", payload}, {"name", "big.bin"}}},
        [&steps](qint64 done, qint64 total) { steps.append({done, total}); }, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);
    QVERIFY(!steps.isEmpty());
    // The total exceeds the 200000 payload bytes because the multipart body adds boundaries and
    // part headers.
    QVERIFY(steps.last().second > payload.size());
    QCOMPARE(steps.last().first, steps.last().second);
    // Progress never goes backwards.
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY(steps[i].first >= steps[i - 1].first);
}

void TestHttpManager::refusesAddressesThatAreNotWeb() {
    QTemporaryDir dir;
    auto get = std::make_shared<Outcome>();
    auto upload = std::make_shared<Outcome>();
    auto download = std::make_shared<Outcome>();
    // Non-web schemes are refused for all three calls, yet each still calls back once with
    // failure.
    http().getRequestToUrl("file:///etc/hostname", {}, recorder(get));
    http().uploadToUrl("file:///tmp/x", {}, {}, recorder(upload));
    http().downloadFromUrl("file:///etc/hostname", dir.filePath("copy"), recorder(download));
    QTRY_COMPARE(get->calls, 1);
    QTRY_COMPARE(upload->calls, 1);
    QTRY_COMPARE(download->calls, 1);
    QVERIFY(!get->ok && !upload->ok && !download->ok);
    // The refused download never creates its target file.
    QVERIFY(!QFile::exists(dir.filePath("copy")));
}

void TestHttpManager::downloadSavesFilesAndParsesMessages() {
    QTemporaryDir dir;
    const QString target = dir.filePath("file.bin");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    m_backend->serve("/files/a.bin", QByteArray("\x01\x02\x03", 3), "application/octet-stream");
    m_backend->serve("/files/msg", QByteArray(R"({"error":1,"error_info":"no"})"), "application/json");

    auto saved = std::make_shared<Outcome>();
    http().downloadFromUrl(m_backend->baseUrl() + "/files/a.bin", target, recorder(saved));
    QTRY_COMPARE(saved->calls, 1);
    QVERIFY(saved->ok);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\x01\x02\x03", 3));
    // After a successful download no target + ".tmp" file remains.
    QVERIFY(!QFile::exists(target + ".tmp"));

    const QString other = dir.filePath("other.bin");
    auto message = std::make_shared<Outcome>();
    http().downloadFromUrl(m_backend->baseUrl() + "/files/msg", other, recorder(message));
    QTRY_COMPARE(message->calls, 1);
    QVERIFY(message->ok);
    QCOMPARE(message->reply, parsed(R"({"error":1,"error_info":"no"})"));
    // A JSON body is parsed and reported as the reply with ok true, and nothing is written to the
    // target.
    QVERIFY(!QFile::exists(other));
    QVERIFY(!QFile::exists(other + ".tmp"));

    auto missing = std::make_shared<Outcome>();
    // An unserved path makes the download fail, again leaving no .tmp file.
    http().downloadFromUrl(m_backend->baseUrl() + "/files/none", other, recorder(missing));
    QTRY_COMPARE(missing->calls, 1);
    QVERIFY(!missing->ok);
    QVERIFY(!QFile::exists(other + ".tmp"));
}

void TestHttpManager::urlCacheDropsLeastRecentlyUsed() {
    // Capacity 10 bytes, counting value sizes only: a and b take 4 + 4 = 8.
    UrlCache cache(10);
    cache.store("a", "aaaa");
    cache.store("b", "bbbb");
    QCOMPARE(cache.lookup("a"), QByteArray("aaaa")); // a is now the most recent
    // Adding c would make 12 > 10, so the least recently used entry, b, is evicted, leaving a and
    // c at 8 bytes.
    cache.store("c", "cccc");                        // pushes b out
    QCOMPARE(cache.lookup("b"), QByteArray());
    QCOMPARE(cache.lookup("a"), QByteArray("aaaa"));
    QCOMPARE(cache.lookup("c"), QByteArray("cccc"));
    cache.store("a", "A"); // replacing frees the old size
    // a is now 1 byte and c 4 bytes, 5 in all; keys are not counted.
    QCOMPARE(cache.size(), 5);
    cache.store("huge", QByteArray(11, 'x')); // larger than the whole cache: not kept
    QCOMPARE(cache.lookup("huge"), QByteArray());
    QCOMPARE(cache.size(), 5);
    cache.removeAll();
    QCOMPARE(cache.size(), 0);
    // The default manager's cache is built with this fixed capacity.
    QCOMPARE(HttpManager::defaultManager().urlCache().capacity(), qint64(52428800));
}

void TestHttpManager::redirectedBackEndCallsFail_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    // Two statuses times three kinds give six rows.
    for (int status : {302, 307})
        for (auto [kind, name] : {std::pair{Post, "signed action"}, std::pair{CachedGet, "cached query"},
                                  std::pair{Upload, "upload"}})
            QTest::addRow("%s %d", name, status) << int(kind) << status;
}

// The back-end does not redirect: following one would report another host's answer as the
// action's success (and a token from it would be stored).
void TestHttpManager::redirectedBackEndCallsFail() {
    QFETCH(int, kind);
    QFETCH(int, status);
    FakeBackend elsewhere;
    // A second back-end stands in as the redirect target and answers success with a token, so
    // following the redirect would look like success.
    elsewhere.setDefaultReply(FakeReply::codeEnvelope(0, QJsonObject{{"token", "theirs"}}));
    m_backend->setDefaultReply(FakeReply::json(QJsonObject{{"code", 0}}, status)
                                   .withHeader("Location", elsewhere.endpoint().toLatin1() + "?c=x"));
    auto out = std::make_shared<Outcome>();
    start(Kind(kind), m_backend->endpoint() + "?c=refreshtoken", {}, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(!out->ok);
    QVERIFY(out->reply.isEmpty());
    // Exactly one request to our back-end and none to the other: the redirect is not followed, and
    // nothing is cached.
    QCOMPARE(m_backend->requests().size(), 1);
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(http().urlCache().size(), 0);
}

void TestHttpManager::replyOverTheLimitIsRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("ok");
    // Each kind gets a row at exactly the limit, which succeeds, and one byte over, which fails.
    constexpr qint64 limit = 4096;
    for (auto [kind, name] : {std::pair{Post, "post"}, std::pair{Get, "get"},
                              std::pair{Upload, "upload"}, std::pair{Download, "download"}}) {
        QTest::addRow("%s at the limit", name) << int(kind) << limit << true;
        QTest::addRow("%s one byte over", name) << int(kind) << limit + 1 << false;
    }
}

void TestHttpManager::replyOverTheLimitIsRefused() {
    QFETCH(int, kind);
    QFETCH(qint64, size);
    QFETCH(bool, ok);
    // maxReplyBytes reads the configured value; init clears it again for the next test.
    AppConfig::instance().setValues({{AppConfig::kMaxReplyBytes, 4096}});
    QCOMPARE(HttpManager::maxReplyBytes(), 4096);
    // API calls get a JSON object of exactly size bytes, while a download of "/file" gets size raw
    // bytes.
    m_backend->setDefaultReply(FakeReply::raw(jsonOfSize(size), "application/json"));
    m_backend->serve("/file", FakeReply::raw(QByteArray(size, 'f'), "application/octet-stream"));
    QTemporaryDir dir;
    auto out = std::make_shared<Outcome>();
    const QString url = kind == Download ? m_backend->baseUrl() + "/file" : m_backend->endpoint();
    start(Kind(kind), url, dir.filePath("f"), recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QCOMPARE(out->ok, ok);
    if (kind == Download)
        QCOMPARE(QFileInfo(dir.filePath("f")).size(), ok ? size : 0);
}

// Without a declared length the body is counted as it comes: the transfer ends once it
// passes the limit, long before the 20 MiB are through, and nothing near them is held.
void TestHttpManager::anUndeclaredHugeReplyIsCutOffAtTheLimit() {
    constexpr qint64 limit = 1024 * 1024;
    constexpr qint64 huge = 20 * 1024 * 1024;
    AppConfig::instance().setValues({{AppConfig::kMaxReplyBytes, limit}});
    TrickleServer server;
    // Answers the request with a status line and no length, then streams 20 MiB of one
    // unterminated JSON string.
    connect(&server, &TrickleServer::requestArrived, &server, [&server] {
        server.sendHead(200, -1);
        server.stream(huge, R"({"code":0,"p":")");
    });
    // A QPointer, so the callback records -1 if the guard is gone by the time it runs.
    QPointer<TransferGuard> guard;
    qint64 held = 0; // what the reply had taken in when it ended
    auto out = std::make_shared<Outcome>();
    http().postRequestToUrl(server.url("/wsapi.php?c=big"), {},
                            [&guard, &held, done = recorder(out)](bool ok, const QJsonObject& r) {
                                held = guard ? guard->bytesReceived() : -1;
                                done(ok, r);
                            });
    QTRY_VERIFY(runningReply());
    // Taken once the reply is running; the guard counts what that reply has taken in.
    guard = TransferGuard::of(runningReply());
    QVERIFY(guard);
    QTRY_COMPARE_WITH_TIMEOUT(out->calls, 1, 20000);
    QVERIFY(!out->ok);
    // The reply has ended somewhere past the limit but less than 4 MiB beyond it, well short of
    // the 20 MiB streamed.
    QVERIFY2(held > limit && held < limit + 4 * 1024 * 1024, qPrintable(QString::number(held)));
    QTRY_VERIFY(server.clientGone());
    // The server stopped short of the full 20 MiB because the client closed the connection.
    QVERIFY2(server.bytesStreamed() < huge, qPrintable(QString::number(server.bytesStreamed())));
}

void TestHttpManager::aLargeReplyIsParsedAndCached() {
    // Large enough to be parsed off the main thread.
    const QByteArray body = jsonOfSize(2 * HttpManager::kBackgroundParseBytes);
    // The body is twice kBackgroundParseBytes, so it takes the background parsing path.
    m_backend->setReply("list", FakeReply::raw(body, "application/json"));
    auto out = std::make_shared<Outcome>();
    http().getCacheToUrl(m_backend->endpoint(), {{"c", "list"}}, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);
    QCOMPARE(out->reply, parsed(body));
    // The cache holds the raw body, so its size equals the body length.
    QCOMPARE(http().urlCache().size(), body.size());
}

void TestHttpManager::timeoutsRestartWithEveryByte_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("timeout");
    QTest::addColumn<bool>("stall");
    // POST and GET use the short timeout; uploads and downloads share kUploadTimeoutMs.
    const std::tuple<Kind, const char*, qint64> kinds[] = {
        {Post, "post", HttpManager::kShortTimeoutMs},
        {Get, "get", HttpManager::kShortTimeoutMs},
        {Upload, "upload", HttpManager::kUploadTimeoutMs},
        {Download, "download", HttpManager::kUploadTimeoutMs},
    };
    for (const auto& [kind, name, timeout] : kinds) {
        QTest::addRow("%s trickling for minutes", name) << int(kind) << timeout << false;
        QTest::addRow("%s stalled", name) << int(kind) << timeout << true;
    }
}

// A transfer that keeps moving is never cut off, however long it takes in all; one that
// stops moving fails after the timeout.
void TestHttpManager::timeoutsRestartWithEveryByte() {
    QFETCH(int, kind);
    QFETCH(qint64, timeout);
    QFETCH(bool, stall);
    FakeClockScope clock;
    TrickleServer server;
    QTemporaryDir dir;
    // A 28-byte body; the loop sends 27 of them one at a time and holds back the last.
    const QByteArray body = R"({"code":0,"data":"trickled"})";
    auto out = std::make_shared<Outcome>();
    start(Kind(kind), server.url("/wsapi.php?c=slow"), dir.filePath("f"), recorder(out));
    QTRY_COMPARE(server.requestCount(), 1);
    QPointer<TransferGuard> guard = TransferGuard::of(runningReply());
    QVERIFY(guard);

    server.sendHead(200, body.size());
    // Two thirds of the timeout, so every byte arrives before the timer runs out. Twenty-seven
    // steps make about 18 timeouts in total.
    const qint64 step = timeout * 2 / 3;
    qint64 elapsed = 0;
    for (qsizetype i = 0; i + 1 < body.size(); ++i) {
        server.send(body.mid(i, 1));
        // Waits until the byte is received, so the timer restarts from it before the clock moves
        // on.
        QTRY_COMPARE(guard->bytesReceived(), i + 1);
        clock->advance(step);
        elapsed += step;
        QCOMPARE(out->calls, 0);
        // In the stall case three bytes are sent, one step passes after the last, and then nothing
        // more arrives.
        if (stall && i == 2)
            break;
    }
    if (stall) {
        // Together with the step already gone, exactly one full timeout passes since the last
        // byte, so the transfer fails now.
        clock->advance(timeout - step);
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(!out->ok);
        return;
    }
    // Far longer than any one timeout, so the success shows the timer restarts with every byte
    // rather than running once.
    QVERIFY(elapsed > 2 * 60 * 1000);
    server.send(body.right(1));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);
    // A download saves the body to a file instead of parsing it, so only the other kinds check the
    // parsed data.
    if (kind != Download)
        QCOMPARE(out->reply.value("data").toString(), QString("trickled"));
}

// A full disk mid-download: the download fails, the old file stays and no partial file is
// left behind.
void TestHttpManager::aDownloadThatCannotBeWrittenFailsAndKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString target = dir.filePath("file.bin");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // The 200000-byte body is far larger than the 1000 given to the scope below, so writing fails
    // partway.
    m_backend->serve("/files/big.bin", QByteArray(200000, 'b'), "application/octet-stream");
    auto out = std::make_shared<Outcome>();
    {
        FileSizeLimitScope limit(1000);
        http().downloadFromUrl(m_backend->baseUrl() + "/files/big.bin", target, recorder(out));
        // The braces end the scope only after the callback has run.
        QTRY_COMPARE(out->calls, 1);
    }
    QVERIFY(!out->ok);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
    // QTRY because the partial file may be removed only after the callback.
    QTRY_VERIFY(!QFile::exists(target + ".tmp"));
}

// A cancelled operation reports failure even when its answer came from the cache and was
// already on its way when the cancel came.
void TestHttpManager::aCachedAnswerAfterACancelReportsFailure() {
    const QVariantMap query{{"c", "channels"}, {"token", "T"}};
    auto first = std::make_shared<Outcome>();
    // The first call fetches and caches, so the next two are answered from the cache.
    http().localCacheToUrl(m_backend->endpoint(), query, recorder(first));
    QTRY_COMPARE(first->calls, 1);
    QVERIFY(first->ok);

    auto cached = std::make_shared<Outcome>();
    http().localCacheToUrl(m_backend->endpoint(), query, recorder(cached));
    // Now unreachable, so getCacheToUrl also answers from the cache instead of sending.
    m_reach.setStatus(Reachability::NotReachable);
    auto offline = std::make_shared<Outcome>();
    http().getCacheToUrl(m_backend->endpoint(), query, recorder(offline));
    // The cancel comes before the cached answers are delivered; both then report failure with an
    // empty reply.
    http().cancelAllOperationHttp();
    QTRY_COMPARE(cached->calls, 1);
    QTRY_COMPARE(offline->calls, 1);
    QVERIFY(!cached->ok && cached->reply.isEmpty());
    QVERIFY(!offline->ok && offline->reply.isEmpty());
}

void TestHttpManager::aReplyToARequestSentBeforeTheCacheWasEmptiedIsNotCached() {
    m_backend->setReply("list", FakeReply::codeEnvelope(0, "old session").held());
    auto out = std::make_shared<Outcome>();
    http().getCacheToUrl(m_backend->endpoint(), {{"c", "list"}}, recorder(out));
    // The request has reached the back-end and waits there while the cache is emptied.
    QTRY_COMPARE(m_backend->heldCount(), 1);
    http().removeAllCachedResponses();
    m_backend->releaseAll();
    QTRY_COMPARE(out->calls, 1);
    // The reply still reaches its callback, but it is not stored because its request predates
    // removeAllCachedResponses.
    QCOMPARE(http().urlCache().size(), 0);
}

void TestHttpManager::cancelAllTransfersEndsUploadsAndDownloads() {
    QTemporaryDir dir;
    m_backend->setReply("wait", FakeReply::codeEnvelope(0).held());
    // The download is held too, so the upload, download and POST are all in flight at once.
    m_backend->serve("/files/f", FakeReply::raw("data", "application/octet-stream").held());
    auto upload = std::make_shared<Outcome>();
    auto download = std::make_shared<Outcome>();
    auto queued = std::make_shared<Outcome>();
    start(Upload, m_backend->endpoint() + "?c=wait", {}, recorder(upload));
    start(Download, m_backend->baseUrl() + "/files/f", dir.filePath("f"), recorder(download));
    start(Post, m_backend->endpoint() + "?c=wait", {}, recorder(queued));
    QTRY_COMPARE(m_backend->heldCount(), 3);
    // Only the upload and the download count as running transfers; the POST is a queued operation.
    QCOMPARE(http().runningTransferCount(), 2);

    http().cancelAllTransfers();
    QCOMPARE(upload->calls + download->calls, 0); // reported later, not inside the cancel
    QTRY_COMPARE(upload->calls, 1);
    QTRY_COMPARE(download->calls, 1);
    QVERIFY(!upload->ok && !download->ok);
    QCOMPARE(http().runningTransferCount(), 0);
    QCOMPARE(http().queuedOperationCount(), 1); // the queue is cancel-all's business
    // The cancelled download leaves no partial "f.tmp" behind.
    QTRY_VERIFY(!QFile::exists(dir.filePath("f.tmp")));
    m_backend->releaseAll();
    // The POST survives cancelAllTransfers and completes once released, while the cancelled
    // transfers are not called a second time.
    QTRY_COMPARE(queued->calls, 1);
    QCOMPARE(upload->calls, 1);
    QCOMPARE(download->calls, 1);
}

// Generates main() with a QCoreApplication, no GUI, and runs the slots above.
QTEST_GUILESS_MAIN(TestHttpManager)
#include "tst_httpmanager.moc"
