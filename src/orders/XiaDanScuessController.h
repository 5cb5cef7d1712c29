#pragma once
// "订单确认": one purchase order still to be paid, and its payment from the balance (with the
// pay password), through WeChat Pay or Alipay, or by sharing a pay request so that someone
// else pays. Every action reads the order again first, so an order paid meanwhile stops at
// "订单已支付!". While an action's flow runs (until its HUD is replaced, the WeChat answer
// dismisses it, or its alert is answered) the four actions are disabled: two taps never start
// two payments. After a payment a panel shows the order number, the amount and the profit,
// with a gift button when the consignee is incomplete.
#include "core/ScreenHud.h"
#include "orders/SporderDetail.h"
#include "orders/SporderProduct.h"
#include "platform/sdk/OrdersDemo.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <functional>
#include <optional>

class ProductListView;
class QScrollArea;

class XiaDanScuessController : public ViewController {
    Q_OBJECT
    // The order number, sent as "order_sn".
    Q_PROPERTY(QString order_id READ order_id WRITE setOrder_id)
public:
    explicit XiaDanScuessController(QWidget* parent = nullptr);

    QString order_id() const { return m_orderId; }
    void setOrder_id(const QString& id) { m_orderId = id; }

    // ---- pure pieces ----------------------------------------------------------------------
    struct Texts {
        QString order_name, order_tele, order_address, yunfei, kuaidi, order_price;
        bool addressComplete = false; // none of the three consignee labels reads "未填写"
    };
    static Texts textsFor(const SporderDetail& detail);
    // Whether the balance covers the amount, compared in cents of their decimal texts; an
    // unreadable balance counts as none, an unreadable amount gives nothing.
    static std::optional<bool> balanceCovers(const QString& balance, const QString& amount);
    // "pay_type_string" of a balance payment: Base64 of the compact JSON text.
    static QByteArray payTypeString(const QString& amount);
    // "￥%.2f" of the selling price less the purchase price.
    static QString profitText(const SporderDetail& detail);
    // "%@-%@": the order's id, then the local time "yyyyMMddHHmmss".
    static QString tradeNumber(const QString& orderId);

    // ---- lifecycle --------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // ---- actions ------------------------------------------------------------------------------
    void refresh();
    void yePay();
    void WxPay();
    void Alipay();
    void tongzhiZhi();
    void buquandiZ();
    void songli();
    // Notification handlers.
    void WxPaySucess();
    void hideHUD();

    // ---- state for tests --------------------------------------------------------------------
    const SporderDetail& detail() const { return m_detail; }
    const QList<SporderProduct>& dataSource() const { return m_dataSource; }
    const OrdersDemo& order() const { return m_order; }
    bool isBusy() const { return m_busy; }
    int productViewHeight() const { return m_productHeight; }
    ProductListView* productView() const { return m_productView; }
    QWidget* scrollview() const;
    QWidget* zhiFuView() const { return m_zhiFuView; }

    Label *order_name = nullptr, *order_tele = nullptr, *order_address = nullptr, *kuaidi = nullptr,
           *yunfei = nullptr, *order_price = nullptr, *yue_label = nullptr;
    QPushButton *yueZhiFu = nullptr, *weiXinZhiFu = nullptr, *zhifubaoZhiFu = nullptr, *tongzhiZhiFu = nullptr,
                *buquandizhi = nullptr;
    Label *order_num_zhifu = nullptr, *zhifu_price = nullptr, *zhifu_shouyi = nullptr, *notyView = nullptr;
    QPushButton* zhifu_fengxiang = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Awaiting { None, WeChat, Alipay };
    using Then = std::function<void()>;

    // Reads the order and applies a good reply; `then` runs only after a good reply of an
    // unpaid order, on the screen on top. Any other end closes the flow.
    void readOrder(Then then);
    void applyOrder(const QJsonObject& reply);
    void readBalance();
    bool begin();
    void end();
    void askPayPassword();
    void sendPayment(const QString& password);
    bool alipayForm();
    void showPaidPanel();
    void refreshChannels();
    void layoutContent();

    QString m_orderId;
    SporderDetail m_detail;
    QList<SporderProduct> m_dataSource;
    OrdersDemo m_order;
    ScreenHud m_loadHud{this}; // the refresh's, which a late reply must not take from an action
    ScreenHud m_hud{this};     // the running action's
    ScreenHud m_balanceHud{this}; // the balance's failure
    bool m_busy = false;
    Awaiting m_awaiting = Awaiting::None;
    int m_productHeight = 0;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    ProductListView* m_productView = nullptr;
    QWidget* m_zhiFuView = nullptr;
};
