// Text helpers, device names and Base64: pure functions checked by tables.
#include "platform/foundation/Base64.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/UIDevice.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace StringOps;

// Each private slot is a test that QTest runs; a slot named X_data runs first and fills the table
// whose rows X then reads with QFETCH, once per row.
class TestStringOps : public QObject {
    Q_OBJECT
private slots:
    void md5Digest_data();
    void md5Digest();
    void numberCheck_data();
    void numberCheck();
    void phoneCheck_data();
    void phoneCheck();
    void trimAndEmpty_data();
    void trimAndEmpty();
    void escaping_data();
    void escaping();
    void decodePlusAndEscapes();
    void jsonBothWays();
    void ipAddressPick();
    void ipAddressesOfThisMachine();
    void deviceNames_data();
    void deviceNames();
    void base64Encode_data();
    void base64Encode();
    void base64Decode_data();
    void base64Decode();
};

void TestStringOps::md5Digest_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("digest");
    // The empty input expects a null QString, not just an empty one; QCOMPARE alone cannot tell
    // the two apart, so the check after it does.
    QTest::newRow("empty is null") << "" << QString();
    // RFC 1321 test suite
    QTest::newRow("a") << "a" << "0cc175b9c0f1b6a831c399e269772661";
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("message digest") << "message digest" << "f96b697d7cb7938d525a2f31aaf161d0";
    QTest::newRow("utf-8 bytes") << QString::fromUtf8("中") << "aed1dfbc31703955e64806b799b67645";
}

void TestStringOps::md5Digest() {
    QFETCH(QString, input);
    QFETCH(QString, digest);
    const QString got = md5(input);
    QCOMPARE(got, digest);
    // QString equality treats null and empty as equal, so this second comparison is what separates
    // them: only the "empty is null" row expects true here.
    QCOMPARE(got.isNull(), digest.isNull());
}

void TestStringOps::numberCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    // The rows expect isNumber to accept the empty string and full-width digits but reject a sign,
    // a point or a blank, so it judges characters as digits, not whether the text parses as a
    // number.
    QTest::newRow("empty counts") << "" << true;
    QTest::newRow("digits") << "0123" << true;
    QTest::newRow("blank inside") << "12 3" << false;
    QTest::newRow("letter inside") << "1a1" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("sign") << "-1" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << true;
}

void TestStringOps::numberCheck() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(isNumber(text), number);
}

void TestStringOps::phoneCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("phone");
    // Rows expect true only for exactly 11 ASCII digits whose second digit is 3 to 9; 10x and 12x,
    // other lengths, letters, full-width digits and any blank or newline around them fail.
    QTest::newRow("13x") << "13812345678" << true;
    QTest::newRow("14x") << "14512345678" << true;
    QTest::newRow("15x") << "15012345678" << true;
    QTest::newRow("17x") << "17012345678" << true;
    QTest::newRow("18x") << "18912345678" << true;
    QTest::newRow("12x") << "12812345678" << false;
    QTest::newRow("16x") << "16612345678" << true;
    QTest::newRow("19x") << "19912345678" << true;
    QTest::newRow("10x") << "10012345678" << false;
    QTest::newRow("ten digits") << "1381234567" << false;
    QTest::newRow("twelve digits") << "138123456789" << false;
    QTest::newRow("leading blank") << " 13812345678" << false;
    // This row catches a pattern ending in $, which under QRegularExpression's PCRE rules also
    // matches just before a final newline.
    QTest::newRow("trailing newline") << "13812345678\n" << false;
    QTest::newRow("letters") << "138abcd5678" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("１３８１２３４５６７８") << false;
    QTest::newRow("empty") << "" << false;
}

void TestStringOps::phoneCheck() {
    QFETCH(QString, text);
    QFETCH(bool, phone);
    QCOMPARE(isPhoneNumber(text), phone);
}

void TestStringOps::trimAndEmpty_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("empty");
    QTest::newRow("plain") << "ab" << "ab" << false;
    // trim is expected to drop spaces, tabs, CR and LF at both ends but keep the inner blank;
    // isEmpty is true for text that is only white space, as if judged after trimming.
    QTest::newRow("blanks and line breaks") << " \t\n a b \r\n" << "a b" << false;
    QTest::newRow("only white space") << " \n\t " << "" << true;
    // The ideographic space must also count as white space at the ends.
    QTest::newRow("ideographic space") << QString::fromUtf8("\u3000x\u3000") << "x" << false;
    QTest::newRow("empty") << "" << "" << true;
}

void TestStringOps::trimAndEmpty() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(bool, empty);
    QCOMPARE(trim(text), trimmed);
    QCOMPARE(isEmpty(text), empty);
}

