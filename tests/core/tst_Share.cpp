/*
 * Qt Test suite for the share flow started by NetApi::shareNSString. It checks which targets the
 * share sheet offers given the installed apps, the fields built for each target, and what choosing
 * or cancelling a target does. Before each test, init creates a fresh TestEnv with a chat-app id
 * and resets the ShareService, WXApi, Hud and installed-app overrides. It also installs a system
 * opener that records each URL and returns m_openerAnswer; cleanup removes the opener and the
 * overrides. Each test calls shareNow and then acts through the ShareService singleton.
 */
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Hud.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QUrlQuery>

namespace {
const QString kText = QStringLiteral("好物推荐 玫瑰精油");
const QString kImage = QStringLiteral("http://127.0.0.1/scm/attached/p.jpg");
const QString kTitle = QStringLiteral("玫瑰精油");
const QString kLink = QStringLiteral("http://127.0.0.1/goods/12.html");

QString queryValue(const QUrl& url, const QString& key) {
    // Values are fully decoded so that non-ASCII text compares equal to the constants above.
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}
} // namespace

class ShareTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // m_opened collects every URL given to the system opener; m_openerAnswer is its return value,
    // and false stands for an opener that failed.
    QList<QUrl> m_opened;
    bool m_openerAnswer = true;
    // A reference to a singleton that outlives each test, which is why init and cleanup both reset
    // it.
    ShareService& share = ShareService::shared();

    void shareNow() { NetApi::defaultNetApi().shareNSString(kText, kImage, kTitle, kLink); }

