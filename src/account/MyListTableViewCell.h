#pragma once
// The figures row of the My page: money, orders and micro-merchants, each a tap area that
// hands 1, 2 or 3 to the stored block.
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QJsonObject>
#include <QLabel>
#include <functional>

class MyListTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Block = std::function<void(int)>;

    explicit MyListTableViewCell(const QString& reuseIdentifier = QStringLiteral("mylist"));

    // Labels from "total_money", "total_order" and "kehu_weishang"; taps go to block.
    void setData(const QJsonObject& data, Block block);

    Label* total_money() const { return m_totalMoney; }
    Label* onscale_num() const { return m_onscaleNum; }
    Label* wuscale_num() const { return m_wuscaleNum; }
    QWidget* total_moneyView() const { return m_views[0]; }
    QWidget* onscale_numView() const { return m_views[1]; }
    QWidget* wuscale_numView() const { return m_views[2]; }

    // What a tap on area 0, 1 or 2 does.
    void touchNUM(int area);

    // Back to the figures of no data yet, taking no taps, before the cell shows another's.
    void prepareForReuse() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Label* m_totalMoney = nullptr;
    Label* m_onscaleNum = nullptr;
    Label* m_wuscaleNum = nullptr;
    QWidget* m_views[3] = {};
    bool m_tappable = false;
    Block m_block;
};
