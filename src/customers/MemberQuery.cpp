/*
 * Builds each member query by setting the action under "c" and, unless withAgent is false, the
 * signed-in user's id, then sends the map through the shared NetApi.
 */
#include "customers/MemberQuery.h"

#include "platform/foundation/NSText.h"

namespace MemberQuery {

QString userSid() {
    return ns::labelText(NetApi::defaultNetApi().getUserSid());
}

void send(const QString& action, QVariantMap params, NetApi::Complete complete, bool withAgent) {
    params.insert(QStringLiteral("c"), action);
    if (withAgent)
        params.insert(QStringLiteral("agent_member_id"), userSid());
    NetApi::defaultNetApi().getData(params, std::move(complete));
}

} // namespace MemberQuery
