/*
 * Tests how ContactApi turns the server's partner list into a ContactGroup, how it saves that
 * group and reads it back at the next launch, and how it treats damaged files. The group holds a
 * flat contacts list plus one section list per collation title, and both point at the same shared
 * records. A construction of ContactApi reads whatever archive sits at archivePath(), in either
 * the binary "MVPC" form or the earlier keyed JSON form, and jsonChangeContactGroup replaces the
 * group. init() gives each test its own data directory, so no archive carries over from one test
 * to the next. The helpers in the anonymous namespace build server replies and hand-made binary
 * caches.
 */
#include "core/ContactApi.h"
#include "core/IndexedCollation.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/Paths.h"
#include "support/FakeClock.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Wraps a raw JSON list in the reply shape the converter reads, under data.list. The total of 9 is
// fixed and is never checked against the list's length.
QJsonObject reply(const char* listJson) {
    return QJsonDocument::fromJson(QByteArray(R"({"code":0,"data":{"total":9,"list":)") + listJson + "}}")
        .object();
}

// Section title -> names in order, for the sections that hold anyone.
QMap<QString, QStringList> sections(const ContactGroup& g) {
    // A title appears only if its section held someone, because operator[] creates the entry only
    // on append. Empty sections are therefore absent, and a group with no partners yields an empty
    // map.
    QMap<QString, QStringList> out;
    for (qsizetype i = 0; i < g.sectionsArray.size(); ++i) {
        for (const ContactHolderPtr& c : g.sectionsArray.at(i))
            out[ContactGroup::sectionTitles().at(i)].append(ns::text(c->name));
    }
    return out;
}

QStringList names(const QList<ContactHolderPtr>& list) {
    QStringList out;
    for (const ContactHolderPtr& c : list)
        out.append(ns::text(c->name));
    return out;
}

// QVERIFY returns from this void helper when the open fails, so the calling test goes on with no
// file written and fails later.
void writeArchive(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An unreadable or missing file gives an empty array, so startsWith checks on it fail instead of
// crashing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The parts of a binary cache, written by hand so each can be damaged on its own. The
// defaults make a whole cache of one partner, 张三.
struct CacheParts {
    // The reader accepts only 3. The rows at 465 and 467 show that 2 and 4 both load nothing.
    quint32 version = 3;
    quint32 count = 1;
    // The record's four field values as one JSON list. With only three, as in the row at 474, the
    // record comes up short and the whole cache is dropped.
    QByteArray values = R"(["1","张三","13800000001","a.jpg"])";
    // A QDataStream QString: a 32-bit byte count, then UTF-16 code units. The odd-length and
    // too-long rows damage exactly this prefix.
    QByteArray gongxian = QByteArray("\0\0\0\x02\0\x35", 6); // "5"
    // The group's contacts refer to records by position, so {0} names the single record. {1}
    // points past it.
    QList<quint32> contacts{0};
    // Left empty, the cache carries no section lists, and the "whole" row still loads one partner
    // from it.
    QList<QList<quint32>> sections;
    QByteArray tail;

    QByteArray bytes() const {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        // The version is pinned so the byte layout stays fixed. The byte offsets used by the cut
        // rows and by huge[16] depend on it.
        out.setVersion(QDataStream::Qt_6_4);
        out.writeRawData("MVPC", 4);
        // The qint32(4) becomes the group's idd (checked at 505). The null QString is the group
        // name, and a null name takes 4 bytes, so the header runs 4+4+4+4 = 16 bytes before count.
        out << version << qint32(4) << QString() << count << values;
        // Writing stops after 4 records, so a huge count still makes a short file whose records
        // run out long before the count.
        for (quint32 i = 0; i < count && i < 4; ++i) {
            out << quint8(0);
            out.writeRawData(gongxian.constData(), int(gongxian.size()));
            // Writes num "2" (checked at 508) and a rank of 0.
            out << QString("2") << qint32(0);
        }
        const auto indexes = [&out](const QList<quint32>& list) {
            out << quint32(list.size());
            for (quint32 i : list)
                out << i;
        };
        // The contacts index list comes first, then the section count and each section's index
        // list.
        indexes(contacts);
        out << quint32(sections.size());
        for (const auto& s : sections)
            indexes(s);
        // The tail goes after the last section list, so any non-empty tail is extra data past the
        // end.
        out.writeRawData(tail.constData(), int(tail.size()));
        return b;
    }
};

const char* const kPartners = R"([
    {"partner_id":"1","real_name":"张三","partner_mobile":"13800000001","partner_rebate":12.5,"partner_num":3,"partner_logo":"a.jpg"},
    {"partner_id":"2","real_name":"李四","partner_mobile":"13800000002","partner_rebate":"0.00","partner_num":"7","partner_logo":null},
    {"partner_id":"3","real_name":"阿里","partner_mobile":"13800000003"},
    {"partner_id":"4","real_name":"Bob","partner_mobile":"13800000004"},
    {"partner_id":"5","real_name":"123店","partner_mobile":"13800000005"},
    {"partner_id":"6","real_name":"章程","partner_mobile":"13800000006"},
    {"partner_id":"7","partner_mobile":"13800000007"},
    {"partner_id":"8","real_name":"无号","partner_mobile":null},
    {"partner_id":"9","real_name":null,"partner_mobile":"13800000009"},
    "not a partner",
    {"partner_id":"10","real_name":"白","partner_mobile":"13800000010"}
])";

} // namespace