void TestStringOps::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("urlEncoded");
    // encode leaves address marks such as = & + : / ? # as they are but escapes blank, percent,
    // quote and non-ASCII bytes; URLEncodedString escapes every non-alphanumeric character in
    // these rows, even -._~.
    QTest::newRow("reserved characters")
        << "a=b&c+d" << "a=b&c+d" << "a%3Db%26c%2Bd";
    QTest::newRow("blank, percent, quote")
        << "a b%\"" << "a%20b%25%22" << "a%20b%25%22";
    QTest::newRow("unreserved marks") << "-._~" << "-._~" << "%2D%2E%5F%7E";
    QTest::newRow("address") << "http://x/y?z=1#f" << "http://x/y?z=1#f"
                             << "http%3A%2F%2Fx%2Fy%3Fz%3D1%23f";
    // Non-ASCII text is escaped as its UTF-8 bytes, three escapes for this one character.
    QTest::newRow("utf-8") << QString::fromUtf8("中") << "%E4%B8%AD" << "%E4%B8%AD";
}

void TestStringOps::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QFETCH(QString, urlEncoded);
    QCOMPARE(encode(text), encoded);
    QCOMPARE(URLEncodedString(text), urlEncoded);
    // decode must undo URLEncodedString on every row, keeping the two inverse over these inputs.
    QCOMPARE(decode(urlEncoded), text);
}

void TestStringOps::decodePlusAndEscapes() {
    // decode also turns a literal + into a blank, as form encoding does, while an escaped %2B
    // stays a plus sign.
    QCOMPARE(decode("a+b%20c"), QString("a b c"));
    QCOMPARE(decode("%E4%B8%AD%2B"), QString::fromUtf8("中+"));
}

void TestStringOps::jsonBothWays() {
    // object: maps and lists parse, everything else is "not JSON"
    QCOMPARE(object(R"({"a":[1,"x"]})").toObject().value("a").toArray().at(1).toString(),
             QString("x"));
    // Despite its name, object also accepts a top-level array; malformed or empty text yields an
    // undefined value rather than an empty object.
    QVERIFY(object("[1,2]").isArray());
    QVERIFY(object("{bad").isUndefined());
    QVERIFY(object("").isUndefined());

    // json: compact text of maps and lists; "" for what JSON cannot express
    const QVariantMap map{{"b", 1}, {"a", QVariantList{"x", true, QVariant()}}};
    // QVariantMap keeps its keys sorted, so "a" comes before "b" whatever the order written; an
    // invalid QVariant becomes null and the text has no spaces.
    QCOMPARE(json(map), QString(R"({"a":["x",true,null],"b":1})"));
    QCOMPARE(json(QVariantList{1.5, QString::fromUtf8("中")}), QString::fromUtf8("[1.5,\"中\"]"));
    // A value JSON has no form for (a date-time, raw bytes, NaN) makes the whole result empty
    // instead of being converted or dropped; a bare string does too.
    QCOMPARE(json(QVariantMap{{"when", QDateTime::currentDateTimeUtc()}}), QString());
    QCOMPARE(json(QVariantMap{{"bytes", QByteArray("x")}}), QString());
    QCOMPARE(json(QVariantList{qQNaN()}), QString());
    QCOMPARE(json(QString("just text")), QString());
    // A QJsonObject is accepted as well as Qt's variant containers.
    QCOMPARE(json(QJsonObject{{"k", "v"}}), QString(R"({"k":"v"})"));
}

void TestStringOps::ipAddressPick() {
    const QVariantMap all{{"en0/ipv4", "192.168.1.2"}, {"en0/ipv6", "fe80::1"},
                          {"pdp_ip0/ipv4", "10.0.0.1"}, {"pdp_ip0/ipv6", "2001::1"}};
    // Keys are "interface/family"; en0 wins over pdp_ip0, and true asks for IPv4, false for IPv6.
    QCOMPARE(pickIPAddress(all, true), QString("192.168.1.2"));
    QCOMPARE(pickIPAddress(all, false), QString("fe80::1"));
    // When the wanted family is missing, the other family's address of the same interface is
    // returned.
    QCOMPARE(pickIPAddress({{"pdp_ip0/ipv6", "2001::1"}}, true), QString("2001::1"));
    QCOMPARE(pickIPAddress({{"pdp_ip0/ipv4", "10.0.0.1"}, {"pdp_ip0/ipv6", "2001::1"}}, false),
             QString("2001::1"));
    // An interface other than en0 or pdp_ip0 is ignored, leaving the all-zero IPv4 address.
    QCOMPARE(pickIPAddress({{"eth0/ipv4", "10.1.1.1"}}, true), QString("0.0.0.0"));
}

