#include "core/ContactArchive.h"

#include <QCborValue>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

namespace ContactArchive {

namespace {

const QByteArray kMagic = QByteArrayLiteral("MVPC");
// 3: the partners' JSON values as one JSON array (they load as one block, not one allocation
// per value). Other versions read as no cache; the partners are fetched again.
constexpr quint32 kVersion = 3;
constexpr quint32 kNullText = 0xffffffffu;
// The four JSON values of a record, in this order, in the values array.
constexpr int kValuesPerRecord = 4;
// Record flags: a value that was missing (stored as null in the array), and isRead.
constexpr quint8 kMissing[kValuesPerRecord] = {0x01, 0x02, 0x04, 0x08};
constexpr quint8 kIsRead = 0x10;
// Flags, two null texts and the rank: no record takes fewer bytes.
constexpr qsizetype kMinRecordBytes = 1 + 4 + 4 + 4;

// Big-endian numbers and texts as QDataStream writes them.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void u8(quint8 v) { m_out.append(char(v)); }
    void u32(quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        m_out.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void text(const QString& s) {
        if (s.isNull())
            return u32(kNullText);
        u32(quint32(s.size() * 2));
        const qsizetype at = m_out.size();
        m_out.resize(at + s.size() * 2);
        qToBigEndian<quint16>(s.utf16(), s.size(), m_out.data() + at);
    }

private:
    QByteArray& m_out;
};

// Reads what Writer wrote; any read past the end or of a malformed text fails for good.
class Reader {
public:
    explicit Reader(const QByteArray& in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    qsizetype left() const { return m_end - m_p; }

    bool raw(qsizetype n, const char** at) {
        if (!m_ok || n > left()) {
            m_ok = false;
            return false;
        }
        *at = m_p;
        m_p += n;
        return true;
    }
    quint8 u8() {
        const char* p = nullptr;
        return raw(1, &p) ? quint8(*p) : 0;
    }
    quint32 u32() {
        const char* p = nullptr;
        return raw(4, &p) ? qFromBigEndian<quint32>(p) : 0;
    }
    qint32 i32() { return qint32(u32()); }
    QString text() {
        const quint32 n = u32();
        if (!m_ok || n == kNullText)
            return QString();
        const char* p = nullptr;
        if (n % 2) {
            m_ok = false;
            return QString();
        }
        if (!raw(qsizetype(n), &p))
            return QString();
        QString s(qsizetype(n / 2), Qt::Uninitialized);
        qFromBigEndian<quint16>(p, n / 2, s.data());
        return s;
    }
    QByteArray bytes() {
        const quint32 n = u32();
        const char* p = nullptr;
        return raw(qsizetype(n), &p) ? QByteArray::fromRawData(p, qsizetype(n)) : QByteArray();
    }

private:
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

// --- the values array, written by hand: Qt's writer wants a document built first, which
// costs more than the rest of the archive together. Reads back as toJson(Compact) would.

char* hex4(char* p, char16_t u) {
    static const char digits[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = digits[(u >> shift) & 0xf];
    return p;
}

void appendJsonString(QByteArray& out, QStringView s) {
    // Room for the worst case (every unit escaped), trimmed to what was written.
    const qsizetype at = out.size();
    out.resize(at + 2 + s.size() * 6);
    char* const begin = out.data();
    char* p = begin + at;
    *p++ = '"';
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            const char* escape = nullptr;
            switch (u) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            }
            if (escape) {
                *p++ = escape[0];
                *p++ = escape[1];
            } else if (u < 0x20) {
                p = hex4(p, u);
            } else {
                *p++ = char(u);
            }
        } else if (u < 0x800) {
            *p++ = char(0xc0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            const char32_t c = QChar::surrogateToUcs4(u, s[++i].unicode());
            *p++ = char(0xf0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3f));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair has no UTF-8 form; the escape reads back as the same unit.
            p = hex4(p, u);
        } else {
            *p++ = char(0xe0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        }
    }
    *p++ = '"';
    out.resize(p - begin);
}

void appendJson(QByteArray& out, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: appendJsonString(out, v.toString()); break;
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(v);
        if (number.isInteger())
            out.append(QByteArray::number(number.toInteger()));
        else if (qIsFinite(number.toDouble()))
            out.append(QByteArray::number(number.toDouble(), 'g', QLocale::FloatingPointShortest));
        else
            out.append("null");
        break;
    }
    case QJsonValue::Bool: out.append(v.toBool() ? "true" : "false"); break;
    case QJsonValue::Array: out.append(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)); break;
    case QJsonValue::Object: out.append(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)); break;
    case QJsonValue::Null:
    case QJsonValue::Undefined: out.append("null"); break;
    }
}

QJsonValue ContactHolder::*const kValues[kValuesPerRecord] = {&ContactHolder::idd, &ContactHolder::name,
                                                             &ContactHolder::mobile, &ContactHolder::headimg};

