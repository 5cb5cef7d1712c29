// The share sheet half of the sharing library stand-in: content per target, the sheet, and
// sending: copy to the clipboard, mail and text message through the system opener, the chat
// targets to their (stand-in) apps.
#include "platform/sdk/ShareService.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/ModalOverlay.h"
#include "platform/uikit/ShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace {
// An empty type used only as the payload of inherit(); isInherit recognises a unit field by this
// meta type, never by a value.
struct InheritMarker {};

// Which common value an inherited unit field takes.
QVariant commonValue(const ShareContent& c, const QString& field) {
    // Several unit field names share one common value: "comment" takes content, "subject" takes
    // title, "attachments" takes image and "summary" takes description. Any other name gives an
    // invalid QVariant.
    if (field == u"content" || field == u"comment")
        return c.content;
    if (field == u"title" || field == u"subject")
        return c.title;
    if (field == u"url")
        return c.url;
    if (field == u"image" || field == u"attachments")
        return c.image;
    if (field == u"description" || field == u"summary")
        return c.description;
    if (field == u"type")
        return c.mediaType;
    return {};
}

// Used when a target has no unit. It holds only these six keys, so a mail share without a unit has
// no "subject" key and gets an empty subject.
QVariantMap commonFields(const ShareContent& c) {
    return {{"content", c.content}, {"title", c.title}, {"url", c.url}, {"image", c.image},
            {"description", c.description}, {"type", c.mediaType}};
}
} // namespace
// Needed so QVariant::fromValue can carry the marker and metaType can identify it.
Q_DECLARE_METATYPE(InheritMarker)

QVariant ShareContent::inherit() { return QVariant::fromValue(InheritMarker{}); }

bool ShareContent::isInherit(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<InheritMarker>();
}

// A target with a unit gets exactly that unit's keys. A value equal to the marker is replaced by
// the common value for its key, and any other value is kept. Example: the unit {"comment":
// inherit(), "body": "x"} gives comment = content and body = "x".
QVariantMap ShareContent::fieldsFor(int type) const {
    auto it = units.find(type);
    if (it == units.end())
        return commonFields(*this);
    QVariantMap out;
    for (auto f = it->cbegin(); f != it->cend(); ++f)
        out.insert(f.key(), isInherit(f.value()) ? commonValue(*this, f.key()) : f.value());
    return out;
}

// Labels for the sheet and for the failure message; an unknown type falls back to its number, so
// 42 gives "42".
QString ShareService::targetName(int type) {
    switch (type) {
    case ShareTypeWeixiSession: return QStringLiteral("微信好友");
    case ShareTypeWeixiTimeline: return QStringLiteral("微信朋友圈");
    case ShareTypeWeixiFav: return QStringLiteral("微信收藏");
    case ShareTypeQQ: return QStringLiteral("QQ");
    case ShareTypeQQSpace: return QStringLiteral("QQ空间");
    case ShareTypeSMS: return QStringLiteral("短信");
    case ShareTypeCopy: return QStringLiteral("复制");
    case ShareTypeMail: return QStringLiteral("邮件");
    case ShareTypeSinaWeibo: return QStringLiteral("新浪微博");
    default: return QString::number(type);
    }
}

