#include "core/AddressParser.h"
#include "core/ShopCar.h"
#include "platform/foundation/Paths.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

const QString M = QStringLiteral("13812345678");

// A small area table: provinces with their cities and the cities' districts.
struct Area {
    int id;
    const char* name;
    int type;
    int parent;
};

const Area kRows[] = {
    {11, "北京", 2, 0},       {1101, "北京市", 3, 11},     {110105, "朝阳区", 4, 1101},
    {22, "吉林", 2, 0},       {2201, "长春市", 3, 22},     {2202, "吉林市", 3, 22},
    {220102, "南关区", 4, 2201},
    {23, "黑龙江省", 2, 0},   {2301, "哈尔滨市", 3, 23},   {230102, "道里区", 4, 2301},
    {44, "广东", 2, 0},       {4401, "广州市", 3, 44},     {440104, "越秀区", 4, 4401},
    {4403, "深圳市", 3, 44},  {440305, "南山区", 4, 4403}, {440306, "宝安区", 4, 4403},
    {50, "重庆", 2, 0},       {5001, "重庆市", 3, 50},     {500103, "渝中区", 4, 5001},
    {33, "浙江", 2, 0},       {3301, "杭州市", 3, 33},     {330106, "西湖区", 4, 3301},
    // Cities without districts: one district row named as the city.
    {4419, "东莞市", 3, 44},  {441900, "东莞市", 4, 4419}, {4420, "中山市", 3, 44},
    {442000, "中山市", 4, 4420},
};

QList<SarnelAreaHolder> rowsOf(const QList<Area>& table, int type, int parent) {
    QList<SarnelAreaHolder> out;
    for (const Area& a : table) {
        if (a.type == type && (type == 2 || a.parent == parent))
            out.append({a.id, a.type, QString::fromUtf8(a.name), type == 2 ? 0 : parent, {}});
    }
    return out;
}

QList<Area> defaultTable() { return QList<Area>(std::begin(kRows), std::end(kRows)); }

// The same table with the Shenzhen rows short: "深圳" and "南山".
QList<Area> shortNamesTable() {
    QList<Area> t = defaultTable();
    for (Area& a : t) {
        if (a.id == 4403)
            a.name = "深圳";
        if (a.id == 440305)
            a.name = "南山";
    }
    return t;
}

ParsedAddress parseWith(const QList<Area>& table, const QString& text, int* cityQueries = nullptr,
                        int* districtQueries = nullptr) {
    return AddressParser::parse(
        text, rowsOf(table, 2, 0),
        [&](int id) {
            if (cityQueries)
                ++*cityQueries;
            return rowsOf(table, 3, id);
        },
        [&](int id) {
            if (districtQueries)
                ++*districtQueries;
            return rowsOf(table, 4, id);
        });
}

