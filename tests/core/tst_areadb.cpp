// The shipped area database: its shape, its data rules and the look-ups the app runs on it.
#include "core/ShopCar.h"
#include "platform/foundation/Paths.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Builds the database path from the MERIVO_SOURCE_DIR environment variable, using the current
// directory "." when it is unset, so the tests read the area.db under resources/.
QString builtAreaDb() {
    return qEnvironmentVariable("MERIVO_SOURCE_DIR", QStringLiteral(".")) +
           QStringLiteral("/resources/area.db");
}

// Runs a query on the database and returns its rows, each column as text.
QList<QStringList> query(sqlite3* db, const char* sql) {
    QList<QStringList> rows;
    sqlite3_stmt* stmt = nullptr;
    // On a failed prepare the result is one row holding a single "error: …" cell, so a comparison
    // against an expected row list fails and prints the SQLite message.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return {{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))}};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        // Every column is read as text whatever its stored type, which is why the schema and name
        // checks compare against plain strings.
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        rows.append(row);
    }
    // The statement is finalized once stepping stops, whether on the last row or on a step error.
    sqlite3_finalize(stmt);
    return rows;
}

// Returns the first cell of the first row as an int; value() yields defaults on a missing row or
// cell, so an empty result reads as 0.
int count(sqlite3* db, const char* sql) { return query(db, sql).value(0).value(0).toInt(); }

// True only for strictly increasing idd values, so a repeated id fails: ids 1,3,3 return false at
// i=2. Empty and one-element lists pass.
bool ascendingIds(const QList<SarnelAreaHolder>& rows) {
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows.at(i - 1).idd >= rows.at(i).idd)
            return false;
    }
    return true;
}

} // namespace

class TestAreaDb : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Opened read-only in initTestCase, shared by the SQL-based slots and closed in
    // cleanupTestCase.
    sqlite3* m_db = nullptr;

