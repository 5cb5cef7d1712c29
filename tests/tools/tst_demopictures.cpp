// The demo back-end's product pictures: every picture row has an address of its own, so a delete
// by address takes exactly the picture it names, once, and its id is never given to another; a
// product's cover follows the pictures left; a product has its picture rows from its creation, so
// reading its detail writes nothing. An earlier build's data folder (shared sample addresses,
// plain row ids, products without rows) is mended so once at start.
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

namespace {

const QString kPicturesPassword = QStringLiteral("p1ctures-pw");

} // namespace

class TestDemoPictures : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    DemoInProcess& demo() { return *m_demo; }
    QString scalar(const QString& sql, const QVariantList& binds = {})
    {
        return demo().store().scalar(sql, binds).toString();
    }
    // The seller's own products, oldest first.
    QStringList ownProducts()
    {
        QStringList ids;
        for (const auto& p : demo().store().rows(QStringLiteral("SELECT id FROM goods_products WHERE owner_id = ? ORDER BY id"),
                                                 {demo().shop}))
            ids << p[u"id"].toString();
        return ids;
    }
    // The picture addresses the product's detail gives.
    QStringList addresses(const QString& product)
    {
        QStringList out;
        for (const auto& a : demo().call("productdetail", {{"product_id", product}})["data"][u"thumb_pic"].toArray())
            out << a.toString();
        return out;
    }
    QJsonObject deletePicture(const QString& address) { return demo().call("productpicdel", {{"path", address}}); }
    // Every picture row and cover, to compare before and after.
    QString pictureRows()
    {
        QStringList rows;
        for (const auto& r : demo().store().rows(QStringLiteral(
                 "SELECT 'row', id, product_id, path FROM goods_pictures UNION ALL"
                 " SELECT 'cover', id, id, pic FROM goods_products ORDER BY 1, 2")))
            rows << QStringList{r[u"id"].toString(), r[u"product_id"].toString(), r[u"path"].toString()}.join(' ');
        return rows.join('\n');
    }
    // Stops the server and leaves the folder as an earlier build wrote it: picture ids plain row
    // ids, the sample files shared (the first three own products' rows starting at product1.png,
    // product2.png, product3.png), and the other products with their cover only.
    void makeEarlier()
    {
        const QStringList own = ownProducts();
        demo().stop();
        DemoStore old;
        QString error;
        QVERIFY2(old.open(demo().dir.filePath("demo.sqlite"), &error), qPrintable(error));
        for (const char* sql : {"DROP TABLE goods_pictures",
                                "CREATE TABLE goods_pictures (id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL,"
                                " path TEXT NOT NULL)",
                                "UPDATE goods_products SET pic = 'product' || ((id - 1) % 6 + 1) || '.png'"})
            QVERIFY(old.change(QLatin1String(sql)) >= 0);
        for (int i = 0; i < 3; ++i)
            for (int p = 0; p < 3; ++p)
                QVERIFY(old.insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path) VALUES (?, ?)"),
                                   {own[i], QStringLiteral("product%1.png").arg(i + p + 1)}) > 0);
        old.close();
    }
    void restart()
    {
        QString error;
        QVERIFY2(demo().restart(&error), qPrintable(error));
    }

