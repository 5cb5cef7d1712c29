/*
 * Maps an order's state text and kind to its two buttons, and each button to its action, testing
 * the same state strings in both functions.
 */
#include "customers/SporderActions.h"

#include "platform/foundation/NSText.h"

namespace SporderActions {

namespace {

bool isDelivered(const QString& t) {
    // Both final states get the same treatment: a tracking button only, and no address edit.
    return t == QStringLiteral("交易成功") || t == QStringLiteral("已签收");
}

} // namespace

bool isOwnGoods(const QJsonValue& type) {
    return ns::intValue(type) == 1;
}

Buttons buttonsFor(const QString& t, const QJsonValue& type) {
    Buttons b;
    if (t == QStringLiteral("待付款")) {
        b = {QStringLiteral("取消订单"), QStringLiteral("去支付"), true, false};
    } else if (t == QStringLiteral("待采购")) {
        b = {{}, QStringLiteral("采购"), true, false};
    } else if (t == QStringLiteral("待发货")) {
        // Own goods (type 1) get the seller's ship button; any other kind gets only a reminder.
        b = {{}, isOwnGoods(type) ? QStringLiteral("发货") : QStringLiteral("提醒发货"), true, false};
    } else if (t == QStringLiteral("已发货")) {
        b = {QStringLiteral("查看物流"), QStringLiteral("确认收货"), false, false};
    } else if (isDelivered(t)) {
        b = {{}, QStringLiteral("查看物流"), false, false};
    } else if (t == QStringLiteral("待送出")) {
        b = {{}, QStringLiteral("通知收礼"), true, false};
    } else {
        // Any state not listed here yields no buttons and hides the bar.
        b = {{}, {}, false, true};
    }
    return b;
}

Action actionFor(int button, const QString& t, const QJsonValue& type) {
    // The left button cancels only while the order awaits payment; in every other state it tracks,
    // which matches the one other left title, 查看物流 for shipped orders.
    if (button == 1)
        return t == QStringLiteral("待付款") ? Action::Cancel : Action::Track;
    // Any button number other than 1 or 2 does nothing.
    if (button != 2)
        return Action::None;
    if (t == QStringLiteral("待付款"))
        return Action::Pay;
    if (t == QStringLiteral("待送出"))
        return Action::ShareGift;
    if (t == QStringLiteral("待采购"))
        return Action::Purchase;
    if (t == QStringLiteral("待发货"))
        return isOwnGoods(type) ? Action::Ship : Action::Remind;
    if (t == QStringLiteral("已发货"))
        return Action::ConfirmReceipt;
    if (isDelivered(t))
        return Action::Track;
    return Action::None;
}

} // namespace SporderActions
