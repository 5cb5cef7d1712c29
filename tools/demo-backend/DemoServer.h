#pragma once
// The demo back-end: "/wsapi.php" with the app's request forms and signatures checked as a
// careful server would, the attachments path and a few pages, on 127.0.0.1 only.
#include "demo-backend/AttemptLimits.h"
#include "demo-backend/DemoReply.h"
#include "demo-backend/DemoStore.h"
#include "demo-backend/HttpService.h"
#include "httpform/HttpForm.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <variant>

class DemoServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString dataDir;
        quint16 port = 0;
        QString sellerPassword; // empty: a new random one at every start
        QString sellerPayPassword{}; // empty: six new random digits at every start
        qint64 idleTimeoutMs = 30 * 1000; // a connection without a complete request is closed then
        qint64 stallTimeoutMs = 5 * 1000; // a body begun whose bytes stop that long is dropped
    };

    explicit DemoServer(QObject* parent = nullptr);
    ~DemoServer() override;

    bool start(const Options& options, QString* error);
    quint16 port() const { return m_port; }
    QString endpoint() const;
    QString sellerLogin() const { return m_sellerLogin; } // as it was at start
    QString sellerMobile() const { return QStringLiteral("13800138000"); }
    QString sellerPassword() const { return m_sellerPassword; }
    QString sellerPayPassword() const { return m_sellerPayPassword; }
    QString smsLogPath() const;

    // Ends every session, as when the server restarts with its sessions lost.
    int forgetSessions();

    // The time sessions, codes, attempt limits and the start's samples of today run on; tests set
    // their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

signals:
    // A code was "sent" by text message (also printed and appended to the SMS log).
    void smsSent(const QString& mobile, const QString& msgType, const QString& code);

