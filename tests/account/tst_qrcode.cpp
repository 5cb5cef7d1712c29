// The shop QR code: where its modules stand, the framed logo over its centre, and that the
// composed picture still decodes to the shop address with a real decoder.
#include "account/QRCodeArt.h"
#include "account/QRCodeBuilder.h"
#include "account/QRCodeDrawing.h"
#include "account/QRCodeGenerator.h"

#include <qrencode.h>
#include <zbar.h>

#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using CodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

CodePtr encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return CodePtr(QRcode_encodeString(utf8.constData(), 0, QRCodeDrawing::kLevel, QR_MODE_8, 1),
                   &QRcode_free);
}

// The picture as a phone shows it on a white page, read by zbar.
QStringList decode(const QImage& picture) {
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());

    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar::zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar::zbar_scan_image(scanner, image);
    QStringList found;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s;
         s = zbar::zbar_symbol_next(s))
        found << QString::fromUtf8(zbar::zbar_symbol_get_data(s));
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return found;
}

// A shop logo as sellers upload them: a coloured tile with a white letter.
QImage sampleLogo() {
    QImage logo(120, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 120, 120);
    g.setColorAt(0, QColor(255, 120, 90));
    g.setColorAt(1, QColor(200, 40, 80));
    p.fillRect(logo.rect(), g);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("M"));
    return logo;
}

QImage solid(const QColor& c) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

// Area of the pixel (px, py) that the dark modules cover, 0..1, with modules of side s
// starting `margin` modules in.
double coverage(const QRcode* code, int margin, double s, int px, int py) {
    double area = 0;
    const int w = code->width;
    const int c0 = std::max(0, int(std::floor(px / s)) - margin - 1);
    const int r0 = std::max(0, int(std::floor(py / s)) - margin - 1);
    for (int r = r0; r < w && (r + margin) * s < py + 1; ++r) {
        for (int c = c0; c < w && (c + margin) * s < px + 1; ++c) {
            if (!(code->data[r * w + c] & 1))
                continue;
            const double x0 = (c + margin) * s, y0 = (r + margin) * s;
            const double ox = std::min(px + 1.0, x0 + s) - std::max(double(px), x0);
            const double oy = std::min(py + 1.0, y0 + s) - std::max(double(py), y0);
            if (ox > 0 && oy > 0)
                area += ox * oy;
        }
    }
    return area;
}

} // namespace

