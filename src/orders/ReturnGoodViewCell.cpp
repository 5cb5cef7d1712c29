#include "orders/ReturnGoodViewCell.h"

#include "core/RecordRowLook.h"
#include "orders/ReturnActions.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/ViewColors.h"

namespace {
const QString kReturnButtonSheet = QStringLiteral(
    "QPushButton { color: rgb(51,51,51); border: 1px solid gray; border-radius: 5px;"
    " background: white; font-size: 14px; }");
} // namespace

ReturnGoodViewCell::ReturnGoodViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSeparatorVisible(false);
    setSelectionHighlight(false);
    m_gap = RecordRowLook::gap(this);
    returnNum = RecordRowLook::label(this, 13, QColor(102, 102, 102));
    return_state = RecordRowLook::state(this);
    image = RecordRowLook::picture(this);
    name = RecordRowLook::goodsName(this);
    size = RecordRowLook::label(this, 12, QColor(153, 153, 153));
    num = RecordRowLook::label(this, 12, QColor(102, 102, 102));
    num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    back_price = RecordRowLook::label(this, 14, QColor(51, 51, 51), true);
    returnType = RecordRowLook::label(this, 13, QColor(0, 122, 255));
    returnType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line = new ColorView(QColor(230, 230, 230), this);
    btnLeft = RecordRowLook::button(this, kReturnButtonSheet);
    btnRight = RecordRowLook::button(this, kReturnButtonSheet);
    connect(btnLeft, &QPushButton::clicked, this, [this] { if (m_block) m_block(1); });
    connect(btnRight, &QPushButton::clicked, this, [this] { if (m_block) m_block(2); });
}

void ReturnGoodViewCell::setDataSouce(const ReturnProduct& r, const QString& mode, Block block) {
    m_block = std::move(block);
    back_price->setText(QStringLiteral("退款金额:") + ns::labelText(r.return_money));
    name->setText(ns::labelText(r.product_name));
    size->setText(QStringLiteral("规格:") + ns::labelText(r.sku_info));
    num->setText(QStringLiteral("X") + ns::labelText(r.order_num));
    ImageLoader::shared().setImage(image, ns::labelText(r.pic));
    return_state->setText(ns::labelText(r.return_status_name));
    returnNum->setText(QStringLiteral("退款编号:") + ns::labelText(r.return_sn));
    returnType->setText(ns::labelText(r.return_mode_name));
    const ReturnActions::Buttons b = ReturnActions::buttonsFor(mode, ns::intValue(r.return_status));
    RecordRowLook::setButtonTitle(btnLeft, b.left);
    RecordRowLook::setButtonTitle(btnRight, b.right);
}

void ReturnGoodViewCell::layoutDefaultViews() {
    const int w = width();
    RecordRowLook::layoutTop(m_gap, return_state, w, 36);
    returnNum->setGeometry(15, 10, w - 130, 36);
    RecordRowLook::layoutGoods(image, name, 52, w);
    size->setGeometry(95, 96, w - 180, 22);
    num->setGeometry(w - 85, 96, 70, 22);
    back_price->setGeometry(15, 128, w / 2, 26);
    returnType->setGeometry(w / 2, 128, w / 2 - 15, 26);
    m_line->setGeometry(15, 160, w - 15, 1);
    RecordRowLook::layoutButtons(btnLeft, btnRight, 168, w);
}