public:
    enum class Envelope { Code, Error, Both };
    enum Form : unsigned { Open = 1, Signed = 2, Query = 4, Unsigned = 8, PublicQuery = 16 };
    // Registered with its forms: the action writes nothing. It runs on a connection that
    // refuses writes; every other action runs inside one write transaction (see handleApi).
    static constexpr unsigned ReadOnly = 1u << 8;

    // A request to "/wsapi.php" once decoded and checked.
    struct ApiRequest {
        bool isGet = false;
        QString c;
        QString a;
        QMap<QString, QString> fields; // form fields, text parts, or for GET the query
        QList<httpform::Part> files;
        QString token;
        qint64 userId = 0;
        qint64 merchantId = 0;
        Envelope envelope = Envelope::Code;
        QString field(const QString& name) const { return fields.value(name); }
        bool has(const QString& name) const { return fields.contains(name); }
    };

    // Each subsystem adds its actions and sample data from its own source file
    // (Demo*Actions.cpp, declared in DemoActions.h) through these. An action that is not
    // ReadOnly runs in one write transaction, its handler in a savepoint of its own: when the
    // reply refuses, everything the handler wrote is taken back but its kept changes
    // (DemoStore::keptChange: the wrong guesses it counted), and what it queued for after the
    // commit (DemoStore::afterCommit: a text code) never happens. A handler refuses and
    // returns; it never undoes its own writes.
    using Handler = std::function<DemoReply(ApiRequest&)>;
    void addAction(const QString& key, unsigned forms, Envelope envelope, Handler handler, bool html = false);
    // An action whose first step runs before its write transaction: the slow password hash, the
    // wait for a password attempt and the decoding of uploaded pictures (UploadedPictures), which
    // must never hold the write lock. The step answers at once (a refusal) or hands on the rest
    // of the action, which runs inside the transaction and must confirm there what the step read.
    // The step runs on a connection that refuses writes, as a read action does; an action
    // registered ReadOnly, or without a step, is refused here (std::invalid_argument), as is
    // one of addAction without a handler.
    using Prepared = std::variant<DemoReply, Handler>;
    using Preparer = std::function<Prepared(ApiRequest&)>;
    void addPreparedAction(const QString& key, unsigned forms, Envelope envelope, Preparer prepare);
    // Runs at every start once the store is open: creates missing tables, seeds empty ones.
    using Seeder = std::function<void(DemoStore& store, qint64 sellerUserId)>;
    void addSeeder(Seeder seeder) { m_seeders.append(std::move(seeder)); }
    DemoStore& store() { return m_store; }
    // The handler registered for an action ("c", or "c\na"), so a subsystem can extend a
    // core action with its own parameters; empty when there is none, or when the action has a
    // step before its transaction (take actionPreparer then).
    Handler actionHandler(const QString& key) const { return m_actions.value(key).handler; }
    // The same for any action, one with a step before its transaction included.
    Preparer actionPreparer(const QString& key) const;
    AttemptLimits& limits() { return m_limits; }
    // A path other than the API's (a payment service's notification), any method.
    using PathHandler = std::function<DemoReply(const HttpRequest&)>;
    void addPath(const QString& path, PathHandler handler) { m_paths.insert(path, std::move(handler)); }
    QString dataDir() const { return m_dataDir; }

    // What a "msg" may ask a text code for ("msg_type"), beside registration ("1") and password
    // reset ("2"): a subsystem adds the purposes of its own. Any other is refused.
    void addCodeType(const QString& msgType) { m_codeTypes.insert(msgType); }
    // SMS codes; each returns why it refused, nothing when it did its work. A code is stored in
    // the caller's write transaction and goes out only once that commits; codes whose time is
    // up go then.
    std::optional<QString> sendCode(const QString& mobile, const QString& msgType);
    // Checks a code inside the request's write transaction, which lets one check run at a time,
    // so guesses sent together are each counted before the next is tried; no other lock is
    // taken. A wrong guess at a live code (sent, unspent, its time not up) is counted so that the
    // count stands when the request is refused; one that cannot be counted fails the request
    // whole. Where there is no live code nothing is counted. A code taken is spent when the
    // request commits.
    std::optional<QString> takeCode(const QString& mobile, const QString& msgType, const QString& code);
    // Before the write: whether takeCode would take `code` now (the number's live code of the
    // purpose, its codes not blocked). It only reads: nothing is counted or spent. An action that
    // sets a password by a code hashes the new one only when this holds, so a wrong code costs no
    // hash, and takes the code in its write with takeHashedCode.
    bool codeWouldBeTaken(const QString& mobile, const QString& msgType, const QString& code);
    // In the write: takeCode for such an action, whose `hash` is empty when the code was not
    // right before the write. A code that became right meanwhile (sent since) is refused, as no
    // hash was made for it; the refusal takes its spending back.
    std::optional<QString> takeHashedCode(const QString& mobile, const QString& msgType, const QString& code,
                                          const QString& hash);

    // A password kept as a hash in the users table: the one signing in takes, or the pay password.
    enum class Secret { Login, Pay };
    // One try at a user's password, made before any write transaction: the stored hash is read,
    // the try waits its turn (AttemptLimits) under `account`, and the typed password is checked,
    // in as long for a user with no such hash (or none at all: `userId` 0) as for one with.
    // Replaced: the typed password is the one the last change replaced, which is knowledge of
    // it, not a guess: the try does not count, whenever the request came.
    struct PasswordTry {
        // Busy: a name no one has, with no room to count its try (AttemptLimits::Of::Anyone).
        enum Outcome { Right, Wrong, Locked, Unset, Replaced, Busy } outcome = Wrong;
        QString hash;        // what it was checked against; confirm it inside the write
        qint64 lockedMs = 0; // when Locked
    };
    PasswordTry tryPassword(Secret secret, qint64 userId, const QString& account, const QString& typed);
    // Inside the write: whether the user's password is still the hash a try was checked against.
    bool passwordStill(Secret secret, qint64 userId, const QString& hash);
    // Inside the write: sets the user's password, only over `expected` when one is given, and
    // keeps the one it replaced for the tries that bring it. The rows changed: 1, 0 when the
    // password is no longer `expected`, -1 when the write failed.
    int replacePassword(Secret secret, qint64 userId, const QString& hash, const QString& expected = QString());

    // Replies in the envelope of the request's action.
    static QJsonObject ok(const ApiRequest& r, const QJsonValue& data = QJsonValue(),
                          const QString& msg = QString());
    static QJsonObject failure(Envelope envelope, int code, const QString& msg);
    // Refuses the request: code 1 and the message the seller reads.
    static QJsonObject refuse(const ApiRequest& r, const QString& msg) { return failure(r.envelope, 1, msg); }
    QString attachmentUrl(const QString& file) const;
    QString shopUrl(qint64 merchantId) const;
    // The page where someone an order's pay link was shared with pays it.
    QString payUrl(const QString& orderSn) const;