private slots:
    void initTestCase() { WriteGate::install(); }
    void cleanupTestCase() { WriteGate::uninstall(); }
    void init()
    {
        m_demo = std::make_unique<DemoInProcess>(kPicturesPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanup()
    {
        WriteGate::release(); // a failed check must not leave a request held
        m_demo.reset();
    }

    void aDeleteTakesThePictureItNames_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("new data folder") << false;
        QTest::newRow("earlier data folder") << true;
    }
    void aDeleteTakesThePictureItNames()
    {
        QFETCH(bool, earlier);
        if (earlier) {
            makeEarlier();
            restart();
        }
        const QStringList own = ownProducts();
        const QStringList first = addresses(own[0]);
        const QStringList second = addresses(own[1]);
        QCOMPARE(first.size(), 3);
        QCOMPARE(second.size(), 3);
        QCOMPARE(deletePicture(second[0])["code"].toInt(-1), 0);
        QCOMPARE(addresses(own[1]), second.mid(1));
        QCOMPARE(addresses(own[0]), first);
        // Each picture shows what it showed before.
        for (const QString& address : second.mid(1))
            QVERIFY2(!demo().client->fetch(address).isEmpty(), qPrintable(address));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT path) FROM goods_pictures")), QStringLiteral("0"));
    }

    // An earlier folder's product listed with its cover alone has it as its picture from the start
    // on, once; reading its detail, in either form, files nothing.
    void aProductHasItsPicturesBeforeItIsRead_data()
    {
        QTest::addColumn<bool>("query");
        QTest::newRow("signed") << false;
        QTest::newRow("cached query") << true;
    }
    void aProductHasItsPicturesBeforeItIsRead()
    {
        QFETCH(bool, query);
        const QString product = ownProducts().value(7);
        makeEarlier();
        restart();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods_pictures WHERE product_id = ?"), {product}),
                 QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods_products p WHERE pic <> '' AND NOT EXISTS"
                                       " (SELECT 1 FROM goods_pictures g WHERE g.product_id = p.id)")),
                 QStringLiteral("0"));
        restart();
        const QString started = pictureRows();
        for (int i = 0; i < 3; ++i) {
            const QJsonObject detail = query ? demo().ask("productdetail", {{"product_id", product}})
                                             : demo().call("productdetail", {{"product_id", product}});
            QCOMPARE(detail["data"][u"thumb_pic"].toArray().size(), 1);
        }
        QCOMPARE(pictureRows(), started);
    }

    // A delete held at the start of its write while the picture is deleted and another product's
    // picture filed: it finds nothing to take, and the new picture keeps an id of its own.
    void aPictureDeletedTwiceIsTakenOnce()
    {
        const QStringList own = ownProducts();
        const qint64 mine = demo().store().insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path)"
                                                                 " VALUES (?, 'held_delete.png')"), {own[3]});
        QVERIFY(mine > 0);
        const QString address = demo().server->attachmentUrl(QStringLiteral("held_delete.png"));
        WriteGate::arm();
        QNetworkReply* held = demo().client->startSigned("productpicdel", {{"path", address}}, demo().token);
        QTRY_VERIFY(WriteGate::holding() || held->isFinished());
        QVERIFY2(WriteGate::holding(), "the delete did not come to its write");
        QCOMPARE(deletePicture(address)["code"].toInt(-1), 0);
        const qint64 other = demo().store().insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path)"
                                                                  " VALUES (?, 'filed_meanwhile.png')"), {own[4]});
        QVERIFY(other > mine);
        WriteGate::release();
        const QJsonObject answer = demo().client->finish(held);
        QCOMPARE(answer["msg"].toString(), QStringLiteral("图片不存在"));
        QCOMPARE(deletePicture(address)["msg"].toString(), QStringLiteral("图片不存在"));
        QCOMPARE(scalar(QStringLiteral("SELECT product_id FROM goods_pictures WHERE id = ?"), {other}), own[4]);
    }

    void aProductsLastPictureStaysDeleted()
    {
        const QString product = ownProducts().value(3);
        const QStringList pictures = addresses(product);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(deletePicture(pictures[0])["code"].toInt(-1), 0);
        for (int start = 0; start < 2; ++start) {
            QVERIFY(addresses(product).isEmpty());
            QVERIFY(demo().ask("productdetail", {{"product_id", product}})["data"][u"product_pic"].toArray().isEmpty());
            QCOMPARE(scalar(QStringLiteral("SELECT pic FROM goods_products WHERE id = ?"), {product}), QString(""));
            restart();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods_pictures WHERE product_id = ?"), {product}),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TestDemoPictures)
#include "tst_demopictures.moc"
