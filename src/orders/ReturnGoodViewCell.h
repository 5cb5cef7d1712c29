#pragma once
// One return record as a row of the return list: refund amount, goods, quantity, state,
// return number and mode, and the one or two actions the list's mode and the state allow.
#include "orders/ReturnProduct.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

class ReturnGoodViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 210;
    static constexpr const char* kReuseIdentifier = "returnlist";
    using Block = std::function<void(int button)>;

    explicit ReturnGoodViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

    void setDataSouce(const ReturnProduct& record, const QString& mode, Block block);

    Label* back_price = nullptr;
    Label* name = nullptr;
    Label* size = nullptr;
    Label* num = nullptr;
    Label* return_state = nullptr;
    Label* returnNum = nullptr;
    Label* returnType = nullptr;
    Label* image = nullptr;
    QPushButton* btnLeft = nullptr;
    QPushButton* btnRight = nullptr;

protected:
    void layoutDefaultViews() override;

private:
    Block m_block;
    QWidget* m_gap = nullptr;
    QWidget* m_line = nullptr;
};