private:
    struct Action {
        unsigned forms = 0;
        Envelope envelope = Envelope::Code;
        bool html = false;
        Handler handler;  // the whole action, or empty when it has a step before its transaction
        Preparer prepare; // that step
    };

    void registerActions();
    DemoReply route(const HttpRequest& request);
    DemoReply handleApi(const HttpRequest& request);
    DemoReply servePath(const QString& path);
    DemoReply fail(const Action* action, int code, const QString& msg) const;

    // Sessions
    QString newSession(qint64 userId, const QString& device, const QString& family = QString());
    qint64 sessionUser(const QString& token);
    QJsonObject sessionData(qint64 userId, const QString& token);


    // Action handlers
    Prepared login(ApiRequest& r);
    Prepared registerUser(ApiRequest& r);
    Prepared repass(ApiRequest& r);
    DemoReply msg(ApiRequest& r);
    DemoReply checkmobile(ApiRequest& r);
    DemoReply refreshtoken(ApiRequest& r);
    DemoReply logout(ApiRequest& r);
    DemoReply userinfo(ApiRequest& r);
    DemoReply merchantinfo(ApiRequest& r);
    DemoReply contents(ApiRequest& r);
    DemoReply feedback(ApiRequest& r);
    DemoReply customer(ApiRequest& r);
    Prepared useredit(ApiRequest& r);
    Prepared editPicture(ApiRequest& r);
    DemoReply editProfile(ApiRequest& r);
    DemoReply openAccount(ApiRequest& r, qint64 userId, const QString& shopName);
    Prepared merchantedit(ApiRequest& r);
    DemoReply channels(ApiRequest& r);
    DemoReply weixincheck(ApiRequest& r);
    DemoReply orderhistory(ApiRequest& r);

    // Whose number's codes are counted: a user's, or anyone's (registration's).
    AttemptLimits::Of codesOf(const QString& mobile);

    std::unique_ptr<HttpService> m_http;
    std::function<qint64()> m_clock;
    // The turns of writing requests (handleApi): a large one holds m_largeWrites from before it
    // asks for the write lock until its transaction ends, and lets the small ones counted in
    // m_smallWaiting ask first.
    std::mutex m_largeWrites;
    std::mutex m_smallMutex;
    std::condition_variable m_smallAsked;
    int m_smallWaiting = 0;
    AttemptLimits m_limits;
    DemoStore m_store;
    QHash<QString, Action> m_actions; // "c" or "c\na"
    QHash<QString, PathHandler> m_paths;
    QList<Seeder> m_seeders;
    QSet<QString> m_codeTypes{QStringLiteral("1"), QStringLiteral("2")};
    QString m_dataDir;
    QString m_sellerLogin;
    QString m_sellerPassword;
    QString m_sellerPayPassword;
    QString m_unmatchedHash; // what a try is checked against where there is no hash (tryPassword)
    quint16 m_port = 0;
};
