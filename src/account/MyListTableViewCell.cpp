/*
 * Draws three tappable figures side by side: total income, orders and micro-merchants, each a
 * value over a caption. setData fills them from a JSON object and stores the block. A release on a
 * column reaches touchNUM through the event filter, which calls the block with that column's
 * number. prepareForReuse puts every figure back to "0" and drops the block, so a reused cell
 * ignores taps until setData runs again.
 */
#include "account/MyListTableViewCell.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/Label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
const QString kNoFigure = QStringLiteral("0"); // what a figure shows before any data
} // namespace

MyListTableViewCell::MyListTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The first figure is the total income ("all_money"), not the balance.
    const QString captions[3] = {QStringLiteral("累计收益"), QStringLiteral("订单"),
                                 QStringLiteral("微商")};
    // Pointers to the three members, so the loop can give each member the value label it builds.
    Label** values[3] = {&m_totalMoney, &m_onscaleNum, &m_wuscaleNum};
    for (int i = 0; i < 3; ++i) {
        auto* area = new QWidget(this);
        auto* column = new QVBoxLayout(area);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        auto* value = new Label(kNoFigure, area);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("color: rgb(43,47,69); font-size: 15px;"));
        auto* caption = new Label(captions[i], area);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("color: gray; font-size: 12px;"));
        column->addWidget(value);
        column->addWidget(caption);
        // The cell filters each column's events, and eventFilter finds the column by comparing it
        // against m_views.
        area->installEventFilter(this);
        row->addWidget(area, 1);
        *values[i] = value;
        m_views[i] = area;
    }
}

void MyListTableViewCell::setData(const QJsonObject& data, Block block) {
    m_tappable = true;
    // A figure the server has not sent yet shows a dash, not "(null)".
    auto figure = [&data](const char* key) {
        const QString k = QLatin1String(key);
        // Only a key that is present goes through ns::text; a missing one shows the dash.
        return data.contains(k) ? ns::text(data, k) : QStringLiteral("--");
    };
    m_totalMoney->setText(figure("total_money"));
    m_onscaleNum->setText(figure("total_order"));
    m_wuscaleNum->setText(figure("kehu_weishang"));
    m_block = std::move(block);
}

void MyListTableViewCell::prepareForReuse() {
    for (Label* value : {m_totalMoney, m_onscaleNum, m_wuscaleNum})
        value->setText(kNoFigure);
    m_tappable = false;
    m_block = nullptr;
}

void MyListTableViewCell::touchNUM(int area) {
    if (!m_tappable || !m_block || area < 0 || area > 2)
        return;
    // Columns 0 to 2 become 1 to 3, so a tap on the orders column calls block(2).
    m_block(area + 1);
}

bool MyListTableViewCell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i) {
            if (watched == m_views[i]) {
                touchNUM(i);
                // The release is consumed here and does not reach the column.
                return true;
            }
        }
    }
    return TableViewCell::eventFilter(watched, event);
}