private slots:
    void initTestCase() {
        // The data directory is set inside m_dir, a temporary directory removed with the test
        // object.
        Paths::setDataDir(m_dir.filePath("data"));
        // Existence is checked before opening, with the path as the failure message, so a wrong
        // MERIVO_SOURCE_DIR shows where the file was sought.
        QVERIFY2(QFile::exists(builtAreaDb()), qPrintable(builtAreaDb()));
        QCOMPARE(sqlite3_open_v2(builtAreaDb().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY,
                                 nullptr),
                 SQLITE_OK);
    }
    void cleanupTestCase() { sqlite3_close(m_db); }

    void schema() {
        const auto columns = query(m_db, "SELECT name, type FROM pragma_table_info('area_map')");
        // Column names, declared types and their order must all match exactly.
        QCOMPARE(columns, (QList<QStringList>{{"area_id", "INTEGER"},
                                             {"area_name", "TEXT"},
                                             {"area_type", "INTEGER"},
                                             {"area_parent_id", "INTEGER"},
                                             {"area_zip", "TEXT"}}));
        // Only levels 2, 3 and 4 may appear; the later tests treat them as province, city and
        // district.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map WHERE area_type NOT IN (2,3,4)"), 0);
    }

    void sizes() {
        // The province count is exact, while city and district counts are only lower bounds.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map WHERE area_type=2"), 31);
        QVERIFY(count(m_db, "SELECT count(*) FROM area_map WHERE area_type=3") >= 330);
        QVERIFY(count(m_db, "SELECT count(*) FROM area_map WHERE area_type=4") >= 2800);
    }

    void integrity() {
        // Total rows minus distinct ids is zero only when no area_id repeats.
        QCOMPARE(count(m_db, "SELECT count(*) - count(DISTINCT area_id) FROM area_map"), 0);
        // Provinces are roots and must carry parent id 0.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map WHERE area_type=2 AND area_parent_id<>0"), 0);
        // Every city under a province, every district under a city.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map c LEFT JOIN area_map p "
                             "ON p.area_id=c.area_parent_id WHERE c.area_type IN (3,4) "
                             "AND (p.area_id IS NULL OR p.area_type<>c.area_type-1)"),
                 0);
        // Each province must have at least one type-3 child.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map p WHERE p.area_type=2 AND NOT EXISTS "
                             "(SELECT 1 FROM area_map c WHERE c.area_parent_id=p.area_id AND c.area_type=3)"),
                 0);
        // Siblings of the same level may not share a name, so a name look-up under a parent has at
        // most one match.
        QCOMPARE(count(m_db, "SELECT count(*) FROM (SELECT 1 FROM area_map "
                             "GROUP BY area_parent_id, area_type, area_name HAVING count(*)>1)"),
                 0);
        // Blank names and any of the four listed names must be absent.
        QCOMPARE(count(m_db, "SELECT count(*) FROM area_map WHERE trim(area_name)='' OR area_name IN "
                             "('市辖区','县','省直辖县级行政区划','自治区直辖县级行政区划')"),
                 0);
    }

    void provincesUseShortNames() {
        const auto names = query(m_db, "SELECT area_name FROM area_map WHERE area_type=2 AND "
                                        "(area_name LIKE '%省' OR area_name LIKE '%自治区' OR area_name LIKE '%市')");
        // Comparing to an empty list rather than a count makes a failure print the offending
        // names.
        QCOMPARE(names, QList<QStringList>());
    }

    void municipalities_data() {
        QTest::addColumn<QString>("province");
        // The district column is looked up among the children of the municipality's single city.
        QTest::addColumn<QString>("district"); // one district that must be under the city
        QTest::newRow("北京") << "北京" << "朝阳区";
        QTest::newRow("天津") << "天津" << "和平区";
        QTest::newRow("上海") << "上海" << "浦东新区";
        QTest::newRow("重庆 districts") << "重庆" << "渝中区";
        QTest::newRow("重庆 counties merged") << "重庆" << "巫山县";
    }
    void municipalities() {
        QFETCH(QString, province);
        QFETCH(QString, district);
        ShopCar car(builtAreaDb());
        const auto it = std::find_if(car.shengArray().begin(), car.shengArray().end(),
                                     [&](const SarnelAreaHolder& p) { return p.areaName == province; });
        QVERIFY(it != car.shengArray().end());
        // A municipality must resolve to exactly one city named as the province plus 市, e.g. 北京
        // gives 北京市.
        const auto cities = car.getShiList(it->idd);
        QCOMPARE(cities.size(), 1);
        QCOMPARE(cities.first().areaName, province + "市");
        const auto districts = car.getQuList(cities.first().idd);
        QVERIFY(std::any_of(districts.begin(), districts.end(),
                            [&](const SarnelAreaHolder& d) { return d.areaName == district; }));
    }

    // County-level units governed by a province directly are cities of their own.
    void countyUnitsAreCities() {
        // The parents come back ordered by the child's area_id, so the expected list also fixes
        // the relative id order of these four cities.
        QCOMPARE(query(m_db, "SELECT p.area_name FROM area_map c JOIN area_map p ON p.area_id=c.area_parent_id "
                             "WHERE c.area_type=3 AND c.area_name IN ('仙桃市','济源市','石河子市','五指山市') "
                             "ORDER BY c.area_id"),
                 (QList<QStringList>{{"河南"}, {"湖北"}, {"海南"}, {"新疆"}}));
    }

    void lookUpsComeInAscendingIdOrder() {
        ShopCar car(builtAreaDb());
        const QList<SarnelAreaHolder> provinces = car.getShengList();
        // getShengList must give all 31 provinces in ascending id order, starting with 北京.
        QCOMPARE(provinces.size(), 31);
        QVERIFY(ascendingIds(provinces));
        QCOMPARE(provinces.first().areaName, QStringLiteral("北京"));
        int cityCount = 0;
        int districtCount = 0;
        for (const SarnelAreaHolder& p : provinces) {
            QCOMPARE(p.areaType, 2);
            const auto cities = car.getShiList(p.idd);
            QVERIFY2(ascendingIds(cities), qPrintable(p.areaName));
            cityCount += int(cities.size());
            for (const SarnelAreaHolder& c : cities) {
                // Each city returned for a province must point back to it and be of level 3.
                QCOMPARE(c.areaParentId, p.idd);
                QCOMPARE(c.areaType, 3);
                const auto districts = car.getQuList(c.idd);
                QVERIFY2(ascendingIds(districts), qPrintable(c.areaName));
                districtCount += int(districts.size());
            }
        }
        // Matching the table counts shows the look-ups reach as many cities and districts as the
        // table holds.
        QCOMPARE(cityCount, count(m_db, "SELECT count(*) FROM area_map WHERE area_type=3"));
        QCOMPARE(districtCount, count(m_db, "SELECT count(*) FROM area_map WHERE area_type=4"));
    }

    void parsesAgainstTheRealData_data() {
        QTest::addColumn<QString>("text");
        // Each expected list gives province, city, district and the remaining text, in that order.
        QTest::addColumn<QStringList>("expected"); // province, city, district, rest
        QTest::newRow("street named after a province")
            << "广东省广州市越秀区北京路1号" << QStringList{"广东", "广州市", "越秀区", "北京路1号"};
        QTest::newRow("consignee named after a province")
            << "李吉林 13812345678 广东省深圳市南山区科技园1号"
            << QStringList{"广东", "深圳市", "南山区", "科技园1号"};
        QTest::newRow("address before name and number")
            << "广东省深圳市南山区科技园1号，张三，13812345678"
            << QStringList{"广东", "深圳市", "南山区", "科技园1号，张三，13812345678"};
        // When a city has no districts, the district field repeats the city name.
        QTest::newRow("city without districts")
            << "张三 13812345678 广东省东莞市东莞大道1号"
            << QStringList{"广东", "东莞市", "东莞市", "东莞大道1号"};
        // A named town below such a city is not taken as the district and stays in the rest.
        QTest::newRow("city without districts, a town named")
            << "张三 13812345678 广东省中山市石岐区中山三路"
            << QStringList{"广东", "中山市", "中山市", "石岐区中山三路"};
        QTest::newRow("municipality") << "王五13812345678北京市朝阳区建国路"
                                      << QStringList{"北京", "北京市", "朝阳区", "建国路"};
        QTest::newRow("municipality county") << "重庆市巫山县龙门街道"
                                             << QStringList{"重庆", "重庆市", "巫山县", "龙门街道"};
        // The rest is empty when nothing follows the district.
        QTest::newRow("autonomous region short form") << "内蒙古呼和浩特市新城区"
                                                      << QStringList{"内蒙古", "呼和浩特市", "新城区", ""};
        // A county-level city under a province yields an empty district.
        QTest::newRow("county unit as city") << "湖北省仙桃市沙嘴街道"
                                             << QStringList{"湖北", "仙桃市", "", "沙嘴街道"};
    }
    void parsesAgainstTheRealData() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ShopCar car(builtAreaDb());
        QStringList got;
        // The two optional arguments are ignored; if jiance never calls back, got stays empty and
        // the comparison fails.
        car.jiance(text, [&](const std::optional<QString>&, const std::optional<QString>&,
                             const QString& province, const QString& city, const QString& district,
                             const QString& rest) { got = {province, city, district, rest}; });
        QCOMPARE(got, expected);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestAreaDb)
#include "tst_areadb.moc"
