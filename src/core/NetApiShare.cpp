// Sharing a text, picture, title and link through the sharing library's sheet.
#include "core/NetApi.h"

#include "core/AppHud.h"
#include "platform/foundation/AppConfig.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/WXApi.h"

namespace {
// The QQ space unit names the site and its address (a configuration value).
constexpr const char* kSiteName = "Merivo";
constexpr const char* kSiteUrlKey = "site_url";
} // namespace

// The WeChat app id is registered again on every call, before the content is built. Each platform
// gets its own unit, and the sheet offers only the targets found to be available.
void NetApi::shareNSString(const QString& text, const QString& image, const QString& title,
                           const QString& url) {
    WXApi::registerApp(AppConfig::instance().string(QLatin1String(AppConfig::kWeChatAppId)));

    // Marks a unit field that takes its value from the shared content's field of the same name.
    const QVariant inherit = ShareContent::inherit();
    ShareContent content;
    content.content = text;
    content.defaultContent = QString();
    content.image = image;
    content.title = title;
    content.url = url;
    // Text and link are joined with no separator here and for Weibo, but with "--" for copy and
    // SMS; "Hi" and link L give "Hi--L".
    content.description = text + url;
    content.mediaType = 2;
    const QString textAndLink = text + QStringLiteral("--") + url;

    content.addUnit(ShareTypeSinaWeibo, {{"content", text + url}, {"image", inherit}});
    content.addUnit(ShareTypeQQSpace,
                    {{"title", text}, {"url", inherit}, {"site", QString::fromLatin1(kSiteName)},
                     {"fromUrl", AppConfig::instance().string(QLatin1String(kSiteUrlKey))},
                     {"comment", inherit}, {"summary", inherit}, {"image", inherit},
                     {"type", 4}, {"playUrl", QVariant()}, {"nswb", 0}});
    // One map is reused for the WeChat chat, moments and favourites units.
    const QVariantMap weixin = {{"type", inherit}, {"content", inherit}, {"title", inherit},
                                {"url", inherit}, {"image", inherit}};
    content.addUnit(ShareTypeWeixiSession, weixin);
    content.addUnit(ShareTypeWeixiTimeline, weixin);
    content.addUnit(ShareTypeWeixiFav, weixin);
    content.addUnit(ShareTypeQQ, {{"type", inherit}, {"content", inherit}, {"title", text},
                                  {"url", inherit}, {"image", inherit}});
    content.addUnit(ShareTypeMail, {{"subject", inherit}, {"content", inherit},
                                    {"attachments", inherit}, {"html", true}});
    content.addUnit(ShareTypeCopy, {{"content", textAndLink}});
    content.addUnit(ShareTypeSMS, {{"content", textAndLink}});

    ShareAuthOptions auth;
    auth.autoAuth = true;
    auth.allowCallback = true;
    auth.authViewStyle = 1;

    // The three WeChat targets are added only when WeChat is installed, and the two QQ targets
    // only when "qq" is installed. SMS, copy and mail are always added.
    QList<int> targets;
    if (WXApi::isWXAppInstalled())
        targets << ShareTypeWeixiSession << ShareTypeWeixiTimeline << ShareTypeWeixiFav;
    if (sdk::isAppInstalled(QStringLiteral("qq")))
        targets << ShareTypeQQ << ShareTypeQQSpace;
    targets << ShareTypeSMS << ShareTypeCopy << ShareTypeMail;

    // Only success and failure reach the HUD; every other state, such as a cancel, shows nothing.
    ShareService::shared().showShareActionSheet(
        nullptr, targets, content, false, auth, [](int, int state, const QString& error) {
            if (state == ShareResponseStateSuccess)
                AppHud::showSuccess(QStringLiteral("分享成功"));
            else if (state == ShareResponseStateFail)
                AppHud::showError(error);
        });
}