// The present (non-null) members of a list, as indexes of their records.
void writeIndexes(Writer& out, const QList<ContactHolderPtr>& list,
                  const QHash<const ContactHolder*, quint32>& ids) {
    const auto present = std::count_if(list.begin(), list.end(), [](const ContactHolderPtr& c) { return bool(c); });
    out.u32(quint32(present));
    for (const ContactHolderPtr& c : list)
        if (c)
            out.u32(ids.value(c.get()));
}

bool readIndexes(Reader& in, const QList<ContactHolderPtr>& records, QList<ContactHolderPtr>* out) {
    const quint32 n = in.u32();
    // A list may name one record more than once (a cache of the earlier form can), so only
    // the bytes left bound the count.
    if (!in.ok() || qsizetype(n) * 4 > in.left())
        return false;
    out->reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const quint32 id = in.u32();
        if (id >= quint32(records.size()))
            return false;
        out->append(records.at(int(id)));
    }
    return in.ok();
}

} // namespace

bool isBinary(const QByteArray& bytes) { return bytes.startsWith(kMagic); }

QByteArray encode(const ContactGroup& g) {
    // Every distinct record once, in list order first.
    QList<const ContactHolder*> records;
    QHash<const ContactHolder*, quint32> ids;
    ids.reserve(g.contacts.size());
    records.reserve(g.contacts.size());
    const auto collect = [&](const QList<ContactHolderPtr>& list) {
        for (const ContactHolderPtr& c : list) {
            if (c && !ids.contains(c.get())) {
                ids.insert(c.get(), quint32(records.size()));
                records.append(c.get());
            }
        }
    };
    collect(g.contacts);
    for (const auto& s : g.sectionsArray)
        collect(s);

    QByteArray bytes;
    bytes.reserve(records.size() * 160 + 1024);
    Writer out(bytes);
    bytes.append(kMagic);
    out.u32(kVersion);
    out.i32(g.idd);
    out.text(g.name);
    out.u32(quint32(records.size()));
    // The values array goes straight into the archive; its length is filled in after.
    const qsizetype lengthAt = bytes.size();
    out.u32(0);
    bytes.append('[');
    for (const ContactHolder* c : std::as_const(records)) {
        for (QJsonValue ContactHolder::*field : kValues) {
            appendJson(bytes, c->*field);
            bytes.append(',');
        }
    }
    if (!records.isEmpty())
        bytes.chop(1);
    bytes.append(']');
    qToBigEndian(quint32(bytes.size() - lengthAt - 4), bytes.data() + lengthAt);
    for (const ContactHolder* c : std::as_const(records)) {
        quint8 flags = c->isRead ? kIsRead : 0;
        for (int i = 0; i < kValuesPerRecord; ++i)
            if ((c->*kValues[i]).isUndefined())
                flags |= kMissing[i];
        out.u8(flags);
        out.text(c->gongxian);
        out.text(c->num);
        out.i32(c->index);
    }
    writeIndexes(out, g.contacts, ids);
    out.u32(quint32(g.sectionsArray.size()));
    for (const auto& s : g.sectionsArray)
        writeIndexes(out, s, ids);
    return bytes;
}

std::shared_ptr<ContactGroup> decode(const QByteArray& bytes) {
    if (!isBinary(bytes))
        return nullptr;
    Reader in(bytes);
    const char* magic = nullptr;
    in.raw(kMagic.size(), &magic);
    if (in.u32() != kVersion)
        return nullptr;
    auto group = std::make_shared<ContactGroup>();
    group->idd = in.i32();
    group->name = in.text();
    const quint32 count = in.u32();
    // A count no file of this size could hold is damage, not a list.
    if (!in.ok() || qsizetype(count) > in.left() / kMinRecordBytes)
        return nullptr;
    const QByteArray valuesText = in.bytes();
    if (!in.ok())
        return nullptr;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(valuesText, &error);
    const QJsonArray values = doc.array();
    if (error.error != QJsonParseError::NoError || values.size() != qsizetype(count) * kValuesPerRecord)
        return nullptr;

    // The values stay in the one array they were read into; each record refers into it.
    QList<ContactHolderPtr> records;
    records.reserve(count);
    for (quint32 r = 0; r < count; ++r) {
        auto c = std::make_shared<ContactHolder>();
        const quint8 flags = in.u8();
        for (int i = 0; i < kValuesPerRecord; ++i) {
            if (!(flags & kMissing[i]))
                (*c).*kValues[i] = values.at(qsizetype(r) * kValuesPerRecord + i);
        }
        c->isRead = flags & kIsRead;
        c->gongxian = in.text();
        c->num = in.text();
        c->index = in.i32();
        if (!in.ok())
            return nullptr;
        records.append(std::move(c));
    }
    if (!readIndexes(in, records, &group->contacts))
        return nullptr;
    const quint32 sections = in.u32();
    if (!in.ok() || (sections != 0 && sections != quint32(ContactGroup::sectionTitles().size())))
        return nullptr;
    group->sectionsArray.resize(sections);
    for (quint32 s = 0; s < sections; ++s) {
        if (!readIndexes(in, records, &group->sectionsArray[s]))
            return nullptr;
    }
    if (!in.atEnd())
        return nullptr;
    return group;
}

} // namespace ContactArchive
