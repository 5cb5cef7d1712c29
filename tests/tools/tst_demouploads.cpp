// The demo back-end's picture uploads (a product's pictures, the shop's logo and background, the
// head picture, an after-sales request's photos): the pictures are decoded and re-encoded before
// the request's write, so another seller's write is answered at once while a big upload decodes,
// and only a few at once, the bodies waiting for their turn bounded together; counts, one part per field that holds one picture, and what each part
// is are checked before anything is decoded; the files of a request that is refused, or whose write fails, are not
// left behind, and a picture replaced or deleted leaves with its record once that write commits.
#include "demo-backend/HttpService.h"
#include "demo-backend/PasswordHash.h"
#include "demo-backend/UploadedPictures.h"
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"
#include "support/HeldPictures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>

namespace {

const QString kUploadsPassword = QStringLiteral("uploads-pw-9");
const QString kSecondPassword = QStringLiteral("second-shop-pw");

// The actions that take pictures.
enum class Upload { Product, ShopPictures, HeadPicture, Refund, Exchange };
// The actions that stop a record referring to a picture.
enum class Drop { HeadPicture, ShopLogo, ShopBackground, ProductPicture };

// The answer's code and text, whichever envelope the action answers in.
int codeOf(const QJsonObject& answer) { return answer.value(answer.contains("code") ? "code" : "error").toInt(-1); }
QString messageOf(const QJsonObject& answer)
{
    return answer.value(answer.contains("msg") ? "msg" : "error_info").toString();
}

} // namespace

Q_DECLARE_METATYPE(Upload)
Q_DECLARE_METATYPE(Drop)