class TestQRCode : public QObject {
    Q_OBJECT

private slots:
    // Every pixel holds exactly the share of black that the modules at (c + m)·s, (r + m)·s
    // of side s = size / (width + 2m) give it: the quiet zone, the module size, transparent
    // light modules and edges that fall between pixels all show here.
    void modulesStandWhereTheyArePlaced_data() {
        QTest::addColumn<bool>("builder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("width");
        QTest::newRow("row picture, 25 modules") << false << "http://m.shop.cn/s/1024" << 80.0 << 25;
        QTest::newRow("fraction of a pixel is cut off") << false << "http://m.shop.cn/s/1024" << 80.9 << 25;
        QTest::newRow("viewer width") << false << "http://m.merivo.cn/shop.php?id=88231&f=qr" << 375.0 << 0;
        QTest::newRow("wider margin") << true << "http://m.shop.cn/s/1024" << 120.0 << 25;
    }
    void modulesStandWhereTheyArePlaced() {
        QFETCH(bool, builder);
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(int, width);
        const CodePtr code = encode(text);
        QVERIFY(code);
        if (width)
            QCOMPARE(code->width, width);
        const int margin = builder ? 5 : 3;
        const QImage picture = builder ? QRCodeBuilder::qrImageForString(text, size)
                                       : QRCodeGenerator::qrImageForString(text, size);
        const int side = int(size);
        QCOMPARE(picture.size(), QSize(side, side));
        QVERIFY(picture.hasAlphaChannel());
        const double s = double(float(double(side) / (code->width + 2 * margin)));
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int partial = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb px = argb.pixel(x, y);
                const int expected = int(std::lround(255 * coverage(code.get(), margin, s, x, y)));
                if (std::abs(qAlpha(px) - expected) > 6)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: alpha %3, expected %4")
                                         .arg(x).arg(y).arg(qAlpha(px)).arg(expected)));
                QCOMPARE(qRed(px) | qGreen(px) | qBlue(px), 0); // black only
                if (expected > 20 && expected < 235)
                    ++partial;
            }
        }
        // Module edges that fall inside pixels are shared, not rounded to a whole pixel.
        if (std::abs(s - std::round(s)) > 0.05)
            QVERIFY(partial > 0);
    }

    void nothingToDraw_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::newRow("empty text") << QString() << 80.0;
        QTest::newRow("no room") << QStringLiteral("http://m.shop.cn") << 0.5;
        QTest::newRow("negative side") << QStringLiteral("http://m.shop.cn") << -80.0;
        QTest::newRow("not a number") << QStringLiteral("http://m.shop.cn") << std::nan("");
        QTest::newRow("more than a symbol holds") << QString(8000, QLatin1Char('x')) << 80.0;
    }
    void nothingToDraw() {
        QFETCH(QString, text);
        QFETCH(double, size);
        QVERIFY(QRCodeGenerator::qrImageForString(text, size).isNull());
        QVERIFY(QRCodeBuilder::qrImageForString(text, size).isNull());
    }

    // The framed logo covers the centre 2/11 of the side; the frame shows around the logo,
    // and without a logo the frame alone sits there; everything else is the code unchanged.
    void logoSitsFramedInTheCentre_data() {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("logo") << true;
        QTest::newRow("logo not loaded yet") << false;
    }
    void logoSitsFramedInTheCentre() {
        QFETCH(bool, withLogo);
        const QImage qr = QRCodeGenerator::qrImageForString("http://m.shop.cn/s/1024", 374);
        const QImage out = QRCodeBuilder::twoDimensionCodeImage(
            qr, withLogo ? solid(QColor(200, 30, 60)) : QImage());
        QCOMPARE(out.size(), qr.size());
        const QImage a = out.convertToFormat(QImage::Format_ARGB32);
        const QImage q = qr.convertToFormat(QImage::Format_ARGB32);
        const double side = 374 * 2.0 / 11, at = (374 - side) / 2; // 68 px from 187 - 34
        const QColor centre = a.pixelColor(187, 187);
        QCOMPARE(centre, withLogo ? QColor(200, 30, 60) : QColor(Qt::white));
        // Inside the frame's 3-pixel rim (scaled by 68/60) but clear of its rounded corner.
        QCOMPARE(a.pixelColor(int(at) + 2, 187), QColor(Qt::white));
        // Just outside the frame: the code as it was.
        for (const QPoint p : {QPoint(int(at) - 2, 187), QPoint(187, int(at + side) + 2), QPoint(10, 10),
                               QPoint(40, 300)})
            QCOMPARE(a.pixel(p), q.pixel(p));
    }

    void framePictures() {
        const QImage psb = QRCodeArt::image("psb.png");
        QCOMPARE(psb.size(), QSize(60, 60));
        const QImage b = QRCodeBuilder::avatarImage(solid(Qt::green));
        QCOMPARE(b.size(), psb.size());
        QCOMPARE(b.pixelColor(3, 30), QColor(Qt::green));
        QCOMPARE(b.pixelColor(2, 30), QColor(Qt::white));
        const QImage g = QRCodeGenerator::avatarImage(solid(Qt::green));
        QCOMPARE(g.size(), QSize(80, 80));
        QCOMPARE(g.pixelColor(10, 40), QColor(Qt::green));
        QCOMPARE(g.pixelColor(9, 40), QColor(Qt::white));
        QVERIFY(QRCodeArt::image("nothing").isNull());
    }

    // The shop's picture as the settings screen makes it: 3-module code, framed logo.
    void composedPictureDecodesToTheShopAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("withLogo");
        const QStringList addresses = {
            "http://m.shop.cn/s/1024",
            "http://wd.merivo.cn/shop.php?id=1024",
            "http://wd.merivo.cn/index.php?c=shop&shop_id=88231&from=qrcode",
            "http://wd.merivo.cn/index.php?c=shop&shop_id=88231&from=qrcode&seller=13800138000&v=2",
            "http://wd.merivo.cn/店铺/小花的衣橱?id=88231",
        };
        for (const QString& a : addresses) {
            for (const double size : {375.0, 414.0, 750.0}) {
                const QString name = QStringLiteral("%1 chars at %2").arg(a.size()).arg(size);
                QTest::newRow(qPrintable(name + " logo")) << a << size << true;
                QTest::newRow(qPrintable(name + " frame only")) << a << size << false;
            }
        }
    }
    void composedPictureDecodesToTheShopAddress() {
        QFETCH(QString, address);
        QFETCH(double, size);
        QFETCH(bool, withLogo);
        const QImage qr = QRCodeGenerator::qrImageForString(address, size);
        QVERIFY(!qr.isNull());
        const QImage shown =
            QRCodeBuilder::twoDimensionCodeImage(qr, withLogo ? sampleLogo() : QImage());
        QCOMPARE(decode(shown), QStringList{address});
    }
};

QTEST_MAIN(TestQRCode)
#include "tst_qrcode.moc"
