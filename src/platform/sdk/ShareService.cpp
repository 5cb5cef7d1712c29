/*
 * Records the sharing library's calls for tests and decides which reopening URLs it claims.
 * reset() clears every record and closes an open share sheet first.
 */
#include "platform/sdk/ShareService.h"

ShareService& ShareService::shared() {
    static ShareService service;
    return service;
}

void ShareService::registerApp(const QString& key) {
    appKey = key;
    ++registerCount;
}

void ShareService::connectPlatform(const QString& platform, const QVariantMap& settings) {
    connectedPlatforms.append({platform, settings});
}

void ShareService::setDataExchangeEnabled(bool on) { dataExchangeEnabled = on; }

void ShareService::useAppTrusteeship(bool on) { trusteeship = on; }

// A fixed urlAnswer wins. Otherwise the lower-cased scheme must be "sb" plus the lower-cased key
// (key ABC gives sbabc) or start with tencent, qq or wb; an empty key never matches the sb form.
bool ShareService::answerFor(const QUrl& url) const {
    if (urlAnswer)
        return *urlAnswer;
    const QString scheme = url.scheme().toLower();
    return (!appKey.isEmpty() && scheme == QStringLiteral("sb") + appKey.toLower())
           || scheme.startsWith(u"tencent") || scheme.startsWith(u"qq")
           || scheme.startsWith(u"wb");
}

bool ShareService::handleOpenURL(const QUrl& url, const QString& sourceApplication,
                                 const QVariant& annotation, WXApiDelegate* wxDelegate) {
    Q_UNUSED(annotation);
    Q_UNUSED(wxDelegate);
    openedUrls.append({url, sourceApplication, false});
    return answerFor(url);
}

bool ShareService::handleOpenURL(const QUrl& url, WXApiDelegate* wxDelegate) {
    Q_UNUSED(wxDelegate);
    // Marked as coming through the older entry, which has no source application.
    openedUrls.append({url, QString(), true});
    return answerFor(url);
}

void ShareService::reset() {
    appKey.clear();
    registerCount = 0;
    dataExchangeEnabled = false;
    trusteeship = false;
    connectedPlatforms.clear();
    openedUrls.clear();
    urlAnswer.reset();
    // Closed before the sheet's list, content and callback are cleared.
    closeShareSheet();
    sentShares.clear();
    m_shareList.clear();
    m_shareContent = {};
    m_shareResult = nullptr;
}