private slots:
    void init() {
        m_env = std::make_unique<TestEnv>();
        m_env->setConfig(AppConfig::kWeChatAppId, "wx-test-id");
        share.reset();
        WXApi::reset();
        Hud::reset();
        sdk::clearInstalledOverrides();
        m_opened.clear();
        m_openerAnswer = true;
        Application::sharedApplication().setSystemOpener([this](const QUrl& u) {
            m_opened.append(u);
            return m_openerAnswer;
        });
    }
    void cleanup() {
        share.reset();
        sdk::clearInstalledOverrides();
        Application::sharedApplication().setSystemOpener(nullptr);
        m_env.reset();
    }

    void targetsFollowWhatIsInstalled_data() {
        QTest::addColumn<bool>("wechat");
        QTest::addColumn<bool>("qq");
        QTest::addColumn<QList<int>>("targets");
        // The always-offered three come last. The chat app adds three targets in front of them, qq
        // adds two, and with both installed the chat app's come first.
        QTest::newRow("neither") << false << false << QList<int>{19, 21, 18};
        QTest::newRow("chat app only") << true << false << QList<int>{22, 23, 37, 19, 21, 18};
        QTest::newRow("qq only") << false << true << QList<int>{24, 6, 19, 21, 18};
        QTest::newRow("both") << true << true << QList<int>{22, 23, 37, 24, 6, 19, 21, 18};
    }
    void targetsFollowWhatIsInstalled() {
        QFETCH(bool, wechat);
        QFETCH(bool, qq);
        QFETCH(QList<int>, targets);
        sdk::setAppInstalled("wechat", wechat);
        sdk::setAppInstalled("qq", qq);
        shareNow();
        QVERIFY(share.isShareSheetShown());
        QCOMPARE(share.shownShareList(), targets);
        // Sharing registers the app id that init put into the configuration.
        QCOMPARE(WXApi::record().registeredAppIds, QStringList{"wx-test-id"});
        const ShareAuthOptions auth = share.lastAuthOptions();
        QVERIFY(auth.autoAuth && auth.allowCallback);
        QCOMPARE(auth.authViewStyle, 1);
    }

    void eachTargetGetsItsOwnFields() {
        shareNow();
        const ShareContent c = share.lastShareContent();
        // Copy and SMS join text and link with "--", while the Weibo content and the description
        // join them directly.
        QCOMPARE(c.description, kText + kLink);
        QCOMPARE(c.mediaType, 2);
        QCOMPARE(c.fieldsFor(ShareTypeCopy).value("content").toString(), kText + "--" + kLink);
        QCOMPARE(c.fieldsFor(ShareTypeSMS).value("content").toString(), kText + "--" + kLink);
        QCOMPARE(c.fieldsFor(ShareTypeSinaWeibo).value("content").toString(), kText + kLink);
        const QVariantMap session = c.fieldsFor(ShareTypeWeixiSession);
        QCOMPARE(session.value("title").toString(), kTitle); // inherited
        QCOMPARE(session.value("url").toString(), kLink);
        QCOMPARE(session.value("image").toString(), kImage);
        QCOMPARE(c.fieldsFor(ShareTypeQQ).value("title").toString(), kText);
        const QVariantMap space = c.fieldsFor(ShareTypeQQSpace);
        QCOMPARE(space.value("title").toString(), kText);
        QCOMPARE(space.value("type").toInt(), 4);
        QCOMPARE(space.value("site").toString(), QString("Merivo"));
        const QVariantMap mail = c.fieldsFor(ShareTypeMail);
        QCOMPARE(mail.value("subject").toString(), kTitle);
        QCOMPARE(mail.value("content").toString(), kText);
        QCOMPARE(mail.value("html").toBool(), true);
    }

    void copyPutsTextAndLinkOnTheClipboard() {
        shareNow();
        share.chooseShareTarget(ShareTypeCopy);
        // Copy writes the joined text to the clipboard, closes the sheet and shows a success HUD
        // without using the system opener.
        QCOMPARE(QGuiApplication::clipboard()->text(), kText + "--" + kLink);
        QVERIFY(!share.isShareSheetShown());
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Success);
        QCOMPARE(Hud::lastShown().text, QString("分享成功"));
        QVERIFY(m_opened.isEmpty());
    }

    void smsAndMailGoThroughTheSystemOpener() {
        shareNow();
        share.chooseShareTarget(ShareTypeSMS);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].scheme(), QString("sms"));
        // SMS opens an sms: URL whose body is the joined text, while mail opens a mailto: URL with
        // the title as subject and the bare text as body.
        QCOMPARE(queryValue(m_opened[0], "body"), kText + "--" + kLink);

        shareNow();
        share.chooseShareTarget(ShareTypeMail);
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened[1].scheme(), QString("mailto"));
        QCOMPARE(queryValue(m_opened[1], "subject"), kTitle);
        QCOMPARE(queryValue(m_opened[1], "body"), kText);
        // One success HUD for each of the two shares.
        QCOMPARE(Hud::shown().size(), 2);
        QCOMPARE(Hud::lastShown().text, QString("分享成功"));
    }

    void aFailedSendShowsTheErrorAndCancelShowsNothing() {
        m_openerAnswer = false; // no mail program here
        shareNow();
        share.chooseShareTarget(ShareTypeMail);
        // When the opener returns false, an error HUD with text is shown and nothing is recorded
        // in sentShares.
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QVERIFY(!Hud::lastShown().text.isEmpty());
        QVERIFY(share.sentShares.isEmpty());

        Hud::reset();
        shareNow();
        // Cancelling closes the sheet without any HUD, and a choice made after that is ignored.
        share.cancelShareSheet();
        QVERIFY(!share.isShareSheetShown());
        QVERIFY(Hud::shown().isEmpty());
        share.chooseShareTarget(ShareTypeCopy); // the sheet is gone: nothing happens
        QVERIFY(Hud::shown().isEmpty());
    }

    void aTargetNotOfferedCannotBeChosen() {
        shareNow(); // neither chat app is installed
        // A target that is not on the list is ignored, and the sheet stays open.
        share.chooseShareTarget(ShareTypeWeixiSession);
        QVERIFY(share.isShareSheetShown());
        QVERIFY(share.sentShares.isEmpty());
        sdk::setAppInstalled("wechat", true);
        shareNow();
        share.chooseShareTarget(ShareTypeWeixiTimeline);
        // Once the app is installed, choosing the timeline target records one share whose url
        // field is the link.
        QCOMPARE(share.sentShares.size(), 1);
        QCOMPARE(share.sentShares[0].fields.value("url").toString(), kLink);
    }
};

QTEST_MAIN(ShareTest)
#include "tst_Share.moc"