bool writeFixtureDb(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE area_map (area_id INTEGER PRIMARY KEY, area_name TEXT, "
                           "area_type INTEGER, area_parent_id INTEGER, area_zip TEXT)",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO area_map VALUES (?,?,?,?,?)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    for (const Area& a : kRows) {
        if (!ok)
            break;
        sqlite3_bind_int(insert, 1, a.id);
        sqlite3_bind_text(insert, 2, a.name, -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, a.type);
        sqlite3_bind_int(insert, 4, a.parent);
        sqlite3_bind_text(insert, 5, a.type == 4 ? "518000" : "", -1, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

} // namespace

using OptText = std::optional<QString>;
Q_DECLARE_METATYPE(OptText)

class TestAddressParser : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { Paths::setDataDir(m_dir.filePath("data")); }

    void parse_data() {
        QTest::addColumn<bool>("shortNames");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptText>("name");
        QTest::addColumn<OptText>("mobile");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("district");
        QTest::addColumn<QString>("rest");

        const OptText none;
        QTest::newRow("name, mobile, full address")
            << false << "张三 " + M + " 广东省深圳市南山区科技园1号" << OptText("张三") << OptText(M)
            << "广东" << "深圳市" << "南山区" << "科技园1号";
        QTest::newRow("short rows cut only the matched characters")
            << true << "张三 " + M + " 广东省深圳市南山区科技园1号" << OptText("张三") << OptText(M)
            << "广东" << "深圳" << "南山" << "区科技园1号";
        QTest::newRow("no eleven digits: nil name and mobile, address still read")
            << false << "张三 广东省深圳市南山区科技园1号" << none << none
            << "广东" << "深圳市" << "南山区" << "科技园1号";
        QTest::newRow("ten digits are no mobile")
            << false << "张三1381234567广东省广州市越秀区" << none << none
            << "广东" << "广州市" << "越秀区" << "";
        QTest::newRow("twelve digits give the first eleven")
            << false << "李四,138123456789广东省广州市" << OptText("李四") << OptText(M)
            << "广东" << "广州市" << "" << "";
        QTest::newRow("full-width digits are not digits")
            << false << "王五１３８１２３４５６７８广东省广州市" << none << none
            << "广东" << "广州市" << "" << "";
        QTest::newRow("name separators removed, full-width comma too")
            << false << "王 五，," + M + "广东省广州市越秀区中山路" << OptText("王五") << OptText(M)
            << "广东" << "广州市" << "越秀区" << "中山路";
        QTest::newRow("digits at the start give an empty name, not nil")
            << false << M + "广东省深圳市宝安区" << OptText("") << OptText(M)
            << "广东" << "深圳市" << "宝安区" << "";
        QTest::newRow("municipality: its city is searched from the start")
            << false << "王五" + M + "北京市朝阳区建国路" << OptText("王五") << OptText(M)
            << "北京" << "北京市" << "朝阳区" << "建国路";
        QTest::newRow("province by its longest prefix, reported by full name")
            << false << "赵六" + M + "黑龙江哈尔滨市道里区" << OptText("赵六") << OptText(M)
            << "黑龙江省" << "哈尔滨市" << "道里区" << "";
        QTest::newRow("no known province: the whole text is the rest")
            << false << "赵六" + M + "火星基地" << OptText("赵六") << OptText(M)
            << "" << "" << "" << "赵六" + M + "火星基地";
        QTest::newRow("no city: rest is the city search text")
            << false << M + "广东省佛山市顺德区" << OptText("") << OptText(M)
            << "广东" << "" << "" << "省佛山市顺德区";
        QTest::newRow("no district: rest is the district search text")
            << false << M + "广东省深圳市福田区" << OptText("") << OptText(M)
            << "广东" << "深圳市" << "" << "福田区";
        QTest::newRow("empty text") << false << "" << none << none << "" << "" << "" << "";
        // A full name earlier in the text wins over a later one ("北京路" is a street).
        QTest::newRow("earliest full province wins")
            << false << "广东省广州市越秀区北京路1号" << none << none
            << "广东" << "广州市" << "越秀区" << "北京路1号";
        // The consignee's own name holds a province name; only the text after the mobile
        // counts.
        QTest::newRow("province searched after the mobile")
            << false << "李吉林 " + M + " 广东省广州市越秀区" << OptText("李吉林") << OptText(M)
            << "广东" << "广州市" << "越秀区" << "";
        // With no province after the mobile, the whole text is searched: an address pasted
        // before the number. The name is still all that stands before the number.
        QTest::newRow("address first")
            << false << "广东省深圳市南山区科技园1号，张三，" + M
            << OptText("广东省深圳市南山区科技园1号张三") << OptText(M) << "广东" << "深圳市"
            << "南山区" << "科技园1号，张三，" + M;
        QTest::newRow("address between name and mobile")
            << false << "张三，广东省深圳市南山区科技园1号，" + M
            << OptText("张三广东省深圳市南山区科技园1号") << OptText(M) << "广东" << "深圳市"
            << "南山区" << "科技园1号，" + M;
        QTest::newRow("municipality first")
            << false << "北京市朝阳区建国路 王五 " + M << OptText("北京市朝阳区建国路王五")
            << OptText(M) << "北京" << "北京市" << "朝阳区" << "建国路 王五 " + M;
        // A city without districts: its one row is the district, the street is all of the
        // text after the city (the row's prefix "东莞" must not be cut from "东莞大道").
        QTest::newRow("city without districts, street named after it")
            << false << "张三 " + M + " 广东省东莞市东莞大道1号" << OptText("张三") << OptText(M)
            << "广东" << "东莞市" << "东莞市" << "东莞大道1号";
        QTest::newRow("city without districts, a town before the street")
            << false << "张三 " + M + " 广东省中山市石岐区中山三路" << OptText("张三") << OptText(M)
            << "广东" << "中山市" << "中山市" << "石岐区中山三路";
        QTest::newRow("city without districts, no street")
            << false << M + "广东省东莞市" << OptText("") << OptText(M)
            << "广东" << "东莞市" << "东莞市" << "";
        // "吉林市" is a full city name; the 2-character prefix "长春" of another city later
        // in the text must not beat it.
        QTest::newRow("full city beats an earlier prefix")
            << false << M + "吉林省长春吉林市" << OptText("") << OptText(M)
            << "吉林" << "吉林市" << "" << "";
        QTest::newRow("municipality written short finds its city by prefix")
            << false << M + "重庆渝中区解放碑" << OptText("") << OptText(M)
            << "重庆" << "重庆市" << "渝中区" << "解放碑";
        // The common pastes: name, number and address on lines of their own, or apart by a
        // tab or a full-width space; none of it stays in the name.
        QTest::newRow("three lines")
            << false << "张三\n" + M + "\n广东省深圳市南山区科技园1号" << OptText("张三") << OptText(M)
            << "广东" << "深圳市" << "南山区" << "科技园1号";
        QTest::newRow("Windows line breaks")
            << false << "张三\r\n" + M + "\r\n广东省深圳市南山区科技园1号" << OptText("张三")
            << OptText(M) << "广东" << "深圳市" << "南山区" << "科技园1号";
        QTest::newRow("tabs")
            << false << "张三\t" + M + "\t广东省深圳市南山区科技园1号" << OptText("张三") << OptText(M)
            << "广东" << "深圳市" << "南山区" << "科技园1号";
        QTest::newRow("full-width spaces")
            << false << "张 三\u3000" + M + "\u3000广东省深圳市南山区科技园1号" << OptText("张三")
            << OptText(M) << "广东" << "深圳市" << "南山区" << "科技园1号";
        // "+86" written before the number is the country code.
        QTest::newRow("+86 joined to the number")
            << false << "张三 +86" + M + " 浙江省杭州市西湖区文三路" << OptText("张三") << OptText(M)
            << "浙江" << "杭州市" << "西湖区" << "文三路";
        QTest::newRow("+86 and a space")
            << false << "张三 +86 " + M + " 浙江省杭州市西湖区文三路" << OptText("张三") << OptText(M)
            << "浙江" << "杭州市" << "西湖区" << "文三路";
        QTest::newRow("+86 and a dash")
            << false << "张三+86-" + M + "浙江省杭州市西湖区文三路" << OptText("张三") << OptText(M)
            << "浙江" << "杭州市" << "西湖区" << "文三路";
        QTest::newRow("+86 with fewer than eleven digits after it is digits")
            << false << "张三+86138123456浙江省杭州市" << OptText("张三+") << OptText("86138123456")
            << "浙江" << "杭州市" << "" << "";
        QTest::newRow("86 without the plus is digits")
            << false << "张三 86" + M + "浙江省杭州市" << OptText("张三") << OptText("86138123456")
            << "浙江" << "杭州市" << "" << "";
    }

    void parse() {
        QFETCH(bool, shortNames);
        QFETCH(QString, text);
        const ParsedAddress got = parseWith(shortNames ? shortNamesTable() : defaultTable(), text);
        QTEST(got.name, "name");
        QTEST(got.mobile, "mobile");
        QTEST(got.province, "province");
        QTEST(got.city, "city");
        QTEST(got.district, "district");
        QTEST(got.rest, "rest");
    }

    void asksOnlyTheMatchedProvinceAndCity() {
        int cities = 0;
        int districts = 0;
        parseWith(defaultTable(), M + "广东省深圳市南山区", &cities, &districts);
        QCOMPARE(cities, 1);
        QCOMPARE(districts, 1);
        cities = districts = 0;
        parseWith(defaultTable(), M + "火星", &cities, &districts);
        QCOMPARE(cities, 0);
        QCOMPARE(districts, 0);
    }

    // Through ShopCar and a real database file: the block runs once, before jiance returns,
    // and the last parse's lists are kept.
    void jianceThroughTheDatabase() {
        const QString dbPath = m_dir.filePath("fixture.db");
        ShopCar car(dbPath); // made before the file exists: the provinces are read on first use
        QVERIFY(writeFixtureDb(dbPath));
        QCOMPARE(car.shengArray().size(), 6);
        QCOMPARE(car.shengArray().first().areaParentId, 0);

        int calls = 0;
        QStringList got;
        car.jiance("张三 " + M + " 广东省深圳市南山区科技园1号",
                   [&](const OptText& name, const OptText& mobile, const QString& province,
                       const QString& city, const QString& district, const QString& rest) {
                       ++calls;
                       got = {name.value_or("nil"), mobile.value_or("nil"), province, city,
                              district, rest};
                   });
        QCOMPARE(calls, 1);
        QCOMPARE(got, QStringList({"张三", M, "广东", "深圳市", "南山区", "科技园1号"}));
        QCOMPARE(car.shiArray().size(), 4);
        QCOMPARE(car.shiArray().at(1).areaParentId, 44);
        QCOMPARE(car.quArray().size(), 2);
        QCOMPARE(car.quArray().first().areaZip, QStringLiteral("518000"));
        QCOMPARE(car.quArray().first().areaType, 4);
    }

    void missingDatabaseFindsNothing() {
        ShopCar car(m_dir.filePath("no-such.db"));
        QVERIFY(car.shengArray().isEmpty());
        QVERIFY(car.getShiList(44).isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("no-such.db"))); // read-only: never created
        int calls = 0;
        car.jiance("张三" + M + "广东省", [&](const OptText&, const OptText& mobile,
                                              const QString& province, const QString&,
                                              const QString&, const QString& rest) {
            ++calls;
            QCOMPARE(mobile, OptText(M));
            QCOMPARE(province, QString());
            QCOMPARE(rest, "张三" + M + "广东省");
        });
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestAddressParser)
#include "tst_addressparser.moc"
