#pragma once
// One purchase order as a row of the order list and of a customer's orders: number, state,
// product, consignee, time, total and profit, and the one or two actions its state allows.
#include "core/SporderList.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

class MySporderListViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 245;
    static constexpr const char* kReuseIdentifier = "sporderlist";
    // Button 1 is the left button, 2 the right one.
    using Block = std::function<void(int button, const IndexPath& indexPath)>;

    explicit MySporderListViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

    void setDataWith(const SporderList& order, const IndexPath& indexPath, Block block);

    // The profit text: "收益:￥%.2f" of the profit as a floating-point number.
    static QString profitText(const QJsonValue& profit);

    Label* order_num = nullptr;
    Label* order_state = nullptr;
    Label* shijian = nullptr;   // consignee
    Label* orderTime = nullptr;
    Label* product_pic = nullptr;
    Label* product_name = nullptr;
    Label* oreder_price = nullptr;
    Label* order_sell = nullptr;
    QPushButton* no1Button = nullptr;
    QPushButton* no2Button = nullptr;
    Label* ziYingLabel = nullptr;

    IndexPath rowIndexPath() const { return m_rowIndexPath; }

protected:
    void layoutDefaultViews() override;

private:
    void buttonTapped(int button);

    IndexPath m_rowIndexPath;
    Block m_block;
    QWidget* m_top = nullptr;
    Label* m_numTitle = nullptr;
    QWidget* m_line1 = nullptr;
    QWidget* m_line2 = nullptr;
};