class TestDemoUploads : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    DemoInProcess& demo() { return *m_demo; }
    QString scalar(const QString& sql, const QVariantList& binds = {})
    {
        return demo().store().scalar(sql, binds).toString();
    }
    QStringList attachedFiles() { return QDir(demo().dir.filePath("attached")).entryList(QDir::Files, QDir::Name); }
    // A line of the seller's that no after-sales request names yet.
    QString freeLine()
    {
        return scalar(QStringLiteral("SELECT p.id FROM order_products p JOIN orders o ON o.id = p.order_id"
                                     " WHERE o.merchant_id = ? AND p.can_type = '1' AND TRIM(p.is_return) = ''"
                                     " AND NOT EXISTS (SELECT 1 FROM order_returns x WHERE x.order_product_id = p.id)"
                                     " AND NOT EXISTS (SELECT 1 FROM exchanges e WHERE e.order_product_id = p.id)"
                                     " ORDER BY p.id DESC LIMIT 1"), {demo().shop});
    }
    // The request's text fields (for an after-sales request, about `line`) and the field its
    // pictures go in.
    DemoInProcess::Fields fieldsOf(Upload upload, const QString& line)
    {
        switch (upload) {
        case Upload::Product:
            return {{"cid", "1"}, {"brand_id", "101"}, {"name", QStringLiteral("大图商品")}, {"price", "10"},
                    {"detail_info", ""}, {"stock_list", R"([{"sku_str":"默认","price":"10","stock_num":"3"}])"}};
        case Upload::ShopPictures:
        case Upload::HeadPicture:
            return {};
        case Upload::Refund:
            return {{"return_mode", "1"}, {"order_product_id", line}, {"reason_id", "1"}, {"return_money", "1.00"},
                    {"express_fee", "0"}, {"reason_msg", ""}};
        case Upload::Exchange: {
            const QJsonArray products{QJsonObject{{"num", "1"}, {"exchange_reason_id", "5"}, {"appearance", "1"},
                                                  {"packaging", "2"}, {"problem_type", "1"}, {"order_product_id", line}}};
            return {{"channels_id", demo().shop},
                    {"order_id", scalar(QStringLiteral("SELECT order_id FROM order_products WHERE id = ?"), {line})},
                    {"consignee", QStringLiteral("张三")}, {"mobile", "13800001111"}, {"message", ""},
                    {"return_products",
                     QString::fromLatin1(QJsonDocument(products).toJson(QJsonDocument::Compact).toBase64())}};
        }
        }
        return {};
    }
    static QStringList fieldsFor(Upload upload, int count)
    {
        switch (upload) {
        case Upload::Product: return QStringList(count, QStringLiteral("product_pics[]"));
        case Upload::ShopPictures: return QStringList{"shop_logo", "background"}.mid(0, count);
        case Upload::HeadPicture: return QStringList(count, QStringLiteral("portrait"));
        case Upload::Refund: return QStringList(count, QStringLiteral("FILES[]"));
        case Upload::Exchange: return QStringList(count, QStringLiteral("file"));
        }
        return {};
    }
    // Sends the upload with one part per picture, each in the field named beside it.
    QNetworkReply* send(Upload upload, const QList<QPair<QString, QByteArray>>& pictures, const QString& line = QString())
    {
        QList<DemoClient::FilePart> files;
        for (int i = 0; i < pictures.size(); ++i)
            files.append({pictures[i].first, QStringLiteral("p%1.jpg").arg(i), pictures[i].second});
        const QString c = upload == Upload::Product        ? "addproduct"
                          : upload == Upload::ShopPictures ? "merchantedit"
                          : upload == Upload::HeadPicture  ? "useredit"
                          : upload == Upload::Refund       ? "orderreturn"
                                                           : "returnapply";
        return demo().client->startSignedUpload(c, fieldsOf(upload, line), demo().token, files,
                                                upload == Upload::Refund ? "return_product" : "");
    }
    static QList<QPair<QString, QByteArray>> picturesIn(const QStringList& fields, const QByteArray& bytes)
    {
        QList<QPair<QString, QByteArray>> out;
        for (const QString& field : fields)
            out.append({field, bytes});
        return out;
    }
    // Every record's text that may name an uploaded file.
    QString namedFiles()
    {
        QStringList out;
        for (const char* sql : {"SELECT group_concat(path) FROM goods_pictures",
                                "SELECT group_concat(shop_logo || ',' || COALESCE(shop_background, '')) FROM merchants",
                                "SELECT group_concat(portrait) FROM users", "SELECT group_concat(pics) FROM order_returns",
                                "SELECT group_concat(pics) FROM exchanges"})
            out << scalar(QLatin1String(sql));
        return out.join(',');
    }

    bool attached(const QString& file) { return QFile::exists(QDir(demo().dir.filePath("attached")).filePath(file)); }
    // An upload of the picture's field with a small JPEG, and text fields; its answer.
    QJsonObject uploadJpeg(const QString& c, const QString& field, const DemoInProcess::Fields& fields = {})
    {
        return demo().client->finish(demo().client->startSignedUpload(
            c, fields, demo().token, {{field, QStringLiteral("p.jpg"), DemoClient::smallJpeg()}}));
    }
    // The file the record names now that `drop` takes away (an uploaded one: the samples stay).
    QString fileToDrop(Drop drop)
    {
        switch (drop) {
        case Drop::HeadPicture:
            return codeOf(uploadJpeg("useredit", "portrait")) == 0
                       ? scalar(QStringLiteral("SELECT portrait FROM users WHERE id = ?"), {demo().user}) : QString();
        case Drop::ShopLogo:
        case Drop::ShopBackground: {
            const bool logo = drop == Drop::ShopLogo;
            return codeOf(uploadJpeg("merchantedit", logo ? "shop_logo" : "background")) == 0
                       ? scalar(QStringLiteral("SELECT %1 FROM merchants WHERE id = ?").arg(logo ? "shop_logo" : "shop_background"),
                                {demo().shop})
                       : QString();
        }
        case Drop::ProductPicture: {
            QList<DemoClient::FilePart> files;
            for (const char* name : {"a.jpg", "b.jpg"})
                files.append({"product_pics[]", QLatin1String(name), DemoClient::smallJpeg()});
            if (codeOf(demo().client->finish(demo().client->startSignedUpload(
                    "addproduct", fieldsOf(Upload::Product, QString()), demo().token, files))) != 0)
                return {};
            return scalar(QStringLiteral("SELECT path FROM goods_pictures WHERE product_id = (SELECT MAX(id) FROM goods_products)"
                                         " ORDER BY id LIMIT 1"));
        }
        }
        return {};
    }
    // Replaces the picture (the shop's name with the logo) or deletes it; the answer.
    QJsonObject dropPicture(Drop drop, const QString& file)
    {
        switch (drop) {
        case Drop::HeadPicture: return uploadJpeg("useredit", "portrait");
        case Drop::ShopLogo: return uploadJpeg("merchantedit", "shop_logo", {{"merchant_name", QStringLiteral("换了标志的店")}});
        case Drop::ShopBackground: return uploadJpeg("merchantedit", "background");
        case Drop::ProductPicture:
            return demo().call("productpicdel", {{"path", demo().server->attachmentUrl(file)}});
        }
        return {};
    }

