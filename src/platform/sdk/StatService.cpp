/*
 * One shared instance records the latest start's app id and counts every start.
 */
#include "platform/sdk/StatService.h"

StatService& StatService::defaultStatService() {
    static StatService service;
    return service;
}

void StatService::startWithAppId(const QString& appId) {
    m_appId = appId;
    ++m_starts;
}
