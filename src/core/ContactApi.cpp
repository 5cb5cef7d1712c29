/*
 * Keeps the process-wide partner cache and turns server replies into model lists. Loading prefers
 * the binary ContactArchive form and falls back to the keyed archive of earlier versions, which
 * decodeGroup rebuilds with partner records shared through indices. An unreadable file is deleted
 * and an empty group used, so `group` is never null after loading. Saving writes the binary form
 * only while there are partners. jsonChangeContactGroup repoints `group` to a freshly sectioned
 * group, while the supplier and customer converters keep no state and share convertList.
 */
#include "core/ContactApi.h"

#include "core/ContactArchive.h"
#include "core/ModelList.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>

#include <climits>

namespace {

// An empty string counts as present; only a missing field or JSON null does not.
bool present(const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); }

// Walks "list" of an object, skipping entries that are not objects.
template <typename T, typename Make>
QList<T> convertList(const QJsonValue& data, Make make) {
    QList<T> out;
    const QJsonValue list = ModelList::member(data, QStringLiteral("list"));
    // A reply without an array under "list" gives an empty list rather than an error.
    if (!list.isArray())
        return out;
    const QJsonArray entries = list.toArray();
    out.reserve(entries.size());
    for (const QJsonValue& entry : entries) {
        if (entry.isObject())
            make(entry.toObject(), out);
    }
    return out;
}

// --- the keyed archive of earlier versions (read once after an upgrade) -------------------
// Fields: "idd", "name", "partners" (one record per distinct partner), "contacts" (indices
// into the partners) and, once made, "sectionsArray" (a list of index lists), so a partner
// shared by the list and its section stays one record after loading.

const QString kContactArchiveKind = QStringLiteral("contact");
constexpr int kContactArchiveVersion = 1;

// Only whole numbers in int range convert: 2.5, 3e10 or a string give nullopt, and NaN fails the
// range test.
std::optional<int> integer(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= INT_MIN && d <= INT_MAX) || d != double(int(d)))
        return std::nullopt;
    return int(d);
}

// A missing text is a null QString; anything but text is not ours.
std::optional<QString> optionalText(const QJsonValue& v) {
    if (v.isUndefined())
        return QString();
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    // A present string never comes back null, so a null result means only that the field was
    // missing.
    return s.isNull() ? QStringLiteral("") : s;
}

// Each index maps to a shared partner record, so one index in two lists yields one pointer. A
// non-integer or out-of-range index, such as 5 with five partners, rejects the whole list.
std::optional<QList<ContactHolderPtr>> members(const QJsonValue& v,
                                               const QList<ContactHolderPtr>& partners) {
    if (!v.isArray())
        return std::nullopt;
    QList<ContactHolderPtr> out;
    for (const QJsonValue& item : v.toArray()) {
        const auto i = integer(item);
        if (!i || *i < 0 || *i >= partners.size())
            return std::nullopt;
        out.append(partners.at(*i));
    }
    return out;
}

// nullptr when the fields do not make a group.
std::shared_ptr<ContactGroup> decodeGroup(const QJsonObject& fields) {
    const auto idd = integer(fields.value(QLatin1String("idd")));
    const auto name = optionalText(fields.value(QLatin1String("name")));
    const QJsonValue records = fields.value(QLatin1String("partners"));
    // The id, a text or missing name, and the partner records are all required; any failure
    // discards the whole archive.
    if (!idd || !name || !records.isArray())
        return nullptr;
    auto group = std::make_shared<ContactGroup>();
    group->idd = *idd;
    group->name = *name;

    QList<ContactHolderPtr> partners;
    for (const QJsonValue& value : records.toArray()) {
        if (!value.isObject())
            return nullptr;
        const QJsonObject r = value.toObject();
        auto c = std::make_shared<ContactHolder>();
        c->idd = r.value(QLatin1String("idd"));
        c->name = r.value(QLatin1String("name"));
        c->mobile = r.value(QLatin1String("mobile"));
        c->headimg = r.value(QLatin1String("photo"));
        const QJsonValue isRead = r.value(QLatin1String("isRead"));
        const auto gongxian = optionalText(r.value(QLatin1String("gongxian")));
        const auto num = optionalText(r.value(QLatin1String("num")));
        const auto index = integer(r.value(QLatin1String("index")));
        // A record lacking isRead or index, or holding non-text gongxian or num, rejects the group
        // instead of being skipped; a missing gongxian or num is allowed.
        if (!isRead.isBool() || !gongxian || !num || !index)
            return nullptr;
        c->isRead = isRead.toBool();
        c->gongxian = *gongxian;
        c->num = *num;
        c->index = *index;
        partners.append(c);
    }
    const auto contacts = members(fields.value(QLatin1String("contacts")), partners);
    if (!contacts)
        return nullptr;
    group->contacts = *contacts;
    const QJsonValue sections = fields.value(QLatin1String("sectionsArray"));
    // Sections are optional, but when present they must match the section titles one for one, or
    // the whole group is rejected.
    if (!sections.isUndefined()) {
        if (!sections.isArray() ||
            sections.toArray().size() != ContactGroup::sectionTitles().size())
            return nullptr;
        for (const QJsonValue& section : sections.toArray()) {
            const auto list = members(section, partners);
            if (!list)
                return nullptr;
            group->sectionsArray.append(*list);
        }
    }
    return group;
}

} // namespace