private slots:
    // One server for every case: each takes an order line no request names yet.
    void initTestCase()
    {
        heldpictures::install();
        WriteGate::install();
        m_demo = std::make_unique<DemoInProcess>(kUploadsPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
        QVERIFY(demo().store().change(QStringLiteral("UPDATE users SET password_hash = ? WHERE login_name = 'demo_second_shop'"),
                                      {passwordhash::make(kSecondPassword)}) == 1);
    }
    void cleanupTestCase()
    {
        m_demo.reset();
        WriteGate::uninstall();
    }
    void cleanup()
    {
        // A failed check must leave no request held, nor a write refused.
        heldpictures::release();
        WriteGate::release();
        demo().store().exec(QStringLiteral("DROP TRIGGER IF EXISTS refused_write"));
        demo().store().exec(QStringLiteral("DROP TABLE IF EXISTS refused_commit"));
    }

    void anotherSellersWriteIsAnsweredWhileAnUploadDecodes_data()
    {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<int>("count");
        QTest::newRow("product") << Upload::Product << 3;
        QTest::newRow("shop logo and background") << Upload::ShopPictures << 2;
        QTest::newRow("head picture") << Upload::HeadPicture << 1;
        QTest::newRow("refund") << Upload::Refund << 2;
        QTest::newRow("exchange") << Upload::Exchange << 2;
    }
    void anotherSellersWriteIsAnsweredWhileAnUploadDecodes()
    {
        QFETCH(Upload, upload);
        QFETCH(int, count);
        const QString other = demo().client->signIn(QStringLiteral("demo_second_shop"), kSecondPassword);
        QVERIFY(!other.isEmpty());
        const QString line = freeLine();
        const QStringList before = attachedFiles();

        heldpictures::hold();
        QNetworkReply* uploading = send(upload, picturesIn(fieldsFor(upload, count), heldpictures::picture()), line);
        QTRY_VERIFY(heldpictures::begun() > 0 || uploading->isFinished());
        QVERIFY2(!uploading->isFinished(), "the upload was answered before it decoded its pictures");
        QNetworkReply* feedback = demo().client->startSigned("feedback", {{"feedback_type", "1"},
                                                                          {"content", QStringLiteral("上传时的反馈")}}, other);
        QTRY_VERIFY_WITH_TIMEOUT(feedback->isFinished(), 5000);
        const QJsonObject answered = demo().client->finish(feedback);
        QCOMPARE(answered["code"].toInt(-1), 0);
        QVERIFY(!uploading->isFinished());

        heldpictures::release();
        const QJsonObject uploaded = demo().client->finish(uploading);
        QCOMPARE(codeOf(uploaded), 0);
        // Each picture is kept once, and named by the record it was sent for.
        QStringList added = attachedFiles();
        for (const QString& file : before)
            added.removeOne(file);
        QCOMPARE(added.size(), count);
        const QString named = namedFiles();
        for (const QString& file : std::as_const(added))
            QVERIFY2(named.contains(file), qPrintable(file));
    }

    // However many uploads come together, only a few pictures are decoded at once: the others wait
    // for their turn, and are decoded and answered once it comes.
    void onlyAFewPicturesDecodeAtOnce()
    {
        const int atOnce = UploadedPictures::kDecodingAtOnce;
        heldpictures::hold();
        QList<QNetworkReply*> uploads;
        for (int i = 0; i <= atOnce; ++i)
            uploads << send(Upload::HeadPicture, picturesIn({"portrait"}, heldpictures::picture()));
        QTRY_COMPARE(heldpictures::begun() + UploadedPictures::waitingToDecode(), atOnce + 1);
        QCOMPARE(heldpictures::begun(), atOnce);

        heldpictures::release();
        for (QNetworkReply* upload : std::as_const(uploads))
            QCOMPARE(codeOf(demo().client->finish(upload)), 0);
        QCOMPARE(heldpictures::begun(), atOnce + 1);
        QCOMPARE(UploadedPictures::waitingToDecode(), 0);
    }

    // The bodies of uploads that wait for their turn are bounded together: one whose bytes would
    // pass the bound is refused as busy and keeps nothing; once those before it are answered, an
    // upload is taken again.
    void anUploadPastTheBytesInFlightIsRefusedAsBusy()
    {
        const HttpService::Limits limits;
        const QByteArray big = heldpictures::picture() + QByteArray(limits.multipartBodyBytes - 64 * 1024, 'x');
        const qsizetype fit = limits.bodyBytesInFlight / (big.size() + 1024); // with the text parts
        QVERIFY(fit >= 1 && (fit + 1) * big.size() > limits.bodyBytesInFlight);
        const QString portrait = scalar(QStringLiteral("SELECT portrait FROM users WHERE id = ?"), {demo().user});
        const QStringList filesBefore = attachedFiles();
        // A client each, so none waits for a connection of another.
        std::vector<std::unique_ptr<DemoClient>> clients;
        const auto upload = [&] {
            auto& client = clients.emplace_back(std::make_unique<DemoClient>(demo().server->endpoint()));
            return client->startSignedUpload("useredit", {}, demo().token, {{"portrait", "big.jpg", big}});
        };

        heldpictures::hold();
        QList<QNetworkReply*> held;
        for (qsizetype i = 0; i < fit; ++i)
            held << upload();
        // Big bodies: a loaded or sanitized build takes seconds to take them all in.
        QTRY_COMPARE_WITH_TIMEOUT(heldpictures::begun() + UploadedPictures::waitingToDecode(), fit, 30000);

        int status = 0;
        const QJsonObject busy = clients.back()->finish(upload(), &status);
        QCOMPARE(status, 503);
        QCOMPARE(messageOf(busy), QStringLiteral("服务器繁忙,请稍后再试"));
        QCOMPARE(attachedFiles(), filesBefore);
        QCOMPARE(heldpictures::begun() + UploadedPictures::waitingToDecode(), fit);

        heldpictures::release();
        for (int i = 0; i < held.size(); ++i)
            QCOMPARE(codeOf(clients[size_t(i)]->finish(held[i])), 0);
        QVERIFY(scalar(QStringLiteral("SELECT portrait FROM users WHERE id = ?"), {demo().user}) != portrait);
        QCOMPARE(codeOf(clients.back()->finish(upload())), 0);
    }

    // Refused for the count or the fields of its parts, or for a part that is no picture, before
    // any picture is decoded: nothing is written, and no file stays.
    void anUploadRefusedForItsPartsDecodesNothing_data()
    {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("lastNoPicture"); // the last part's bytes are not a picture
        QTest::addColumn<QString>("refusal");
        QTest::newRow("eleven product pictures") << Upload::Product << QStringList(11, "product_pics[]") << false
                                                 << QStringLiteral("商品图片须为1到10张");
        QTest::newRow("a product part that is no picture") << Upload::Product << QStringList(4, "product_pics[]") << true
                                                           << QStringLiteral("图片格式错误");
        QTest::newRow("two shop logos") << Upload::ShopPictures << QStringList{"shop_logo", "background", "shop_logo"}
                                        << false << QStringLiteral("每项只能上传1张图片");
        QTest::newRow("a shop background that is no picture")
            << Upload::ShopPictures << QStringList{"shop_logo", "background"} << true << QStringLiteral("图片格式错误");
        QTest::newRow("two head pictures") << Upload::HeadPicture << QStringList{"portrait", "portrait"} << false
                                           << QStringLiteral("每项只能上传1张图片");
        QTest::newRow("four refund photos") << Upload::Refund << QStringList(4, "FILES[]") << false
                                            << QStringLiteral("最多上传3张图片");
        QTest::newRow("an exchange photo that is no picture") << Upload::Exchange << QStringList{"file", "file"} << true
                                                              << QStringLiteral("图片格式错误");
    }
    void anUploadRefusedForItsPartsDecodesNothing()
    {
        QFETCH(Upload, upload);
        QFETCH(QStringList, fields);
        QFETCH(bool, lastNoPicture);
        QFETCH(QString, refusal);
        auto pictures = picturesIn(fields, heldpictures::picture());
        if (lastNoPicture)
            pictures.last().second = "not a picture";
        const QStringList before = attachedFiles();
        const QString named = namedFiles();
        heldpictures::hold();
        QNetworkReply* uploading = send(upload, pictures, freeLine());
        QTRY_VERIFY_WITH_TIMEOUT(uploading->isFinished(), 30000);
        QCOMPARE(heldpictures::begun(), 0);
        const QJsonObject answer = demo().client->finish(uploading);
        QCOMPARE(messageOf(answer), refusal);
        QCOMPARE(codeOf(answer), 1);
        QCOMPARE(attachedFiles(), before);
        QCOMPARE(namedFiles(), named);
    }

    // The pictures of a request whose write fails, or that loses to a request filed meanwhile,
    // are removed again: no file stays that no record names.
    void thePicturesOfAnUploadNotWrittenAreNotKept_data()
    {
        QTest::addColumn<Upload>("upload");
        QTest::addColumn<QString>("failing"); // the write that fails; empty: a request meanwhile takes the line
        QTest::addColumn<QString>("refusal");
        const QString notWritten = QStringLiteral("操作失败,请稍后再试");
        QTest::newRow("product") << Upload::Product << "INSERT ON goods_pictures" << notWritten;
        QTest::newRow("shop pictures") << Upload::ShopPictures << "UPDATE ON merchants" << notWritten;
        QTest::newRow("head picture") << Upload::HeadPicture << "UPDATE ON users" << notWritten;
        QTest::newRow("refund") << Upload::Refund << "INSERT ON order_returns" << notWritten;
        QTest::newRow("exchange") << Upload::Exchange << "INSERT ON exchanges" << notWritten;
        QTest::newRow("refund of a line asked about meanwhile") << Upload::Refund << "" << QStringLiteral("该商品已申请过售后");
    }
    void thePicturesOfAnUploadNotWrittenAreNotKept()
    {
        QFETCH(Upload, upload);
        QFETCH(QString, failing);
        QFETCH(QString, refusal);
        const QString line = freeLine();
        const QStringList before = attachedFiles();
        const auto pictures = picturesIn(fieldsFor(upload, upload == Upload::HeadPicture ? 1 : 2), DemoClient::smallJpeg());
        QJsonObject answer;
        if (failing.isEmpty()) {
            WriteGate::arm();
            QNetworkReply* held = send(upload, pictures, line);
            QTRY_VERIFY(WriteGate::holding() || held->isFinished());
            QVERIFY2(WriteGate::holding(), "the request did not come to its write");
            QCOMPARE(demo().call("orderreturn", fieldsOf(Upload::Refund, line), "return_product")["code"].toInt(-1), 0);
            WriteGate::release();
            answer = demo().client->finish(held);
        } else {
            QVERIFY(demo().store().change(QStringLiteral("CREATE TRIGGER refused_write BEFORE %1 BEGIN"
                                                         " SELECT RAISE(ABORT, 'refused by the test'); END").arg(failing)) >= 0);
            answer = demo().client->finish(send(upload, pictures, line));
        }
        QCOMPARE(messageOf(answer), refusal);
        QCOMPARE(codeOf(answer), 1);
        QCOMPARE(attachedFiles(), before);
    }

    // A picture replaced or deleted leaves the attachments once the write that stops referring
    // to it commits; it stays when that write is not committed, or while another record names it.
    void aPictureNoRecordNamesGoesOnceItsWriteCommits_data()
    {
        QTest::addColumn<Drop>("drop");
        QTest::addColumn<QString>("uncommitted"); // the picture's own write, which the commit then refuses
        QTest::addColumn<QString>("alsoNaming");  // a statement that has another record name the file
        QTest::newRow("head picture replaced") << Drop::HeadPicture << "" << "";
        QTest::newRow("shop logo replaced") << Drop::ShopLogo << "" << "";
        QTest::newRow("shop background replaced") << Drop::ShopBackground << "" << "";
        QTest::newRow("product picture deleted") << Drop::ProductPicture << "" << "";
        QTest::newRow("head picture replaced, not committed") << Drop::HeadPicture << "UPDATE OF portrait ON users" << "";
        QTest::newRow("shop logo replaced, not committed") << Drop::ShopLogo << "UPDATE OF shop_logo ON merchants" << "";
        QTest::newRow("product picture deleted, not committed") << Drop::ProductPicture << "DELETE ON goods_pictures" << "";
        QTest::newRow("product picture deleted that an order line shows")
            << Drop::ProductPicture << ""
            << "UPDATE order_products SET thumb = ? WHERE id = (SELECT MIN(id) FROM order_products)";
    }
    void aPictureNoRecordNamesGoesOnceItsWriteCommits()
    {
        QFETCH(Drop, drop);
        QFETCH(QString, uncommitted);
        QFETCH(QString, alsoNaming);
        const QString file = fileToDrop(drop);
        QVERIFY(!file.isEmpty());
        QVERIFY(attached(file));
        if (!alsoNaming.isEmpty())
            QCOMPARE(demo().store().change(alsoNaming, {file}), 1);
        // The write goes through, and leaves a row that breaks a deferred reference: its commit is
        // refused, and the request's transaction rolled back.
        if (!uncommitted.isEmpty())
            for (const QString& sql : {QStringLiteral("CREATE TABLE refused_commit (merchant_id INTEGER"
                                                      " REFERENCES merchants(id) DEFERRABLE INITIALLY DEFERRED)"),
                                       QStringLiteral("CREATE TRIGGER refused_write AFTER %1 BEGIN"
                                                      " INSERT INTO refused_commit VALUES (-1); END").arg(uncommitted)})
                QVERIFY(demo().store().change(sql) >= 0);
        const QJsonObject answer = dropPicture(drop, file);
        QCOMPARE(codeOf(answer), uncommitted.isEmpty() ? 0 : 1);
        QCOMPARE(namedFiles().contains(file), !uncommitted.isEmpty());
        QCOMPARE(attached(file), !uncommitted.isEmpty() || !alsoNaming.isEmpty());
    }
};

QTEST_MAIN(TestDemoUploads)
#include "tst_demouploads.moc"