void ShareService::showShareActionSheet(QWidget* container, const QList<int>& shareList,
                                        const ShareContent& content, bool statusBarTips,
                                        const ShareAuthOptions& authOptions, ShareResult result) {
    // statusBarTips is ignored. The close that follows removes any sheet already shown without
    // calling its result; the assignments below then replace that result.
    Q_UNUSED(statusBarTips)
    closeShareSheet();
    m_shareList = shareList;
    m_shareContent = content;
    m_authOptions = authOptions;
    m_shareResult = std::move(result);
    // The sheet is marked open before the host check, so without a host isShareSheetShown is true
    // and cancel or choose still work without widgets.
    m_sheetOpen = true;
    // The host is the container's top-level window, or else the overlay's default host.
    QWidget* host = container ? container->window() : ModalOverlay::defaultHost();
    if (!host)
        return; // nothing to draw on (tests without a window): the sheet still answers
    auto* sheet = new ShareSheet(shareList, &ShareService::targetName);
    auto* overlay = new ModalOverlay(host, sheet, ModalOverlay::Placement::Bottom);
    // Each route ends in cancelShareSheet or chooseShareTarget, and both do nothing once
    // m_sheetOpen is false, so a second click after closing has no effect. The sheet is the
    // context object, so the connections end when it is deleted.
    QObject::connect(overlay, &ModalOverlay::outsideClicked, sheet, [this] { cancelShareSheet(); });
    QObject::connect(sheet, &ShareSheet::cancelled, sheet, [this] { cancelShareSheet(); });
    QObject::connect(sheet, &ShareSheet::targetChosen, sheet,
                     [this](int type) { chooseShareTarget(type); });
    m_sheet = sheet;
}

bool ShareService::isShareSheetShown() const { return m_sheetOpen; }

void ShareService::closeShareSheet() {
    m_sheetOpen = false;
    if (m_sheet) {
        // closeShareSheet runs inside the sheet's own signals, so deletion is deferred. Deleting
        // the parent overlay also deletes the sheet, its child widget.
        QWidget* overlay = m_sheet->parentWidget();
        m_sheet->hide();
        if (overlay) {
            overlay->hide();
            overlay->deleteLater();
        } else {
            m_sheet->deleteLater();
        }
    }
    m_sheet = nullptr;
}

// Reports a cancel only while a sheet is open, so a repeated cancel, or a cancel after a choice,
// reports nothing.
void ShareService::cancelShareSheet() {
    if (!m_sheetOpen)
        return;
    closeShareSheet();
    // The result is copied before the call, so a callback that opens a new sheet and reassigns
    // m_shareResult does not destroy the function that is running.
    ShareResult result = m_shareResult;
    if (result)
        result(0, ShareResponseStateCancel, QString());
}

void ShareService::chooseShareTarget(int type) {
    // The type must be one of the listed targets.
    if (!m_sheetOpen || !m_shareList.contains(type))
        return;
    closeShareSheet();
    ShareResult result = m_shareResult;
    // Fields are taken before any callback runs, because a callback may open a new sheet and
    // replace m_shareContent.
    const QVariantMap fields = m_shareContent.fieldsFor(type);
    if (result)
        result(type, ShareResponseStateBegan, QString());

    bool ok = true;
    QString error;
    switch (type) {
    case ShareTypeCopy:
        // Copying always counts as a success; it uses the "content" field.
        QGuiApplication::clipboard()->setText(fields.value("content").toString());
        break;
    case ShareTypeSMS: {
        // The content becomes the "body" query item; ok is whatever the system opener reports.
        QUrl url(QStringLiteral("sms:"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("body"),
                       QString::fromLatin1(QUrl::toPercentEncoding(fields.value("content").toString())));
        url.setQuery(q);
        ok = Application::sharedApplication().openURLInSystem(url);
        break;
    }
    case ShareTypeMail: {
        // The subject comes from the "subject" key, which only a unit supplies.
        QUrl url(QStringLiteral("mailto:"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("subject"),
                       QString::fromLatin1(QUrl::toPercentEncoding(fields.value("subject").toString())));
        q.addQueryItem(QStringLiteral("body"),
                       QString::fromLatin1(QUrl::toPercentEncoding(fields.value("content").toString())));
        url.setQuery(q);
        ok = Application::sharedApplication().openURLInSystem(url);
        break;
    }
    default:
        // The chat apps are stand-ins: what would go to them is recorded and accepted.
        break;
    }
    // Only successful sends are appended to sentShares, with the exact fields that were used; a
    // failure message names the target's label.
    if (ok) {
        sentShares.append({type, fields});
    } else {
        error = QStringLiteral("无法打开%1").arg(targetName(type));
    }
    if (result)
        result(type, ok ? ShareResponseStateSuccess : ShareResponseStateFail, error);
}