void TestStringOps::ipAddressesOfThisMachine() {
    // This reads the running machine's interfaces, so only the shape is checked: each key ends in
    // a family suffix and each value parses as a host address; an empty map passes.
    const QVariantMap all = getIPAddresses();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QVERIFY2(it.key().endsWith("/ipv4") || it.key().endsWith("/ipv6"), qPrintable(it.key()));
        QVERIFY2(!QHostAddress(it.value().toString()).isNull(),
                 qPrintable(it.value().toString()));
    }
}

void TestStringOps::deviceNames_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::newRow("first phone") << "iPhone1,1" << "iPhone 1G";
    QTest::newRow("phone 6") << "iPhone7,2" << "iPhone 6";
    QTest::newRow("mini retina cellular") << "iPad4,5" << "iPad Mini Retina (WiFi/Cellular)";
    QTest::newRow("pod") << "iPod5,1" << "iPod Touch 5G";
    QTest::newRow("i386") << "i386" << "Simulator";
    QTest::newRow("x86_64") << "x86_64" << "Simulator";
    // An identifier missing from the table comes back unchanged, even when its family is known.
    QTest::newRow("newer device unchanged") << "iPhone9,3" << "iPhone9,3";
    QTest::newRow("not in table") << "aarch64" << "aarch64";
}

void TestStringOps::deviceNames() {
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QCOMPARE(UIDevice::platformString(identifier), name);
    // These two checks use the machine running the test and repeat for every row: platform() is
    // non-empty and platformString() equals naming that identifier explicitly.
    QVERIFY(!UIDevice::platform().isEmpty());
    QCOMPARE(UIDevice::platformString(), UIDevice::platformString(UIDevice::platform()));
}

void TestStringOps::base64Encode_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("lineLength");
    QTest::addColumn<QString>("text");
    // The second argument is a line length; 0 gives one unbroken line.
    QTest::newRow("empty") << QByteArray() << 0u << "";
    QTest::newRow("one byte pads ==") << QByteArray("f") << 0u << "Zg==";
    QTest::newRow("two bytes pad =") << QByteArray("fo") << 0u << "Zm8=";
    QTest::newRow("rfc 4648 foobar") << QByteArray("foobar") << 0u << "Zm9vYmFy";
    // These bytes produce only '+' and '/', pinning the standard alphabet rather than the URL-safe
    // one.
    QTest::newRow("high bytes") << QByteArray("\xfb\xff\xbf") << 0u << "+/+/";
    // A line length is rounded up to a whole number of 4-character groups (6 becomes 8); a newline
    // follows each full line, even the last, so "abc" at 4 gives "YWJj\n", but not a shorter final
    // line.
    QTest::newRow("three bytes, line 4") << QByteArray("abc") << 4u << "YWJj\n";
    QTest::newRow("line 6 rounds up to 8") << QByteArray("foobarfoo") << 6u << "Zm9vYmFy\nZm9v";
    QTest::newRow("line 8, last group short") << QByteArray("foobarf") << 8u << "Zm9vYmFy\nZg==";
}

void TestStringOps::base64Encode() {
    QFETCH(QByteArray, data);
    QFETCH(uint, lineLength);
    QFETCH(QString, text);
    QCOMPARE(Base64::encode(data, lineLength), text);
}

void TestStringOps::base64Decode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain") << "Zm9vYmFy" << QByteArray("foobar");
    // Blanks and line breaks anywhere are skipped before grouping.
    QTest::newRow("line breaks and blanks skipped") << "Zm9v\nYm\r\n Fy" << QByteArray("foobar");
    QTest::newRow("padding ==") << "Zg==" << QByteArray("f");
    QTest::newRow("padding =") << "Zm8=" << QByteArray("fo");
    // The first '=' ends decoding; the group after it is ignored.
    QTest::newRow("stops at =") << "Zm8=Zm9v" << QByteArray("fo");
    // An unpadded tail is dropped, not decoded: "Zm9vYm8" is 7 characters, "Zm9v" gives "foo" and
    // the leftover "Ym8" is discarded.
    QTest::newRow("unpadded tail of 3 dropped") << "Zm9vYm8" << QByteArray("foo");
    QTest::newRow("unpadded tail of 2 dropped") << "Zm9vZg" << QByteArray("foo");
    // One non-ASCII character empties the whole result, not just the part after it.
    QTest::newRow("not ascii gives nothing") << QString::fromUtf8("Zm9v中") << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void TestStringOps::base64Decode() {
    QFETCH(QString, text);
    QFETCH(QByteArray, data);
    QCOMPARE(Base64::decode(text), data);
}

// The macro runs the slots under a QCoreApplication only; no QGuiApplication is created.
QTEST_GUILESS_MAIN(TestStringOps)
#include "tst_stringops.moc"
