#include "orders/ReturnActions.h"

#include "platform/foundation/NSText.h"

namespace ReturnActions {

Buttons buttonsFor(const QString& mode, int status) {
    if (mode == u"1") {
        switch (status) {
        case 1: return {{}, QStringLiteral("撤销退款")};
        case 5: return {QStringLiteral("撤销退款"), QStringLiteral("确认退货")};
        case 6: return {{}, QStringLiteral("撤销退款")};
        default: return {};
        }
    }
    switch (status) {
    case 1: return {QStringLiteral("拒绝退款"), QStringLiteral("同意退款")};
    case 5: return {{}, QStringLiteral("确认退货")};
    case 6: return {{}, QStringLiteral("确认收货")};
    default: return {};
    }
}

Action actionFor(int button, const QString& mode, const ReturnProduct& r) {
    const int status = ns::intValue(r.return_status);
    const Action cancel{Action::Change, QStringLiteral("7"), QStringLiteral("撤销成功")};
    if (button == 1) {
        if (mode == u"1")
            return cancel;
        return {Action::Refuse, QStringLiteral("3"), QStringLiteral("拒绝成功")};
    }
    if (button != 2)
        return {};
    if (status == 5)
        return {Action::Ship, {}, {}};
    if (mode == u"1")
        return cancel;
    if (status == 6 || ns::isEqualToString(r.return_mode_name, QStringLiteral("退款")))
        return {Action::Change, QStringLiteral("9"), QStringLiteral("收货成功")};
    return {Action::Change, QStringLiteral("5"), QStringLiteral("已同意退货")};
}

QVariantList detailRows(const ReturnProduct& r) {
    const std::pair<const char*, const QJsonValue*> rows[] = {
        {"订单号", &r.order_sn},
        {"退款状态", &r.return_status_name},
        {"退款类型", &r.return_mode_name},
        {"退款金额", &r.return_money},
        {"退回运费", &r.express_fee},
        {"退回原因", &r.reason_msg},
        {"操作人", &r.operate_name},
        {"订单收货人", &r.consignee},
        {"收货人电话", &r.mobile},
        {"退回快递名称", &r.logistics_company_name},
        {"退回快递单号", &r.delivery_sn},
        {"创建时间", &r.create_date},
        {"最后操作时间", &r.update_date},
    };
    QVariantList out;
    for (const auto& [title, value] : rows)
        out.append(QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                               {QStringLiteral("neirong"), ns::labelText(*value)}});
    return out;
}

} // namespace ReturnActions
