// The price typed on the publishing form is the product's own: the detail the editor reopens
// with answers it, whatever its spec rows ask. A product of an earlier build's data folder, which
// has none stored, answers its first spec row's price, and the upgrade keeps every product.
#include "support/DemoInProcess.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>

namespace {

const QString kPricePassword = QStringLiteral("price-pw-42");

} // namespace

class TestDemoProductPrice : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    DemoInProcess& demo() { return *m_demo; }
    // Publishes (or, with `product`, edits) a product of one spec row; the reply.
    QJsonObject publish(const QString& price, const QString& specPrice, const QString& product = QString())
    {
        DemoInProcess::Fields fields{{"cid", "1"}, {"brand_id", "101"}, {"name", QStringLiteral("定价试验")},
                                     {"price", price}, {"detail_info", ""},
                                     {"stock_list", QStringLiteral(R"([{"sku_str":"默认","price":"%1","stock_num":"5"}])")
                                                        .arg(specPrice)}};
        QList<DemoClient::FilePart> pictures;
        if (product.isEmpty())
            pictures.append({"product_pics[]", "product_pics[0].jpg", DemoClient::smallJpeg()});
        else
            fields.insert("product_id", product);
        return demo().client->finish(demo().client->startSignedUpload("addproduct", fields, demo().token, pictures));
    }
    QString detailPrice(const QString& product)
    {
        return demo().call("productdetail", {{"product_id", product}})["data"][u"price"].toString();
    }
    // Every product as it stands, but for its own price.
    QString products()
    {
        QStringList out;
        for (const auto& p : demo().store().rows(QStringLiteral("SELECT id, owner_id, brand_id, cid, name, pic, detail, status"
                                                                " FROM goods_products ORDER BY id")))
            out << QString::fromUtf8(QJsonDocument(p.toObject()).toJson(QJsonDocument::Compact));
        return out.join('\n');
    }

private slots:
    void init()
    {
        m_demo = std::make_unique<DemoInProcess>(kPricePassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanup() { m_demo.reset(); }

    void theDetailAnswersThePriceTyped_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("specPrice");
        QTest::addColumn<bool>("earlier"); // the folder then made as an earlier build left it
        QTest::addColumn<QString>("answered");
        QTest::newRow("above its spec row") << "99.5" << "88" << false << "99.50";
        QTest::newRow("below its spec row") << "12" << "30.25" << false << "12.00";
        QTest::newRow("none typed") << "" << "88" << false << "88.00";
        QTest::newRow("earlier data folder") << "99.5" << "88" << true << "88.00";
    }
    void theDetailAnswersThePriceTyped()
    {
        QFETCH(QString, price);
        QFETCH(QString, specPrice);
        QFETCH(bool, earlier);
        QFETCH(QString, answered);
        const QJsonObject published = publish(price, specPrice);
        QCOMPARE(published["code"].toInt(-1), 0);
        const QString product = published["data"][u"product_id"].toString();
        const QString sample = demo().store().scalar(QStringLiteral("SELECT MIN(id) FROM goods_products WHERE owner_id = ?"),
                                                     {demo().shop}).toString();
        const QString samplePrice = detailPrice(sample);
        if (earlier) {
            const QString before = products();
            demo().stop();
            DemoStore old;
            QString error;
            QVERIFY2(old.open(demo().dir.filePath("demo.sqlite"), &error), qPrintable(error));
            QVERIFY(old.change(QStringLiteral("ALTER TABLE goods_products DROP COLUMN price_cents")) >= 0);
            old.close();
            QVERIFY2(demo().restart(&error), qPrintable(error));
            QCOMPARE(products(), before);
        }
        QCOMPARE(detailPrice(product), answered);
        QCOMPARE(demo().ask("productdetail", {{"product_id", product}})["data"][u"price"].toString(), answered);
        // The samples have no price of their own: they answer as before.
        QCOMPARE(detailPrice(sample), samplePrice);
        // An edit keeps the price it brings.
        QCOMPARE(publish("66.6", specPrice, product)["code"].toInt(-1), 0);
        QCOMPARE(detailPrice(product), QStringLiteral("66.60"));
    }
};

QTEST_MAIN(TestDemoProductPrice)
#include "tst_demoproductprice.moc"
