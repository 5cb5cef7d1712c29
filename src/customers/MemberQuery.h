#pragma once
// The member and group actions: cached queries with the action in "c" and the signed-in
// seller in "agent_member_id", answered in the error envelope.
#include "core/NetApi.h"

#include <QString>
#include <QVariantMap>

namespace MemberQuery {

// The signed-in user's id ("user_sid") as text; "" when signed out.
QString userSid();

// Sends {"c": action, "agent_member_id": user id, ...params}; withAgent false leaves the
// seller out.
void send(const QString& action, QVariantMap params, NetApi::Complete complete, bool withAgent = true);

} // namespace MemberQuery
