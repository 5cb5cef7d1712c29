#include "finance/MingXiViewCell.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/CopyableLabel.h"
#include "platform/uikit/FittingLabel.h"

namespace {
QFont pixelFont(int px) {
    QFont f;
    f.setPixelSize(px);
    return f;
}
} // namespace

MingXiViewCell::MingXiViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), mingXiType(new QLabel(this)), mingXiTime(new QLabel(this)),
      mingXiAccount(new QLabel(this)), mingXiName(new FittingLabel(this)),
      mingXiProName(new FittingLabel(this)), mingXiOrderId(new CopyableLabel(this)) {
    setSelectionHighlight(false);
    mingXiType->setFont(pixelFont(15));
    mingXiType->setStyleSheet(QStringLiteral("color: rgb(0,122,255);"));
    mingXiTime->setFont(pixelFont(12));
    mingXiTime->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    mingXiTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mingXiOrderId->setFont(pixelFont(13));
    mingXiOrderId->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
    mingXiName->setFont(pixelFont(13));
    mingXiName->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
    mingXiProName->setFont(pixelFont(13));
    mingXiProName->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
    mingXiAccount->setFont(pixelFont(18));
    mingXiAccount->setStyleSheet(QStringLiteral("color: rgb(255,41,104);"));
    mingXiAccount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MingXiViewCell::setDatawith(const MingXi& d) {
    mingXiTime->setText(ns::text(d.create_date));
    mingXiOrderId->setText(QStringLiteral("订单号:%1").arg(ns::text(d.order_sn)));
    mingXiType->setText(ns::text(d.status));
    mingXiAccount->setText(QStringLiteral("￥%1").arg(ns::text(d.profit)));
    mingXiName->setText(ns::text(d.real_name));
    mingXiProName->setText(ns::text(d.product_name));
}

void MingXiViewCell::layoutDefaultViews() {
    const int w = width();
    mingXiType->setGeometry(15, 8, 120, 22);
    mingXiTime->setGeometry(w - 175, 8, 160, 22);
    mingXiOrderId->setGeometry(15, 33, w - 150, 20);
    mingXiAccount->setGeometry(w - 135, 33, 120, 22);
    mingXiName->setGeometry(15, 58, 90, 20);
    mingXiProName->setGeometry(110, 58, w - 125, 20);
}
