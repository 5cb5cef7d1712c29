// The platform's text and number semantics, as tables: server values are JSON, so each case
// is written as the JSON literal the server would send ("missing" for an absent key).
#include "platform/foundation/NSText.h"

#include <QJsonDocument>
#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {
// Gives the QJsonValue a server object would hold for a literal: the literal is wrapped as the
// value of key v, parsed, and read back, so objects and arrays come out nested as such. The word
// missing gives Undefined, which is what QJsonObject::value returns for an absent key. Example:
// 12.50 parses to the double 12.5, while "12.50" in quotes stays the string 12.50.
QJsonValue jsonLiteral(const QString& literal) {
    if (literal == QLatin1String("missing"))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument doc =
        QJsonDocument::fromJson(QStringLiteral("{\"v\":%1}").arg(literal).toUtf8());
    // Invalid JSON leaves the document without an object, and the assert stops there in debug
    // builds rather than reading an empty value.
    Q_ASSERT(doc.isObject());
    return doc.object().value(QStringLiteral("v"));
}
} // namespace

class TestNSText : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void text_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("expected");
        // Absent and JSON null are told apart: missing gives (null) and null gives <null>.
        QTest::newRow("missing") << "missing" << "(null)";
        QTest::newRow("null") << "null" << "<null>";
        QTest::newRow("integer") << "3" << "3";
        QTest::newRow("negative integer") << "-42" << "-42";
        // Whole doubles print with no fraction, so 3.0 gives 3 and 1e6 gives 1000000; other
        // doubles keep the digits needed to read back the same double, which is why
        // 0.30000000000000004 is shown in full.
        QTest::newRow("integral double") << "3.0" << "3";
        QTest::newRow("trailing zero") << "12.50" << "12.5";
        QTest::newRow("one tenth") << "0.1" << "0.1";
        QTest::newRow("sum rounding shows") << "0.30000000000000004" << "0.30000000000000004";
        QTest::newRow("negative fraction") << "-3.25" << "-3.25";
        QTest::newRow("million as double") << "1e6" << "1000000";
        // Very small and very large magnitudes switch to exponent form: 0.0001 stays fixed,
        // 0.00001 becomes 1e-05, and 1e20 becomes 1e+20, with a sign and at least two exponent
        // digits.
        QTest::newRow("small fixed") << "0.0001" << "0.0001";
        QTest::newRow("small scientific") << "0.00001" << "1e-05";
        QTest::newRow("huge double") << "1e20" << "1e+20";
        // Integers beyond 2^53 must print exactly, so they cannot pass through a double; int64 max
        // keeps its last digit 7.
        QTest::newRow("large integer exact") << "123456789012345678" << "123456789012345678";
        QTest::newRow("int64 max exact") << "9223372036854775807" << "9223372036854775807";
        // Booleans print as 1 and 0, not as words.
        QTest::newRow("true") << "true" << "1";
        QTest::newRow("false") << "false" << "0";
        QTest::newRow("string") << "\"abc\"" << "abc";
        QTest::newRow("empty string") << "\"\"" << "";
        // Strings come back unchanged, with no number formatting even when they look numeric.
        QTest::newRow("numeric string kept") << "\"12.50\"" << "12.50";
        QTest::newRow("chinese") << "\"微商\"" << "微商";
        // Objects and arrays print as compact JSON with the spaces dropped.
        QTest::newRow("object") << "{\"a\": 1}" << "{\"a\":1}";
        QTest::newRow("array") << "[1, \"x\"]" << "[1,\"x\"]";
    }
    // clang-format on
    void text() {
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        QCOMPARE(ns::text(jsonLiteral(literal)), expected);
    }

    void labelText_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("expected");
        // labelText differs from text only for missing and null, which show as empty instead of a
        // marker.
        QTest::newRow("missing shows nothing") << "missing" << "";
        QTest::newRow("null shows nothing") << "null" << "";
        QTest::newRow("string") << "\"abc\"" << "abc";
        QTest::newRow("number") << "12.50" << "12.5";
    }
    void labelText() {
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        QCOMPARE(ns::labelText(jsonLiteral(literal)), expected);
    }

    void textOfKey() {
        // text(object, key) reads the key first, so a null key and an absent key give the same
        // markers as the single-value rows.
        const QJsonObject o{{"price", 2.5}, {"name", QJsonValue::Null}};
        QCOMPARE(ns::text(o, "price"), QString("2.5"));
        QCOMPARE(ns::text(o, "name"), QString("<null>"));
        QCOMPARE(ns::text(o, "absent"), QString("(null)"));
    }

    // clang-format off
    void stringIntegers_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<qint64>("integerValue");
        // Values past the int64 range clamp to these bounds.
        const qint64 big = std::numeric_limits<qint64>::max();
        const qint64 small = std::numeric_limits<qint64>::min();
        QTest::newRow("plain") << "42" << 42 << qint64(42);
        // Strings are read by their longest integer prefix: leading whitespace and one sign are
        // allowed, the first non-digit ends the number, and no digits give 0. Example: "  -12kg"
        // skips two spaces, reads -12 and stops at k.
        QTest::newRow("trailing text") << "3x" << 3 << qint64(3);
        QTest::newRow("letters") << "abc" << 0 << qint64(0);
        QTest::newRow("empty") << "" << 0 << qint64(0);
        QTest::newRow("leading space and unit") << "  -12kg" << -12 << qint64(-12);
        QTest::newRow("newline and tab") << "\n\t 7" << 7 << qint64(7);
        QTest::newRow("plus sign") << "+5" << 5 << qint64(5);
        // The sign must be followed directly by a digit, so "- 5" has no number and gives 0.
        QTest::newRow("sign then space") << "- 5" << 0 << qint64(0);
        QTest::newRow("fraction truncated") << "3.9" << 3 << qint64(3);
        // The integer readers take decimal digits only: "3.9" stops at the dot and "1e3" stops at
        // the e.
        QTest::newRow("exponent ignored") << "1e3" << 1 << qint64(1);
        QTest::newRow("leading zeros") << "007" << 7 << qint64(7);
        // intValue clamps to the int range while integerValue keeps the full 64-bit value:
        // 2147483648 gives INT_MAX and 2147483648.
        QTest::newRow("above int") << "2147483648" << INT_MAX << qint64(2147483648LL);
        QTest::newRow("below int") << "-2147483649" << INT_MIN << qint64(-2147483649LL);
        QTest::newRow("int max") << "2147483647" << INT_MAX << qint64(INT_MAX);
        QTest::newRow("int min") << "-2147483648" << INT_MIN << qint64(INT_MIN);
        QTest::newRow("above int64") << "9223372036854775808" << INT_MAX << big;
        QTest::newRow("below int64") << "-9223372036854775809" << INT_MIN << small;
        // Any number of digits is accepted and then clamped; 23 nines give INT_MAX and int64 max.
        QTest::newRow("very long") << "99999999999999999999999" << INT_MAX << big;
        // Only ASCII digits count, so a full-width digit is a non-digit and gives 0.
        QTest::newRow("full-width digit") << QString::fromUtf8("３") << 0 << qint64(0);
    }
    // clang-format on
    void stringIntegers() {
        QFETCH(QString, input);
        QFETCH(int, intValue);
        QFETCH(qint64, integerValue);
        QCOMPARE(ns::intValue(input), intValue);
        QCOMPARE(ns::integerValue(input), integerValue);
        // longText of the string prints its int64 reading, so it clamps in the same way.
        QCOMPARE(ns::longText(QJsonValue(input)), QString::number(integerValue));
    }

    // clang-format off
    void stringDoubles_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain") << "2.5" << 2.5;
        QTest::newRow("leading space and unit") << "  -2.5kg" << -2.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // The double reader takes a fraction and an optional signed exponent, stopping at the
        // first character that does not fit: "1.5e-2x" reads 0.015.
        QTest::newRow("negative exponent") << "1.5e-2x" << 0.015;
        QTest::newRow("capital exponent") << "2E2" << 200.0;
        // An e with no digits after it is not part of the number, so reading stops before it and
        // 1e gives 1.
        QTest::newRow("dangling exponent") << "1e" << 1.0;
        QTest::newRow("dangling exponent sign") << "1e+" << 1.0;
        QTest::newRow("no integer part") << ".5" << 0.5;
        QTest::newRow("no fraction part") << "5." << 5.0;
        // A dot alone has no digits and gives 0, while a dot with digits on either side is read.
        QTest::newRow("lone dot") << "." << 0.0;
        // The decimal separator is always a dot; a comma ends the number.
        QTest::newRow("comma is not a decimal point") << "1,5" << 1.0;
        QTest::newRow("letters") << "abc" << 0.0;
        // The words inf and nan and the hex form are not read as numbers, so they give 0.
        QTest::newRow("inf word") << "inf" << 0.0;
        QTest::newRow("nan word") << "nan" << 0.0;
        QTest::newRow("hex") << "0x10" << 0.0;
        // Out-of-range exponents follow double limits: plus or minus infinity when too large, 0
        // when too small.
        QTest::newRow("overflow") << "1e400" << inf;
        QTest::newRow("negative overflow") << "-1e400" << -inf;
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("money") << "199.99" << 199.99;
    }
    // clang-format on
    void stringDoubles() {
        QFETCH(QString, input);
        QFETCH(double, expected);
        QCOMPARE(ns::doubleValue(input), expected);
        // The JSON-string form must give the same result as the plain string.
        QCOMPARE(ns::doubleValue(QJsonValue(input)), expected);
    }

    void floatValue() {
        // floatValue reads the prefix in the same way, so the trailing character is dropped; 1e39
        // is past float range and becomes infinity, and -1e39 stays negative.
        QCOMPARE(ns::floatValue(QString("2.5元")), 2.5f);
        QCOMPARE(ns::floatValue(QString("0.1")), 0.1f);
        QVERIFY(std::isinf(ns::floatValue(QString("1e39"))));
        QVERIFY(ns::floatValue(QString("-1e39")) < 0);
        // A JSON number is converted to float, so it is compared with 19.9f.
        QCOMPARE(ns::floatValue(jsonLiteral("19.9")), 19.9f);
    }

    // clang-format off
    void boolValue_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        // These rows take YES, yes, true and T as true and NO, false and other words as false.
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("T") << "T" << true;
        QTest::newRow("NO") << "NO" << false;
        QTest::newRow("false") << "false" << false;
        // Numeric strings are read as an integer prefix and are true when nonzero: "  +007" is 7
        // and "-1" is -1, while "0.5" reads 0 and is false.
        QTest::newRow("leading zeros and sign") << "  +007" << true;
        QTest::newRow("zero point five") << "0.5" << false;
        QTest::newRow("minus one") << "-1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("word") << "abc" << false;
    }
    // clang-format on
    void boolValue() {
        QFETCH(QString, input);
        QFETCH(bool, expected);
        QCOMPARE(ns::boolValue(input), expected);
    }

    // The same readers on JSON values: numbers directly, strings by prefix, the rest 0.
    // clang-format off
    void jsonValues_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<qint64>("integerValue");
        QTest::addColumn<double>("doubleValue");
        QTest::addColumn<bool>("boolValue");
        QTest::addColumn<QString>("longText");
        // JSON numbers are read directly: fractions truncate toward zero (3.9 to 3, -3.9 to -3)
        // and longText prints the int64 reading.
        QTest::newRow("integer") << "20" << 20 << qint64(20) << 20.0 << true << "20";
        QTest::newRow("zero") << "0" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("fraction") << "3.9" << 3 << qint64(3) << 3.9 << true << "3";
        QTest::newRow("negative fraction") << "-3.9" << -3 << qint64(-3) << -3.9 << true << "-3";
        // JSON strings go through the same prefix readers as the string tables above.
        QTest::newRow("numeric string") << "\"7x\"" << 7 << qint64(7) << 7.0 << true << "7";
        QTest::newRow("string zero") << "\"0\"" << 0 << qint64(0) << 0.0 << false << "0";
        // true and false act as 1 and 0; null, missing, objects and arrays read as 0 in every
        // reader.
        QTest::newRow("true") << "true" << 1 << qint64(1) << 1.0 << true << "1";
        QTest::newRow("false") << "false" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("null") << "null" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("missing") << "missing" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("object") << "{\"a\":1}" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("array") << "[1]" << 0 << qint64(0) << 0.0 << false << "0";
        QTest::newRow("integer beyond int") << "4294967297" << INT_MAX << qint64(4294967297LL)
                                            << 4294967297.0 << true << "4294967297";
        // 9007199254740993 is 2^53+1, which no double can hold: integerValue and longText must
        // keep it exactly, while doubleValue rounds it to 9007199254740992.
        QTest::newRow("large id exact") << "9007199254740993" << INT_MAX
                                        << qint64(9007199254740993LL) << 9007199254740992.0
                                        << true << "9007199254740993";
        // Doubles past the int64 range clamp in integerValue and longText, intValue clamps to
        // INT_MAX or INT_MIN, and boolValue stays true.
        QTest::newRow("huge double") << "1e30" << INT_MAX << std::numeric_limits<qint64>::max()
                                     << 1e30 << true << "9223372036854775807";
        QTest::newRow("huge negative double")
            << "-1e30" << INT_MIN << std::numeric_limits<qint64>::min() << -1e30 << true
            << "-9223372036854775808";
    }
    // clang-format on
    void jsonValues() {
        QFETCH(QString, literal);
        const QJsonValue v = jsonLiteral(literal);
        QTEST(ns::intValue(v), "intValue");
        QTEST(ns::integerValue(v), "integerValue");
        QTEST(ns::doubleValue(v), "doubleValue");
        QTEST(ns::boolValue(v), "boolValue");
        QTEST(ns::longText(v), "longText");
    }

    // clang-format off
    void isEqualToString_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("expected");
        // isEqualToString holds only for a JSON string with exactly the same text; the printed
        // form is never used, so the number 1, true and null never match.
        QTest::newRow("same text") << "\"1\"" << "1" << true;
        QTest::newRow("different text") << "\"1\"" << "2" << false;
        QTest::newRow("number is not text") << "1" << "1" << false;
        QTest::newRow("bool is not text") << "true" << "1" << false;
        QTest::newRow("null is not its description") << "null" << "<null>" << false;
        // An absent value differs from the empty string, while an empty JSON string equals it.
        QTest::newRow("missing is not empty") << "missing" << "" << false;
        QTest::newRow("empty equals empty") << "\"\"" << "" << true;
        // The comparison is case-sensitive.
        QTest::newRow("case matters") << "\"Ok\"" << "ok" << false;
    }
    // clang-format on
    void isEqualToString() {
        QFETCH(QString, literal);
        QFETCH(QString, other);
        QTEST(ns::isEqualToString(jsonLiteral(literal), other), "expected");
    }
};

QTEST_APPLESS_MAIN(TestNSText)
#include "tst_nstext.moc"
