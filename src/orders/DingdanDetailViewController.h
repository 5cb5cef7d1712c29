#pragma once
// One purchase order: state, payment, consignee, freight, profit, shipping, its product lines
// and a bar with the actions its state allows. Reloaded every time it shows, so coming back
// from payment, shipping, tracking, a return or the address completion shows the order as
// it is now.
#include "core/ScreenHud.h"
#include "orders/DingDanView.h"
#include "orders/SporderDetail.h"
#include "customers/SporderOperations.h"
#include "orders/SporderProduct.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPushButton>

class QScrollArea;

class DingdanDetailViewController : public ViewController {
    Q_OBJECT
    // Despite its name, the order number; sent as "order_sn".
    Q_PROPERTY(QString order_id READ order_id WRITE setOrder_id)
public:
    explicit DingdanDetailViewController(QWidget* parent = nullptr);

    QString order_id() const { return m_orderId; }
    void setOrder_id(const QString& id) { m_orderId = id; }

    // The label texts of a header; a missing value never shows "(null)".
    struct Texts {
        QString order_name, order_tele, order_address, yunfei, order_price, topLable1,
            toplable2, toplable3, yue_label, delivery_name, delivery_num, delivery_time, orderSN,
            orderTime, payType, payTime;
    };
    static Texts textsFor(const SporderDetail& detail);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // The reload every appearance starts.
    void refresh();
    void leftClicked();
    void rightClicked();
    void editAddressClicked();
    void copyOrderNumber();
    void copyContact();
    void callMobile();
    // The product view's callback.
    void productCallback(int index, int kind);

    const SporderDetail& detail() const { return m_detail; }
    const QList<SporderProduct>& dataSource() const { return m_dataSource; }
    DingDanView* productView() const { return m_productView; }
    int productViewHeight() const { return m_productHeight; }

    Label *order_name, *order_tele, *order_address, *yunfei, *order_price, *yue_label,
        *topLable1, *toplable2, *toplable3, *orderSN, *orderTime, *payType, *payTime,
        *delivery_name, *delivery_num, *delivery_time;
    QWidget* toolBackView;
    QPushButton* botomLeftBtn;
    QPushButton* botomRightBtn;
    QPushButton* edit_address;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void received(quint64 serial, bool ok, const QJsonObject& reply);
    void showDetail();
    void leaveAlert(const QString& title, const QString& message);
    void layoutContent();

    QString m_orderId;
    SporderDetail m_detail;
    QList<SporderProduct> m_dataSource;
    SporderOperations m_operations{this};
    quint64 m_serial = 0; // of the latest load; older replies are dropped
    ScreenHud m_hud{this}; // the loading message this screen showed
    ScreenHud m_copyHud{this}; // a copy's, which the loading's reply leaves alone
    bool m_loaded = false;
    int m_productHeight = 0;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    DingDanView* m_productView = nullptr;
    QList<QWidget*> m_blocks; // the white blocks of the content, top to bottom
};