// The counter in m_n gives every test a fresh data directory inside one temporary directory.
class TestContactApi : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

private slots:
    void init() { Paths::setDataDir(m_dir.filePath(QString("data%1").arg(++m_n))); }

    // There are 26 letters plus "#", which is where the 27 checked elsewhere comes from.
    void sectionTitles() {
        QStringList expected;
        for (char c = 'A'; c <= 'Z'; ++c)
            expected.append(QString(QLatin1Char(c)));
        expected.append("#");
        QCOMPARE(ContactGroup::sectionTitles(), expected);
    }

    void convertsThePartnerList() {
        ContactApi api;
        // The converter both returns the new group and stores it in api.group, as the next line
        // checks.
        const auto group = api.jsonChangeContactGroup(reply(kPartners));
        QCOMPARE(api.group, group);
        // Server order; entries without a name or a mobile (missing or null) are left out.
        QCOMPARE(names(group->contacts), (QStringList{"张三", "李四", "阿里", "Bob", "123店", "章程", "白"}));
        const ContactHolder& first = *group->contacts.at(0);
        QCOMPARE(first.idd, QJsonValue("1"));
        // A numeric rebate of 12.5 becomes the text "12.5", and the numeric count 3 becomes "3" on
        // the next line. The text "7" and "0.00" of partner 2 stay text.
        QCOMPARE(first.gongxian, QStringLiteral("12.5"));
        QCOMPARE(first.num, QStringLiteral("3"));
        QCOMPARE(first.headimg, QJsonValue("a.jpg"));
        QCOMPARE(first.index, 0);
        QCOMPARE(group->contacts.at(1)->headimg, QJsonValue("")); // null logo
        // 阿里 has neither partner_num nor partner_rebate. Missing fields come out as the text
        // "(null)", not as empty or null strings.
        QCOMPARE(group->contacts.at(2)->num, QStringLiteral("(null)"));
        QCOMPARE(group->contacts.at(2)->gongxian, QStringLiteral("(null)"));
        QVERIFY(group->contacts.at(2)->headimg.isUndefined());

        // Pinyin initials; inside a section pinyin order; everything else under "#".
        QCOMPARE(group->sectionsArray.size(), 27);
        // Inside B, 白 sorts before Bob because the collation compares by pinyin. 123店 lands under
        // "#". Partners 7 to 9 and the plain string entry are absent, so they appear in no
        // section.
        const QMap<QString, QStringList> expected{{"A", {"阿里"}},
                                                  {"B", {"白", "Bob"}},
                                                  {"L", {"李四"}},
                                                  {"Z", {"张三", "章程"}},
                                                  {"#", {"123店"}}};
        QCOMPARE(sections(*group), expected);
        // The sections hold the list's own records.
        QCOMPARE(group->sectionsArray.at(0).first(), group->contacts.at(2));
    }

    // Sections and order as the collation gives them name by name; equal names keep the
    // list's order.
    void sectionsFollowTheCollation() {
        // Edge names for the collation: repeats that must keep list order, a case pair, an empty
        // name, an emoji lead, characters at the edges of the CJK blocks, a combining-accent Latin
        // name and a leading underscore.
        const QStringList list{"张三", "章程", "张三", "Zoe", "zoe", "阿里", "Amy", "白", "Bob", "123店", "",
                               "😀笑", "㐀", "鿿", "李四", "李", "李四娘", "Émile", "_x", "张三"};
        ContactGroup g;
        for (int i = 0; i < list.size(); ++i) {
            auto c = std::make_shared<ContactHolder>();
            c->name = list.at(i);
            // The mobiles are distinct only so that each record has an identity of its own. Names
            // alone repeat.
            c->mobile = QString::number(i);
            g.contacts.append(c);
        }
        g.generateSectionsArray();
        QCOMPARE(g.sectionsArray.size(), ContactGroup::sectionTitles().size());
        // The expected layout is rebuilt one section at a time: filter the list by sectionForName,
        // then stable_sort by compare, so equal names stay in list order.
        for (int s = 0; s < g.sectionsArray.size(); ++s) {
            QList<ContactHolderPtr> expected;
            for (const ContactHolderPtr& c : g.contacts)
                if (IndexedCollation::sectionForName(ns::text(c->name)) == s)
                    expected.append(c);
            std::stable_sort(expected.begin(), expected.end(), [](const ContactHolderPtr& a, const ContactHolderPtr& b) {
                return IndexedCollation::compare(ns::text(a->name), ns::text(b->name)) < 0;
            });
            QCOMPARE(g.sectionsArray.at(s), expected);
        }
    }

    // The cached lookup has to give the same section as the uncached one for every name, including
    // the empty name, a leading space and a name that begins with a combining mark.
    void sectionCacheAgreesWithTheCollation() {
        IndexedCollation::SectionCache cache;
        for (const char* name : {"张", "张三", "张Z", "阿", "阿0", "㐀", "㐀a", "鿿", "鿿x", "一", "Amy", "amy", "123", "",
                                 " 张", "😀", "\u33ff", "\ua000", "\u3400\u0301"})
            QCOMPARE(cache.sectionForName(QString::fromUtf8(name)), IndexedCollation::sectionForName(QString::fromUtf8(name)));
    }

    // Each row lacks a usable data.list array, so each must give an empty group.
    void malformedRepliesGiveAnEmptyGroup_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty list") << QByteArray(R"({"data":{"list":[]}})");
        QTest::newRow("no data") << QByteArray(R"({"code":1,"msg":"x"})");
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"real_name":"a","partner_mobile":"1"}]})");
        QTest::newRow("list an object") << QByteArray(R"({"data":{"list":{"real_name":"a","partner_mobile":"1"}}})");
    }
    void malformedRepliesGiveAnEmptyGroup() {
        QFETCH(QByteArray, json);
        ContactApi api;
        const auto group = api.jsonChangeContactGroup(QJsonDocument::fromJson(json).object());
        QVERIFY(group->contacts.isEmpty());
        // Even an empty group has all 27 section lists, only empty.
        QCOMPARE(group->sectionsArray.size(), 27);
        QVERIFY(sections(*group).isEmpty());
        // Saving an empty group reports success but writes no file, as the next line checks.
        QVERIFY(api.consaveArchiver());
        QVERIFY(!QFile::exists(ContactApi::archivePath()));
    }

    void archiveSurvivesTheNextLaunch() {
        {
            ContactApi api;
            auto group = api.jsonChangeContactGroup(reply(kPartners));
            // The rank is changed after conversion, so it is the archive that must carry it. The
            // server never sends it.
            group->contacts.at(1)->index = 2; // a rank set by the ranking screen
            group->name = QStringLiteral("合伙人");
            QVERIFY(api.consaveArchiver());
        }
        const QString file = ContactApi::archivePath();
        // The saved file has no read bits for group or others.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // Constructing another ContactApi reads the archive written by the block above.
        ContactApi next;
        const ContactGroup& g = *next.group;
        QCOMPARE(g.name, QStringLiteral("合伙人"));
        QCOMPARE(names(g.contacts), (QStringList{"张三", "李四", "阿里", "Bob", "123店", "章程", "白"}));
        QCOMPARE(g.contacts.at(0)->gongxian, QStringLiteral("12.5"));
        QCOMPARE(g.contacts.at(2)->num, QStringLiteral("(null)"));
        QCOMPARE(g.contacts.at(1)->index, 2);
        QCOMPARE(g.contacts.at(1)->headimg, QJsonValue(""));
        QVERIFY(g.contacts.at(2)->headimg.isUndefined());
        QCOMPARE(g.contacts.at(0)->idd, QJsonValue("1"));
        QCOMPARE(sections(g)["Z"], (QStringList{"张三", "章程"}));
        // Still one record, shared by the list and its section.
        g.contacts.at(0)->index = 9;
        QCOMPARE(g.sectionsArray.at(25).first()->index, 9);
    }

    // Each row is in the earlier keyed JSON form but broken: unparsable bytes, a partners object
    // where a list is expected, an index past the records, one section list where 27 are needed,
    // or a text rank.
    void damagedArchiveReadsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("\xff\xfe garbage");
        QTest::newRow("fields of another shape")
            << QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":1,"partners":{}}})");
        QTest::newRow("index out of range")
            << QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":1,"partners":[{"isRead":false,"index":0,"name":"a","mobile":"1"}],"contacts":[0,1]}})");
        QTest::newRow("wrong section count")
            << QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":1,"partners":[{"isRead":false,"index":0,"name":"a","mobile":"1"}],"contacts":[0],"sectionsArray":[[0]]}})");
        QTest::newRow("rank not a number")
            << QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":1,"partners":[{"isRead":false,"index":"x","name":"a","mobile":"1"}],"contacts":[0]}})");
    }
    void damagedArchiveReadsEmpty() {
        QFETCH(QByteArray, bytes);
        writeArchive(ContactApi::archivePath(), bytes);
        // The damaged file gives a valid but empty group, not a null one.
        ContactApi api;
        QVERIFY(api.group);
        QVERIFY(api.group->contacts.isEmpty());
        // Replaced: the next launch is clean and a new list saves.
        QVERIFY(ContactApi().group->contacts.isEmpty());
        api.jsonChangeContactGroup(reply(kPartners));
        QVERIFY(api.consaveArchiver());
        // Seven partners survive conversion of kPartners, so a count of 7 means the fresh save
        // read back whole.
        QCOMPARE(ContactApi().group->contacts.size(), 7);
    }

    // Every kind of value a partner's fields can hold from the server comes back the same:
    // same type, same text.
    void archiveKeepsEveryKindOfValue_data() {
        // Covers every QJsonValue type, plus strings that stress escaping: quotes, control
        // characters, surrogate pairs and unpaired surrogate halves.
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("text") << QJsonValue("张三");
        QTest::newRow("empty text") << QJsonValue("");
        QTest::newRow("quotes and backslashes") << QJsonValue("a\"b\\c\\\"d");
        QTest::newRow("control characters") << QJsonValue(QString::fromUtf8("a\nb\tc\x01d\x1f\x7f"));
        QTest::newRow("beyond the first plane") << QJsonValue(QString::fromUtf8("王😀"));
        QTest::newRow("lone half of a pair") << QJsonValue(QString(QChar(0xd800)) + "x" + QChar(0xdc00));
        QTest::newRow("whole number") << QJsonValue(42);
        QTest::newRow("mobile as a number") << QJsonValue(13800000001.0);
        QTest::newRow("fraction") << QJsonValue(12.5);
        QTest::newRow("small fraction") << QJsonValue(1e-7);
        QTest::newRow("large number") << QJsonValue(1e300);
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}, {"b", "x"}});
        QTest::newRow("array") << QJsonValue(QJsonArray{1, "x", QJsonValue::Null});
    }
    void archiveKeepsEveryKindOfValue() {
        QFETCH(QJsonValue, value);
        auto odd = std::make_shared<ContactHolder>();
        // The same value is put into all four JSON-valued fields, so a field written or read in
        // the wrong order would show up as a type or text mismatch.
        odd->idd = odd->name = odd->mobile = odd->headimg = value;
        // A plain record after the odd one shows that an odd value neither eats nor shifts the
        // bytes of the next record.
        auto plain = std::make_shared<ContactHolder>();
        plain->idd = QJsonValue("2");
        plain->name = QJsonValue("李四");
        plain->mobile = QJsonValue("13800000002");
        plain->isRead = true;
        {
            ContactApi api;
            api.group->contacts = {odd, plain};
            // The sections are rebuilt by hand because assigning contacts directly leaves the
            // section lists stale for the save.
            api.group->generateSectionsArray();
            QVERIFY(api.consaveArchiver());
        }
        ContactApi next;
        QCOMPARE(next.group->contacts.size(), 2);
        const ContactHolder& back = *next.group->contacts.at(0);
        // Both the type and ns::text are compared, so a null read back as an empty string, or a
        // number read back as text, fails here.
        for (const QJsonValue& field : {back.idd, back.name, back.mobile, back.headimg}) {
            QCOMPARE(field.type(), value.type());
            QCOMPARE(ns::text(field), ns::text(value));
        }
        // The next record's values are its own, not shifted.
        const ContactHolder& after = *next.group->contacts.at(1);
        QCOMPARE(after.idd, QJsonValue("2"));
        QCOMPARE(after.name, QJsonValue("李四"));
        QCOMPARE(after.mobile, QJsonValue("13800000002"));
        QVERIFY(after.headimg.isUndefined());
        QVERIFY(after.isRead);
        QVERIFY(!back.isRead);
    }

    // partners is the number the reader must load: 1 for the intact variants, 0 for each damaged
    // one.
    void damagedCacheReadsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("partners");
        const CacheParts whole;
        QTest::newRow("whole") << whole.bytes() << 1;
        CacheParts p = whole;
        // One list per title, with record 0 (张三) under "Z" at 25, matching what the collation puts
        // there.
        p.sections = QList<QList<quint32>>(27);
        p.sections[25] = {0};
        QTest::newRow("whole, with sections") << p.bytes() << 1;
        p = whole;
        p.version = 2;
        QTest::newRow("an earlier binary form") << p.bytes() << 0;
        p.version = 4;
        QTest::newRow("a later form") << p.bytes() << 0;
        p = whole;
        // The JSON is cut off inside the mobile, so it does not parse.
        p.values = "[\"1\",\"张三\",\"1380";
        QTest::newRow("values cut short") << p.bytes() << 0;
        p.values = R"({"a":"1","b":"张三","c":"1","d":"a"})";
        QTest::newRow("values not a list") << p.bytes() << 0;
        p.values = R"(["1","张三","13800000001"])";
        QTest::newRow("fewer values than the record takes") << p.bytes() << 0;
        p = whole;
        // A byte count of 3 cannot hold whole UTF-16 units. The extra byte keeps the rest of the
        // file aligned, so only the odd count is at fault.
        p.gongxian = QByteArray("\0\0\0\x03\0\x35\0", 7);
        QTest::newRow("a text of odd length") << p.bytes() << 0;
        // The same 6 bytes, but the count prefix claims more bytes than the file holds.
        p.gongxian = QByteArray("\0\0\x10\0\0\x35", 6);
        QTest::newRow("a text longer than the file") << p.bytes() << 0;
        p = whole;
        p.contacts = {1};
        QTest::newRow("an index past the records") << p.bytes() << 0;
        p = whole;
        // Three lists cannot match the 27 titles of this collation.
        p.sections = QList<QList<quint32>>(3);
        QTest::newRow("a section count of another collation") << p.bytes() << 0;
        p = whole;
        p.tail = "x";
        QTest::newRow("bytes after the end") << p.bytes() << 0;
        p = whole;
        // The header claims far more records than the file holds, while bytes() still writes only
        // 4.
        p.count = 0x7f000000;
        QTest::newRow("a record count past the file") << p.bytes() << 0;
        // A cut at 14 bytes falls inside the 4-byte null name, which spans bytes 12 to 16.
        QTest::newRow("cut in the header") << whole.bytes().left(14) << 0;
        // A cut at 30 bytes falls inside the values: 20 header bytes, the 4-byte length and then
        // only 6 bytes of JSON.
        QTest::newRow("cut in the values") << whole.bytes().left(30) << 0;
        // The last 12 bytes are the contacts list (4+4) and the section count (4), so chopping 14
        // also takes half of the record's final rank.
        QTest::newRow("cut in the records") << whole.bytes().chopped(14) << 0;
        // Chopping 6 removes the section count and half of the contacts index.
        QTest::newRow("cut in the members") << whole.bytes().chopped(6) << 0;
    }
    void damagedCacheReadsEmpty() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, partners);
        writeArchive(ContactApi::archivePath(), bytes);
        ContactApi api;
        QCOMPARE(api.group->contacts.size(), partners);
        if (partners) {
            // The idd of 4 comes from the qint32(4) in the header. The "5" below comes from the
            // hand-written gongxian bytes.
            QCOMPARE(api.group->idd, 4);
            QCOMPARE(names(api.group->contacts), QStringList{"张三"});
            QCOMPARE(api.group->contacts.first()->gongxian, QStringLiteral("5"));
            QCOMPARE(api.group->contacts.first()->num, QStringLiteral("2"));
            QCOMPARE(api.group->contacts.first()->headimg, QJsonValue("a.jpg"));
            return;
        }
        // A damaged cache is dropped: the next launch starts clean and a new list saves.
        QVERIFY(!QFile::exists(ContactApi::archivePath()));
        api.jsonChangeContactGroup(reply(kPartners));
        QVERIFY(api.consaveArchiver());
        QCOMPARE(ContactApi().group->contacts.size(), 7);
    }

    // A cache written by the earlier keyed form is read after an upgrade and saved anew.
    void earlierArchiveIsReadAfterAnUpgrade() {
        // The second partner has no gongxian or num and uses a "photo" key. The reader maps
        // "photo" to headimg, as the check at 536 shows.
        writeArchive(ContactApi::archivePath(), QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":4,)"
                                                        R"("name":"合伙人","partners":[)"
                                                        R"({"isRead":false,"index":3,"name":"张三","mobile":"1","gongxian":"5","num":"2"},)"
                                                        R"({"isRead":false,"index":0,"name":"Bob","mobile":"2","photo":""}],)"
                                                        R"("contacts":[0,1]}})"));
        ContactApi api;
        QCOMPARE(names(api.group->contacts), (QStringList{"张三", "Bob"}));
        QCOMPARE(api.group->contacts.at(0)->index, 3);
        // A num missing from the keyed form reads as a null string, not as the "(null)" text the
        // server converter produces.
        QVERIFY(api.group->contacts.at(1)->num.isNull());
        QVERIFY(api.consaveArchiver());
        // Saving writes the binary form with its "MVPC" magic, not the keyed JSON it was read
        // from.
        QVERIFY(readFile(ContactApi::archivePath()).startsWith("MVPC")); // in the current form
        ContactApi next;
        QCOMPARE(names(next.group->contacts), (QStringList{"张三", "Bob"}));
        QCOMPARE(next.group->name, QStringLiteral("合伙人"));
        QVERIFY(next.group->contacts.at(1)->num.isNull());
        QCOMPARE(next.group->contacts.at(1)->headimg, QJsonValue(""));
    }

    // A list that names one partner twice loads with it twice, saves, and reads back the same
    // at the next launch instead of being dropped as damaged.
    void aPartnerListedTwiceSurvivesTheRoundTrip() {
        // contacts [0,0] lists the single partner record twice.
        writeArchive(ContactApi::archivePath(), QByteArray(R"({"archive":"contact","version":1,"fields":{"idd":1,)"
                                                        R"("name":"g","partners":[{"name":"A","mobile":"1",)"
                                                        R"("isRead":false,"gongxian":"","num":"","index":0}],)"
                                                        R"("contacts":[0,0]}})"));
        ContactApi api;
        QCOMPARE(names(api.group->contacts), (QStringList{"A", "A"}));
        QVERIFY(api.consaveArchiver());
        ContactApi next;
        QCOMPARE(names(next.group->contacts), (QStringList{"A", "A"}));
        // Both list entries point at the same shared record after the round trip, not at two
        // copies.
        QCOMPARE(next.group->contacts.at(0), next.group->contacts.at(1)); // still one record
        QCOMPARE(next.group->name, QStringLiteral("g"));
        QVERIFY(QFile::exists(ContactApi::archivePath()));
    }

    // Any cut of a saved cache, or a count no file could hold, reads as no cache.
    void damagedBinaryArchiveReadsEmpty() {
        {
            ContactApi api;
            api.jsonChangeContactGroup(reply(kPartners));
            QVERIFY(api.consaveArchiver());
        }
        QFile f(ContactApi::archivePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        // The cuts fall just after the magic, at the end of the id, halfway through and one byte
        // short. Each must read empty and must also delete the file.
        for (const int keep : {5, 12, int(whole.size()) / 2, int(whole.size()) - 1}) {
            writeArchive(ContactApi::archivePath(), whole.left(keep));
            QVERIFY2(ContactApi().group->contacts.isEmpty(), qPrintable(QString::number(keep)));
            QVERIFY(!QFile::exists(ContactApi::archivePath()));
        }
        QByteArray huge = whole;
        huge[16] = char(0x7f); // the record count's high byte, after magic, version, id and the null name
        writeArchive(ContactApi::archivePath(), huge);
        QVERIFY(ContactApi().group->contacts.isEmpty());
        // The intact bytes still load 7, which shows the failures above came from the damage
        // alone.
        writeArchive(ContactApi::archivePath(), whole);
        QCOMPARE(ContactApi().group->contacts.size(), 7);
    }

    // No seller sees the previous seller's partners: the group screens hold is emptied whole.
    void signOutForgetsEveryPartner() {
        ContactApi api;
        api.jsonChangeContactGroup(reply(kPartners));
        QVERIFY(api.consaveArchiver());
        // A second owner of the same group object. Sign-out has to empty this object in place,
        // because handing out a new group would leave this holder with the old partners.
        const std::shared_ptr<ContactGroup> held = api.group; // as the relations hub holds it
        api.clearForSignOut();
        QVERIFY(held->contacts.isEmpty());
        QVERIFY(sections(*held).isEmpty());
        // The archive is deleted too, so a later launch cannot reload the previous seller's list.
        QVERIFY(!QFile::exists(ContactApi::archivePath()));
        QVERIFY(ContactApi().group->contacts.isEmpty());
    }

    // Equality and hashing go by mobile alone: a and b differ in name yet are equal. The mobile's
    // JSON type counts, so a numeric mobile differs from the same digits as text.
    void partnersAreTheSameByMobile() {
        ContactHolder a;
        a.mobile = QJsonValue("13800000001");
        a.name = QJsonValue("甲");
        ContactHolder b;
        b.mobile = QJsonValue("13800000001");
        b.name = QJsonValue("乙");
        ContactHolder c;
        c.mobile = QJsonValue(13800000001.0);
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
    }

    void copies() {
        ContactHolder p;
        p.idd = QJsonValue("1");
        p.name = QJsonValue("张三");
        p.mobile = QJsonValue("138");
        p.num = "3";
        p.headimg = QJsonValue("a.jpg");
        p.gongxian = "12.5";
        p.index = 4;
        // makeCopy carries idd, name, mobile and num. headimg stays undefined, gongxian null and
        // index 0, as the checks below show.
        const auto copy = p.makeCopy();
        QCOMPARE(copy->idd, p.idd);
        QCOMPARE(copy->name, p.name);
        QCOMPARE(copy->mobile, p.mobile);
        QCOMPARE(copy->num, p.num);
        QVERIFY(copy->headimg.isUndefined());
        QVERIFY(copy->gongxian.isNull());
        QCOMPARE(copy->index, 0);

        ContactApi api;
        const auto group = api.jsonChangeContactGroup(reply(kPartners));
        // The group copy makes new records (checked at 629), yet gives the same list order and the
        // same sections.
        const auto groupCopy = group->makeCopy();
        QCOMPARE(names(groupCopy->contacts), names(group->contacts));
        QVERIFY(groupCopy->contacts.first() != group->contacts.first());
        QCOMPARE(sections(*groupCopy), sections(*group));
    }

    void addAndRemoveKeepSectionsInStep() {
        ContactGroup g;
        auto a = std::make_shared<ContactHolder>();
        a->name = QJsonValue("张三");
        a->mobile = QJsonValue("1");
        auto b = std::make_shared<ContactHolder>();
        b->name = QJsonValue("赵六");
        b->mobile = QJsonValue("2");
        // The partners are added in reverse collation order, so the sections' "张三, 赵六" order comes
        // from addNewContact placing each new record.
        g.addNewContact(b);
        g.addNewContact(a);
        QCOMPARE(sections(g)["Z"], (QStringList{"张三", "赵六"}));
        ContactHolder sameMobile;
        sameMobile.name = QJsonValue("张三");
        sameMobile.mobile = QJsonValue("1");
        // The removal goes through a separate object that only shares the mobile, which works
        // because equality is by mobile. The record leaves both the list and its section.
        g.removeContact(sameMobile);
        QCOMPARE(names(g.contacts), QStringList{"赵六"});
        QCOMPARE(sections(g)["Z"], QStringList{"赵六"});
    }

    void suppliersAndCustomers() {
        const QJsonValue data = QJsonDocument::fromJson(R"({"total":2,"list":[
            {"supplier_logo":"l.png","supplier_name":"甲","referee_name":"乙","supplier_desc":"d","supplier_id":5,"referee_id":"6"},
            7,
            {"supplier_name":"丙"}]})").object();
        // The bare 7 in the list is skipped, while the object holding only supplier_name is kept
        // with its other fields undefined, which gives 2 entries.
        const auto suppliers = ContactApi::getGongYingData(data);
        QCOMPARE(suppliers.size(), 2);
        QCOMPARE(suppliers[0].logo, QJsonValue("l.png"));
        QCOMPARE(suppliers[0].title, QJsonValue("甲"));
        QCOMPARE(suppliers[0].tuijianName, QJsonValue("乙"));
        QCOMPARE(suppliers[0].miaoshu, QJsonValue("d"));
        QCOMPARE(suppliers[0].idd, QJsonValue(5));
        QCOMPARE(suppliers[0].tuijianId, QJsonValue("6"));
        QVERIFY(suppliers[1].idd.isUndefined());

        const QJsonValue customers = QJsonDocument::fromJson(R"({"list":[
            {"id":"9","consignee":"王五","mobile":"13812345678","trade_num":2,"province":"广东",
             "city":"深圳市","district":"南山区","detail_address":"科技园"}]})").object();
        // Each customer JSON key is read into a KehuHolder field. headimg has no key in the reply,
        // so it stays undefined.
        const auto kehu = ContactApi::getKeHuData(customers);
        QCOMPARE(kehu.size(), 1);
        QCOMPARE(kehu[0].idd, QJsonValue("9"));
        QCOMPARE(kehu[0].name, QJsonValue("王五"));
        QCOMPARE(kehu[0].trade_num, QJsonValue(2));
        QCOMPARE(kehu[0].sheng, QJsonValue("广东"));
        QCOMPARE(kehu[0].shi, QJsonValue("深圳市"));
        QCOMPARE(kehu[0].qu, QJsonValue("南山区"));
        QCOMPARE(kehu[0].xiqngxi, QJsonValue("科技园"));
        QVERIFY(kehu[0].headimg.isUndefined());
        // The customer copy keeps mobile but not the address parts, as the undefined sheng shows.
        const KehuHolder copy = kehu[0].makeCopy();
        QCOMPARE(copy.mobile, kehu[0].mobile);
        QVERIFY(copy.sheng.isUndefined());

        // A non-object value, or a list that is null, gives no customers rather than an error.
        QVERIFY(ContactApi::getKeHuData(QJsonValue("x")).isEmpty());
        QVERIFY(ContactApi::getKeHuData(QJsonDocument::fromJson(R"({"list":null})").object()).isEmpty());
    }

    void groupIdFromTheTimeOfDay() {
        // The clock is fixed for this scope, so the id can be checked against the same time the
        // code read.
        FakeClockScope clock;
        const int id = ContactApi::generateGroupId();
        // The id is the seconds since midnight times ten plus one more digit. For example,
        // 09:00:00 is 32400 seconds, which gives an id from 324000 to 324009.
        QCOMPARE(id / 10, Clock::instance().now().time().msecsSinceStartOfDay() / 1000);
        QVERIFY(id % 10 >= 0 && id % 10 <= 9);
    }
};

// No GUI application is needed, since these tests only convert data and read and write files.
QTEST_GUILESS_MAIN(TestContactApi)
#include "tst_contactapi.moc"