// The single instance is built on first call, and its constructor loads the archive then.
ContactApi& ContactApi::shareInstance() {
    static ContactApi api;
    return api;
}

QString ContactApi::archivePath() { return Paths::filePath(QStringLiteral("contact.dat")); }

ContactApi::ContactApi() { conloadArchiver(); }

void ContactApi::conloadArchiver() {
    const QString file = archivePath();
    // Cleared first so that a failed decode below leaves it null, which drives the removal of the
    // file.
    group.reset();
    if (QFileInfo::exists(file)) {
        bool ok = false;
        const QByteArray bytes = AtomicFile::read(file, &ok);
        // The magic decides the form; a file read successfully but without it is tried as the
        // older keyed archive.
        if (ok && ContactArchive::isBinary(bytes)) {
            group = ContactArchive::decode(bytes);
        } else if (ok) {
            // A cache saved by an earlier version; the next save writes the current form.
            const QJsonObject fields =
                KeyedArchive::unarchiveObjectWithFile(file, kContactArchiveKind, kContactArchiveVersion);
            // An empty object means the keyed archive could not be read, so no group is decoded.
            if (!fields.isEmpty())
                group = decodeGroup(fields);
        }
        // Readable as a file but not as a partner list: drop it, an empty cache has no file.
        if (!group && QFileInfo::exists(file))
            QFile::remove(file);
    }
    // Every path ends with a non-null group, possibly empty.
    if (!group)
        group = std::make_shared<ContactGroup>();
}

bool ContactApi::consaveArchiver() {
    const QString file = archivePath();
    // The result is whether the atomic write succeeded.
    if (group && !group->contacts.isEmpty())
        return AtomicFile::write(file, ContactArchive::encode(*group));
    if (group)
        group->contacts.clear();
    else
        group = std::make_shared<ContactGroup>();
    // A missing file already means an empty cache, so nothing to remove counts as success.
    if (!QFileInfo::exists(file))
        return true;
    return QFile::remove(file);
}

std::shared_ptr<ContactGroup> ContactApi::jsonChangeContactGroup(const QJsonValue& reply) {
    // A new group rather than an edit in place: screens still holding the previous group keep its
    // partners unchanged.
    auto fresh = std::make_shared<ContactGroup>();
    fresh->contacts = convertList<ContactHolderPtr>(
        ModelList::member(reply, QStringLiteral("data")),
        [](const QJsonObject& o, QList<ContactHolderPtr>& out) {
            auto c = std::make_shared<ContactHolder>();
            c->name = o.value(QLatin1String("real_name"));
            c->mobile = o.value(QLatin1String("partner_mobile"));
            c->gongxian = ns::text(o.value(QLatin1String("partner_rebate")));
            c->idd = o.value(QLatin1String("partner_id"));
            c->num = ns::text(o.value(QLatin1String("partner_num")));
            const QJsonValue logo = o.value(QLatin1String("partner_logo"));
            // A null logo becomes an empty string, but a missing one stays undefined.
            c->headimg = logo.isNull() ? QJsonValue(QStringLiteral("")) : logo;
            // A partner needs both a name and a mobile present, though either may be an empty
            // string.
            if (present(c->name) && present(c->mobile))
                out.append(c);
        });
    // The fresh group has no sections yet, as generateSectionsArray expects.
    fresh->generateSectionsArray();
    group = fresh;
    return fresh;
}

QList<gonyingModle> ContactApi::getGongYingData(const QJsonValue& data) {
    // Fields are copied as they are; a missing field stays undefined and no object entry is
    // dropped.
    return convertList<gonyingModle>(data, [](const QJsonObject& o, QList<gonyingModle>& out) {
        gonyingModle m;
        m.logo = o.value(QLatin1String("supplier_logo"));
        m.title = o.value(QLatin1String("supplier_name"));
        m.tuijianName = o.value(QLatin1String("referee_name"));
        m.miaoshu = o.value(QLatin1String("supplier_desc"));
        m.idd = o.value(QLatin1String("supplier_id"));
        m.tuijianId = o.value(QLatin1String("referee_id"));
        out.append(m);
    });
}

QList<KehuHolder> ContactApi::getKeHuData(const QJsonValue& data) {
    return convertList<KehuHolder>(data, [](const QJsonObject& o, QList<KehuHolder>& out) {
        KehuHolder k;
        k.idd = o.value(QLatin1String("id"));
        k.name = o.value(QLatin1String("consignee"));
        k.mobile = o.value(QLatin1String("mobile"));
        k.trade_num = o.value(QLatin1String("trade_num"));
        k.sheng = o.value(QLatin1String("province"));
        k.shi = o.value(QLatin1String("city"));
        k.qu = o.value(QLatin1String("district"));
        k.xiqngxi = o.value(QLatin1String("detail_address"));
        out.append(k);
    });
}

int ContactApi::generateGroupId() {
    // At 13:45:30 this gives 49530 seconds, hence an id from 495300 to 495309; the largest
    // possible value, 863999, fits an int.
    const int seconds = Clock::instance().now().time().msecsSinceStartOfDay() / 1000;
    return seconds * 10 + int(QRandomGenerator::global()->bounded(10));
}

void ContactApi::clearForSignOut() {
    // Emptied in place, so screens sharing this group see it empty; consaveArchiver then finds no
    // partners and deletes the file.
    if (group) {
        group->contacts.clear();
        group->sectionsArray.clear();
    }
    consaveArchiver();
}
