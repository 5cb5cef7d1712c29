// The demo back-end's feedback, in the test's own process on a clock of the test's: a note's
// length and type are bounded, and so are one seller's notes in a day, each refusal naming its
// bound; what a day's notes make the data folder grow by stays within a few megabytes, however
// many more are sent.
#include "support/DemoInProcess.h"

#include <QDateTime>
#include <QDirIterator>
#include <QNetworkReply>
#include <QTest>
#include <atomic>

namespace {

const QString kFeedbackPassword = QStringLiteral("feedback-pw");
constexpr int kFeedbacksADay = 500;
const QString kLengthRefusal = QStringLiteral("反馈内容不能超过2000字");
const QString kDayRefusal = QStringLiteral("今天已提交500条反馈,请明天再提交");

// The bytes of every file under the folder.
qint64 bytesUnder(const QString& folder)
{
    qint64 bytes = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        bytes += it.nextFileInfo().size();
    return bytes;
}

} // namespace

class TestDemoFeedback : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;
    std::atomic<qint64> m_now{QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch()};

    QJsonObject send(const QString& content, const QString& type = QStringLiteral("1"))
    {
        return m_demo->call("feedback", {{"feedback_type", type}, {"content", content}});
    }
    // The seller's notes of the day the clock is on.
    int todays()
    {
        const qint64 dayStart = QDateTime::fromMSecsSinceEpoch(m_now).date().startOfDay().toMSecsSinceEpoch();
        return m_demo->store().scalar(QStringLiteral("SELECT COUNT(*) FROM feedback WHERE user_id = ? AND created_at >= ?"),
                                      {m_demo->user, dayStart}).toInt();
    }

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<DemoInProcess>(kFeedbackPassword);
        m_demo->clock = [this] { return qint64(m_now); };
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_demo.reset(); }
    // Each case on a day of its own, signed in that day.
    void init()
    {
        m_now += 24LL * 3600 * 1000;
        m_demo->token = m_demo->client->signIn(m_demo->server->sellerLogin(), kFeedbackPassword);
        QVERIFY(!m_demo->token.isEmpty());
    }

    void aNoteIsBoundedInLengthAndType_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("refusal"); // empty: taken
        const QString face = QStringLiteral("\U0001F600");
        QTest::newRow("2000 characters") << QString(2000, QChar(u'意')) << "1" << QString();
        QTest::newRow("2001 characters") << QString(2001, QChar(u'意')) << "1" << kLengthRefusal;
        QTest::newRow("2000 characters of two units each") << face.repeated(2000) << "1" << QString();
        QTest::newRow("2001 characters of two units each") << face.repeated(2001) << "1" << kLengthRefusal;
        QTest::newRow("a type of two digits") << "好用" << "12" << QString();
        QTest::newRow("a type of three digits") << "好用" << "123" << QStringLiteral("反馈类型无效");
        QTest::newRow("a type of text") << "好用" << QString(1000, 'x') << QStringLiteral("反馈类型无效");
        QTest::newRow("no type") << "好用" << "" << QStringLiteral("反馈类型无效");
        QTest::newRow("a type and a line break") << "好用" << "1\n" << QStringLiteral("反馈类型无效");
    }
    void aNoteIsBoundedInLengthAndType()
    {
        QFETCH(QString, content);
        QFETCH(QString, type);
        QFETCH(QString, refusal);
        const QJsonObject reply = send(content, type);
        QCOMPARE(reply.value("code").toInt(-1), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(reply.value("msg").toString(), refusal);
        QCOMPARE(todays(), refusal.isEmpty() ? 1 : 0);
    }

    // The day's notes up to the bound are taken, the last ones sent at once, and every one after
    // them is refused and keeps nothing; the day's notes of the longest kind grow the data folder
    // by far less than 10 MB, and the refused ones by nothing: 20,000 notes of a day grow it by
    // no more than the first 500 did. The next day notes are taken again.
    void aSellersNotesOfADayAreBoundedAndSoIsTheFolder()
    {
        const QString longest(2000, QChar(u'意'));
        const qint64 before = bytesUnder(m_demo->dir.path());
        const int atOnce = 40;
        QCOMPARE(send(longest).value("code").toInt(-1), 0);
        {
            // The day's notes but the last few, as the server keeps them, in one write: a commit
            // a note would take the test half a minute.
            DemoTransaction earlier(m_demo->store());
            for (int i = 1; i < kFeedbacksADay - atOnce / 2; ++i)
                QVERIFY(m_demo->store().insert(QStringLiteral("INSERT INTO feedback (user_id, feedback_type, content, created_at)"
                                                              " VALUES (?, '1', ?, ?)"),
                                               {m_demo->user, longest, qint64(m_now)}) > 0);
            QVERIFY(earlier.commit());
        }
        // Counted inside the write: notes sent together cannot pass the bound together.
        std::vector<std::unique_ptr<DemoClient>> clients;
        QList<QNetworkReply*> together;
        for (int i = 0; i < atOnce; ++i) {
            auto& client = clients.emplace_back(std::make_unique<DemoClient>(m_demo->server->endpoint()));
            together << client->startSigned("feedback", {{"feedback_type", "1"}, {"content", longest}}, m_demo->token);
        }
        int taken = 0;
        for (int i = 0; i < atOnce; ++i) {
            const QJsonObject reply = clients[size_t(i)]->finish(together[i]);
            if (reply.value("code").toInt(-1) == 0) {
                ++taken;
            } else {
                QCOMPARE(reply.value("code").toInt(-1), 1);
                QCOMPARE(reply.value("msg").toString(), kDayRefusal);
            }
        }
        QCOMPARE(taken, atOnce / 2);
        QCOMPARE(todays(), kFeedbacksADay);
        const qint64 atTheBound = bytesUnder(m_demo->dir.path()) - before;

        for (int i = 0; i < 100; ++i)
            QCOMPARE(send(longest).value("msg").toString(), kDayRefusal);
        QCOMPARE(todays(), kFeedbacksADay);
        const qint64 grown = bytesUnder(m_demo->dir.path()) - before;
        qInfo("the day's %d notes of 2000 characters grew the folder by %lld kB; 100 more refused, by %lld bytes",
              kFeedbacksADay, atTheBound / 1024, grown - atTheBound);
        QCOMPARE(grown, atTheBound);
        QVERIFY2(atTheBound <= 10LL * 1024 * 1024, qPrintable(QString::number(atTheBound)));

        m_now += 24LL * 3600 * 1000;
        QCOMPARE(send(longest).value("code").toInt(-1), 0);
    }
};

QTEST_MAIN(TestDemoFeedback)
#include "tst_demofeedback.moc"
