/*
 * Holds what the screen-text rows share: four sets of over-long texts built once, the order states
 * split into screenfuls with a name for each, and the waits that bring a pushed screen to rest. A
 * row takes its Texts from kinds() and opens its scene with push(). push() makes the scene through
 * the main host, pushes it without animation on the stage host's navigation controller and calls
 * settle(). settle() waits for the shared HttpManager queue to empty, then drains events and
 * layout requests.
 */
#include "app/screentexts/ScreenTexts.h"

#include "platform/net/HttpManager.h"

#include <QCoreApplication>
#include <QTest>

namespace ScreenTexts {

const QList<Texts>& kinds() {
    // The lambda runs once, on the first call, and each later call returns the same list, so a
    // Stage's const Texts reference into it stays valid for the whole run.
    static const QList<Texts> all = [] {
        const QString han = QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用五十毫升装");
        const QString latin = QStringLiteral("Supercalifragilisticexpialidociousandevenlongerthanthatwithoutanyspace");
        // Brace order follows the fields of Texts (kind, name, word, remark, address, phone, url,
        // bank); swapping two puts a text into the wrong field without any error.
        Texts chinese{QStringLiteral("chinese"),
                      han.left(30),
                      QStringLiteral("至尊钻石级别高级合伙人"),
                      han + han + han.left(26),
                      QStringLiteral("广东省深圳市南山区粤海街道科技园南区高新南七道数字技术园区") + han + han.left(14),
                      QStringLiteral("136000293341360002933413600029"),
                      QStringLiteral("http://shop.example.com/") + QString(60, QLatin1Char('a')),
                      QStringLiteral("中国工商银行股份有限公司深圳市南山区科技园支行营业部")};
        // One 70-letter word with no space gives a layout no place to break: remark and address
        // are each 70 + 50 = 120 letters, and the url is 24 + 70 = 94.
        Texts word{QStringLiteral("latin"),
                   latin.left(30),
                   latin.left(14),
                   latin + latin.left(50),
                   latin + latin.left(50),
                   QStringLiteral("136000293341360002933413600029"),
                   QStringLiteral("http://shop.example.com/") + latin,
                   latin.left(40)};
        Texts mixed{QStringLiteral("mixed"),
                    QStringLiteral("王小明Wang") + latin.left(22),
                    QStringLiteral("VIP至尊Diamond"),
                    QStringLiteral("请在周末送货 please call before delivery ") + han + latin,
                    QStringLiteral("Room 1234, Block B 科技园南区 ") + han + latin.left(30),
                    QStringLiteral("+86-136000293341360002933413600"),
                    QStringLiteral("http://shop.example.com/商品/") + latin,
                    QStringLiteral("Bank of 深圳 Development ") + latin.left(20)};
        // Kana with full-width letters and digits, which stand as wide as Han characters.
        const QString kana =
            QStringLiteral("スーパーモイスチャーセラムＥＸプレミアムゴールドエディション３０ｍＬボトルしっとりうるおいなめらかはだ");
        Texts japanese{QStringLiteral("kana"),
                       kana.left(30),
                       QStringLiteral("プラチナダイヤモンドＶＩＰ"),
                       kana + QStringLiteral("おとどけはしゅうまつにおねがいします ＰＬＥＡＳＥ ＣＡＬＬ ") + kana.left(20),
                       QStringLiteral("とうきょうとしぶやくじんぐうまえ１ちょうめ２３ばん４５ごう ") + kana + kana.left(26),
                       QStringLiteral("０９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８"),
                       QStringLiteral("http://shop.example.com/ショップ/") + kana.left(40),
                       QStringLiteral("ミツビシユーエフジェーギンコウシンジュクニシグチシテンＢＡＮＫ")};
        return QList<Texts>{chinese, word, mixed, japanese};
    }();
    return all;
}

// Nine states paired by mid(i, 2) at i = 0, 2, 4, 6, 8 give five screenfuls; the last holds only
// 已取消, since mid stops at the list's end.
QList<QList<OrderState>> orderStatesTwoByTwo() {
    const QList<OrderState> all{{QStringLiteral("待付款"), QStringLiteral("1")},  {QStringLiteral("待采购"), QStringLiteral("2")},
                                {QStringLiteral("待发货"), QStringLiteral("1")},  {QStringLiteral("待发货"), QStringLiteral("2")},
                                {QStringLiteral("已发货"), QStringLiteral("1")},  {QStringLiteral("交易成功"), QStringLiteral("1")},
                                {QStringLiteral("已签收"), QStringLiteral("2")},  {QStringLiteral("待送出"), QStringLiteral("1")},
                                {QStringLiteral("已取消"), QStringLiteral("1")}};
    QList<QList<OrderState>> out;
    for (qsizetype i = 0; i < all.size(); i += 2)
        out.append(all.mid(i, 2));
    return out;
}

QString orderRowName(const QString& screen, const QList<OrderState>& states) {
    QStringList names;
    for (const OrderState& s : states)
        names << s.state + (s.state == u"待发货" ? QStringLiteral("(%1)").arg(s.type) : QString());
    return screen + QStringLiteral(", ") + names.join(QLatin1Char(' '));
}

bool settle() {
    // Waits up to 5000 ms for the queue to empty; the outcome is returned, but the event rounds
    // below run either way.
    const bool idle = QTest::qWaitFor([] { return HttpManager::defaultManager().queuedOperationCount() == 0; }, 5000);
    // Several rounds, since events handled in one round can post more for the next.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    return idle;
}

ViewController* push(Stage& stage, const QString& scene, const QVariantMap& values) {
    ViewController* vc = ScreenHost::main()->instantiateViewControllerWithIdentifier(scene, values);
    if (!vc)
        return nullptr;
    stage.host.nav->pushViewController(vc, false);
    settle();
    return vc;
}

} // namespace ScreenTexts
