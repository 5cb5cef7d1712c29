#include "finance/MingXiViewCell.h"

#include "finance/MoneyRowLabels.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/CopyableLabel.h"
#include "platform/uikit/Label.h"

#include <algorithm>

namespace {
constexpr int kRowMargin = 15;
constexpr int kNumberGap = 10; // between the order number and the amount
} // namespace

MingXiViewCell::MingXiViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), mingXiType(new Label(this)), mingXiTime(new Label(this)),
      mingXiAccount(new Label(this)), mingXiName(new Label(this)),
      mingXiProName(new Label(this)), mingXiOrderId(new CopyableLabel(this)) {
    using namespace MoneyRowLabels;
    setSelectionHighlight(false);
    styleLabel(mingXiType, 15, QColor(0, 122, 255));
    styleLabel(mingXiTime, 12, kDateGrey, kRight);
    styleLabel(mingXiOrderId, 13, kDetailGrey);
    styleLabel(mingXiName, 13, kDetailGrey);
    styleLabel(mingXiProName, 13, kDetailGrey);
    mingXiName->setShrinks(true);
    mingXiProName->setShrinks(true);
    styleLabel(mingXiAccount, 18, kAmountPink, kRight);
}

void MingXiViewCell::setDatawith(const MingXi& d) {
    mingXiTime->setText(ns::text(d.create_date));
    mingXiOrderId->setText(QStringLiteral("订单号:%1").arg(ns::text(d.order_sn)));
    mingXiType->setText(ns::text(d.status));
    mingXiAccount->setText(QStringLiteral("￥%1").arg(ns::text(d.profit)));
    mingXiName->setText(ns::text(d.real_name));
    mingXiProName->setText(ns::text(d.product_name));
    layoutDefaultViews();
}

void MingXiViewCell::layoutDefaultViews() {
    const int w = width();
    mingXiType->setGeometry(15, 8, 120, 22);
    mingXiTime->setGeometry(w - 175, 8, 160, 22);
    // The amount takes the room the order number leaves; where the two do not fit side by side,
    // it still keeps what it needs, up to half the line, and the number has the rest.
    const int room = std::max(0, w - 2 * kRowMargin - kNumberGap);
    const int amountWidth = std::max(room - mingXiOrderId->sizeHint().width(),
                                     std::min(mingXiAccount->sizeHint().width(), room / 2));
    mingXiOrderId->setGeometry(kRowMargin, 33, room - amountWidth, 20);
    mingXiAccount->setGeometry(w - kRowMargin - amountWidth, 33, amountWidth, 22);
    mingXiName->setGeometry(15, 58, 90, 20);
    mingXiProName->setGeometry(110, 58, w - 125, 20);
}
