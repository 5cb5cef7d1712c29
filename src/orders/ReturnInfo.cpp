#include "orders/ReturnInfo.h"

#include "core/Attachments.h"
#include "core/ModelList.h"

QList<ReturnInfo> ReturnInfo::setDataSource(const QJsonObject& reply) {
    return ModelList::parse<ReturnInfo>(reply.value(QStringLiteral("data")), [](const QJsonObject& o) {
        const auto v = [&o](const char* key) { return o.value(QLatin1String(key)); };
        ReturnInfo r;
        r.exchange_id = v("exchange_id");
        r.channels_user_id = v("channels_user_id");
        r.order_id = v("order_id");
        r.consignee = v("consignee");
        r.telephone = v("telephone");
        r.order_sn = v("order_sn");
        r.message = v("message");
        r.express_num = v("express_num");
        r.create_time = v("create_time");
        r.return_status = v("return_status");
        r.finish_time = v("finish_time");
        r.product_name = v("product_name");
        r.appearance = v("appearance");
        r.packaging = v("packaging");
        r.problem_type = v("problem_type");
        r.exchange_reason_id = v("exchange_reason_id");
        for (const QJsonValue& path : v("problem_pic").toArray()) {
            const QString address = Attachments::url(path.toString());
            if (!address.isEmpty())
                r.problem_pic.append(address);
        }
        r.num = v("num");
        r.handle_msg = v("handle_msg");
        return r;
    });
}
