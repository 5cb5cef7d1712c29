#include "core/ContactArchive.h"

#include <QDataStream>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

namespace ContactArchive {

namespace {

const QByteArray kMagic = QByteArrayLiteral("MVPC");
constexpr quint32 kVersion = 2;

// A JSON value kept as it came: missing, null, text, number, boolean, or other JSON.
enum Tag : quint8 { Undefined, Null, Text, Number, Boolean, Json };

void writeValue(QDataStream& out, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Undefined: out << quint8(Undefined); break;
    case QJsonValue::Null: out << quint8(Null); break;
    case QJsonValue::String: out << quint8(Text) << v.toString(); break;
    case QJsonValue::Double: out << quint8(Number) << v.toDouble(); break;
    case QJsonValue::Bool: out << quint8(Boolean) << v.toBool(); break;
    default: {
        const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
        out << quint8(Json) << doc.toJson(QJsonDocument::Compact);
    }
    }
}

bool readValue(QDataStream& in, QJsonValue* v) {
    quint8 tag = 0;
    in >> tag;
    switch (tag) {
    case Undefined: *v = QJsonValue(QJsonValue::Undefined); return true;
    case Null: *v = QJsonValue(QJsonValue::Null); return true;
    case Text: { QString s; in >> s; *v = s.isNull() ? QStringLiteral("") : s; return true; }
    case Number: { double d = 0; in >> d; *v = d; return true; }
    case Boolean: { bool b = false; in >> b; *v = b; return true; }
    case Json: {
        QByteArray text;
        in >> text;
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (doc.isArray())
            *v = doc.array();
        else if (doc.isObject())
            *v = doc.object();
        else
            return false;
        return true;
    }
    default: return false;
    }
}

void writeIndexes(QDataStream& out, const QList<ContactHolderPtr>& list,
                  const QHash<const ContactHolder*, quint32>& ids) {
    out << quint32(list.size());
    for (const ContactHolderPtr& c : list)
        out << ids.value(c.get());
}

bool readIndexes(QDataStream& in, const QList<ContactHolderPtr>& partners, QList<ContactHolderPtr>* out) {
    quint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok || n > quint32(partners.size()))
        return false;
    out->reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        quint32 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok || id >= quint32(partners.size()))
            return false;
        out->append(partners.at(int(id)));
    }
    return true;
}

} // namespace

bool isBinary(const QByteArray& bytes) { return bytes.startsWith(kMagic); }

QByteArray encode(const ContactGroup& g) {
    // Every distinct record once, in list order first.
    QList<ContactHolderPtr> records;
    QHash<const ContactHolder*, quint32> ids;
    const auto collect = [&](const QList<ContactHolderPtr>& list) {
        for (const ContactHolderPtr& c : list) {
            if (c && !ids.contains(c.get())) {
                ids.insert(c.get(), quint32(records.size()));
                records.append(c);
            }
        }
    };
    const auto present = [](const QList<ContactHolderPtr>& list) {
        QList<ContactHolderPtr> out;
        for (const ContactHolderPtr& c : list)
            if (c)
                out.append(c);
        return out;
    };
    const QList<ContactHolderPtr> contacts = present(g.contacts);
    collect(contacts);
    QList<QList<ContactHolderPtr>> sections;
    for (const auto& s : g.sectionsArray) {
        sections.append(present(s));
        collect(sections.last());
    }

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(kMagic.constData(), int(kMagic.size()));
    out << kVersion << qint32(g.idd) << g.name << quint32(records.size());
    for (const ContactHolderPtr& c : records) {
        writeValue(out, c->idd);
        writeValue(out, c->name);
        writeValue(out, c->mobile);
        writeValue(out, c->headimg);
        out << c->isRead << c->gongxian << c->num << qint32(c->index);
    }
    writeIndexes(out, contacts, ids);
    out << quint32(sections.size());
    for (const auto& s : sections)
        writeIndexes(out, s, ids);
    return bytes;
}

std::shared_ptr<ContactGroup> decode(const QByteArray& bytes) {
    if (!isBinary(bytes))
        return nullptr;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in.skipRawData(int(kMagic.size()));
    quint32 version = 0, count = 0;
    qint32 idd = 0;
    QString name;
    in >> version;
    if (version != kVersion)
        return nullptr;
    in >> idd >> name >> count;
    // Each record takes at least a dozen bytes: a larger count is damage, not a list.
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size()) / 12)
        return nullptr;
    auto group = std::make_shared<ContactGroup>();
    group->idd = idd;
    group->name = name;
    QList<ContactHolderPtr> records;
    records.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        auto c = std::make_shared<ContactHolder>();
        qint32 index = 0;
        if (!readValue(in, &c->idd) || !readValue(in, &c->name) || !readValue(in, &c->mobile) ||
            !readValue(in, &c->headimg))
            return nullptr;
        in >> c->isRead >> c->gongxian >> c->num >> index;
        if (in.status() != QDataStream::Ok)
            return nullptr;
        c->index = index;
        records.append(std::move(c));
    }
    if (!readIndexes(in, records, &group->contacts))
        return nullptr;
    quint32 sections = 0;
    in >> sections;
    if (in.status() != QDataStream::Ok ||
        (sections != 0 && sections != quint32(ContactGroup::sectionTitles().size())))
        return nullptr;
    for (quint32 s = 0; s < sections; ++s) {
        QList<ContactHolderPtr> list;
        if (!readIndexes(in, records, &list))
            return nullptr;
        group->sectionsArray.append(std::move(list));
    }
    if (!in.atEnd())
        return nullptr;
    return group;
}

} // namespace ContactArchive
