// The money rules without screens: typed amounts read exactly, the two status predicates,
// account rows, the countdown of the code buttons, and the texts the forms derive.
#include "account/SmsCountdown.h"
#include "core/PayStatus.h"
#include "finance/BankInfo.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpapplyCashController.h"
#include "platform/foundation/MoneyText.h"
#include "support/ReadText.h"

#include <QJsonArray>
#include <QTest>

class TestMoneyRules : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs typed text with the exact cents MoneyText::centsFromText must return, with -1
    // meaning it must return no value; the rows cover two decimals at most, spaces trimmed and a
    // missing whole part, and refuse zero, a third decimal, trailing letters, a sign, separators,
    // an exponent and a thirteen-digit whole part.
    void amounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << "12" << qint64(1200);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        QTest::newRow("cent") << "0.01" << qint64(1);
        // 20000001 cents cannot be held exactly in a single-precision float, so this row passes
        // only if the text is read without going through one.
        QTest::newRow("beyond single precision") << "200000.01" << qint64(20000001);
        QTest::newRow("spaces around") << " 12.50 " << qint64(1250);
        QTest::newRow("no whole part") << ".5" << qint64(50);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("zero cents") << "0.00" << qint64(-1);
        QTest::newRow("third decimal") << "0.001" << qint64(-1);
        QTest::newRow("letters after") << "12abc" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("thousands separator") << "1,000" << qint64(-1);
        QTest::newRow("dot alone") << "." << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("too many digits") << "1234567890123" << qint64(-1);
    }
    // The two entry points must agree: normalized refuses exactly what centsFromText refuses, and
    // for accepted text it returns textFromCents of those cents, e.g. " 12.50 " gives 1250 and
    // then "12.50", ".5" gives 50 and then "0.50".
    void amounts() {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        const std::optional<qint64> read = MoneyText::centsFromText(typed);
        QCOMPARE(read.value_or(-1), cents);
        // "refused" marks an empty optional so that both sides of the comparison are strings.
        QCOMPARE(MoneyText::normalized(typed).value_or(QStringLiteral("refused")),
                 cents < 0 ? QStringLiteral("refused") : MoneyText::textFromCents(cents));
    }
    // Output always has two decimals and a leading zero below one unit, and keeps the sign of
    // negative cents: -5 gives "-0.05".
    void centsText() {
        QCOMPARE(MoneyText::textFromCents(1250), QString("12.50"));
        QCOMPARE(MoneyText::textFromCents(1), QString("0.01"));
        QCOMPARE(MoneyText::textFromCents(20000001), QString("200000.01"));
        QCOMPARE(MoneyText::textFromCents(-5), QString("-0.05"));
    }

    // By these rows only the text "1" or the number 1 counts as a pay password set, while "1", "2"
    // and 1 all count as a bound card; empty text, "0", null and a missing key count as neither.
    void status_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("payPasswordSet");
        QTest::addColumn<bool>("bankBound");
        QTest::newRow("empty") << QJsonValue("") << false << false;
        QTest::newRow("0") << QJsonValue("0") << false << false;
        QTest::newRow("1") << QJsonValue("1") << true << true;
        QTest::newRow("2") << QJsonValue("2") << false << true;
        QTest::newRow("number 1") << QJsonValue(1) << true << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << false;
    }
    void status() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, payPasswordSet);
        QFETCH(bool, bankBound);
        // Both predicates read the same raw value, each on its own rule, so one row checks both.
        QCOMPARE(PayStatus::isPayPasswordSet(value), payPasswordSet);
        QCOMPARE(PayStatus::isBankBound(value), bankBound);
    }

    // One full account and one with only a numeric id and a type, inside the code/data envelope
    // the back-end sends.
    void accountsParse() {
        const QJsonObject reply{{"code", 0},
                                {"data", QJsonArray{QJsonObject{{"id", "7"}, {"bank_type", "1"}, {"bank_id", "5"},
                                                                {"bank_name", "招商银行"}, {"card_name", "王小明"},
                                                                {"card_no", "6225880112346688"}},
                                                    QJsonObject{{"id", 9}, {"bank_type", "2"}}}}};
        // Each object in the reply's "data" array becomes one BankInfo whose fields stay as the
        // raw JSON values sent.
        const QList<BankInfo> list = BankInfo::setDataSource(reply);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].card_id, QJsonValue("7"));
        QCOMPARE(list[0].bank_name, QJsonValue("招商银行"));
        // A numeric id stays a number; it is not turned into text.
        QCOMPARE(list[1].card_id, QJsonValue(9));
        // A key the object lacks stays undefined rather than becoming empty text.
        QVERIFY(list[1].card_no.isUndefined());
        // A default BankInfo counts as empty, but an account with only an id and a type does not.
        QVERIFY(BankInfo().isEmpty());
        QVERIFY(!list[1].isEmpty());
        // Anything but an array of objects reads as no accounts.
        QVERIFY(BankInfo::setDataSource(QJsonObject{{"data", QJsonArray{1}}}).isEmpty());
        QVERIFY(BankInfo::setDataSource(QJsonObject{{"data", "x"}}).isEmpty());
    }

    // accountText joins the bank name and the holder with "/" for bank_type "1"; for bank_type 2
    // it puts the fixed Alipay label in place of the bank name, and the number 2 is accepted as
    // well as text.
    void accountText() {
        BankInfo card;
        card.bank_type = "1";
        card.bank_name = "招商银行";
        card.card_name = "王小明";
        QCOMPARE(ReadText::of(SpapplyCashController::accountText(card)), QString("招商银行/王小明"));
        BankInfo alipay = card;
        alipay.bank_type = 2;
        QCOMPARE(SpapplyCashController::accountText(alipay), QString("支付宝/王小明"));
    }

    // Elapsed seconds since the code was sent: 0 leaves 60 seconds, 59 leaves 1, and at 60 the
    // button is enabled with its idle title; with the clock moved back, -5 still shows 55 seconds
    // left and -600 enables the button again.
    void countdown_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("title");
        QTest::newRow("just sent") << qint64(0) << false << "60秒后可重发";
        QTest::newRow("one left") << qint64(59) << false << "1秒后可重发";
        QTest::newRow("minute over") << qint64(60) << true << "手机验证号码";
        QTest::newRow("clock set back") << qint64(-5) << false << "55秒后可重发";
        QTest::newRow("clock set far back") << qint64(-600) << true << "手机验证号码";
    }
    void countdown() {
        QFETCH(qint64, elapsed);
        QFETCH(bool, enabled);
        QFETCH(QString, title);
        // A fixed send time in seconds; each row only adds its elapsed value to it.
        const qint64 sent = 1'700'000'000;
        // stateAt takes the current time, the send time and the idle title, and returns whether
        // the button is enabled together with the title it shows.
        QCOMPARE(SmsCountdown::stateAt(sent + elapsed, sent, QStringLiteral("手机验证号码")),
                 (SmsCountdown::State{enabled, title}));
    }

    // The login name is the user name unless that is empty or null, then the mobile number; with
    // neither present the result is empty text.
    void loginNameFallback_data() {
        QTest::addColumn<QJsonValue>("userName");
        QTest::addColumn<QJsonValue>("mobile");
        QTest::addColumn<QString>("name");
        QTest::newRow("login name") << QJsonValue("merivo") << QJsonValue("13800138000") << "merivo";
        QTest::newRow("empty name") << QJsonValue("") << QJsonValue("13800138000") << "13800138000";
        QTest::newRow("null name") << QJsonValue(QJsonValue::Null) << QJsonValue("13800138000") << "13800138000";
        QTest::newRow("neither") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Null) << "";
    }
    void loginNameFallback() {
        QFETCH(QJsonValue, userName);
        QFETCH(QJsonValue, mobile);
        QFETCH(QString, name);
        QCOMPARE(SettingCodeViewController::loginName(userName, mobile), name);
    }
};

// Provides main(), which builds the application object and runs every private slot of the class,
// data rows included.
QTEST_MAIN(TestMoneyRules)
#include "tst_moneyrules.moc"
