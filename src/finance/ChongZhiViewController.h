#pragma once
// Recharging the balance ("充值") through WeChat Pay or Alipay. The screen sends no back-end
// request: the payment services tell the back-end, and the application's recharge flag makes
// a paid answer "ALI_CHONGZHI_SUCCESS".
#include "core/ScreenHud.h"
#include "platform/uikit/ViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

class ChongZhiViewController : public ViewController {
    Q_OBJECT
public:
    explicit ChongZhiViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void weixinZhiFu();
    void zhifuBao();
    void WxChargeSucess();
    void hideHUD();

    // The amount a typed text pays, two decimals of its leading number ("12abc" pays 12.00),
    // or nothing when that is not above 0.00 or past what a payment can carry.
    static std::optional<QString> rechargeAmount(const QString& typed);
    // The price WeChat Pay gets: the typed text itself when it is an amount to the cent
    // ("12.5"), else rechargeAmount ("12abc" pays "12.00"); nothing when that refuses it.
    static std::optional<QString> wechatPrice(const QString& typed);

    // The Alipay recharge trade number: "-userId-stamp_random".
    static QString getChargeOutTraeNum(const QString& userId, qint64 secs, quint32 random);

    QLineEdit* money() const { return m_money; }
    QPushButton* weixinzhifu() const { return m_weixin; }
    QPushButton* zhifubaozhifu() const { return m_alipay; }
    bool isPaying() const { return m_paying; }

private:
    std::optional<QString> checkedAmount();
    void setPaying(bool paying);
    void refreshChannels();

    QLineEdit* m_money = nullptr;
    QPushButton* m_weixin = nullptr;
    QPushButton* m_alipay = nullptr;
    ScreenHud m_hud{this};
    bool m_paying = false;
};
