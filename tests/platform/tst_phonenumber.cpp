// Which texts count as mobile numbers (registration, SMS codes, mobile binding).
#include "platform/net/StringOps.h"

#include <QTest>

class TestPhoneNumber : public QObject {
    Q_OBJECT
private slots:
    void isPhoneNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mobile");
        // The accepted rows are exactly 11 ASCII digits with a leading 1 and a second digit from 3
        // to 9; 12x and 10x are refused.
        QTest::newRow("13x") << "13800138000" << true;
        QTest::newRow("14x") << "14712345678" << true;
        QTest::newRow("15x") << "15012345678" << true;
        QTest::newRow("16x") << "16612345678" << true;
        QTest::newRow("17x") << "17012345678" << true;
        QTest::newRow("18x") << "18912345678" << true;
        QTest::newRow("19x") << "19912345678" << true;
        QTest::newRow("12x") << "12812345678" << false;
        QTest::newRow("10x") << "10012345678" << false;
        QTest::newRow("ten digits") << "1380013800" << false;
        QTest::newRow("twelve digits") << "138001380001" << false;
        // Nothing is trimmed: a blank or a newline around valid digits makes the check fail, and
        // full-width digits do not count as digits.
        QTest::newRow("leading blank") << " 13800138000" << false;
        QTest::newRow("trailing newline") << "13800138000\n" << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("１３８００１３８０００") << false;
        QTest::newRow("letters") << "1380013800a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isPhoneNumber() {
        QFETCH(QString, text);
        QFETCH(bool, mobile);
        QCOMPARE(StringOps::isPhoneNumber(text), mobile);
    }
};

QTEST_MAIN(TestPhoneNumber)
#include "tst_phonenumber.moc"
