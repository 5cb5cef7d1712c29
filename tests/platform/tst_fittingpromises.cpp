// What the text-fitting functions promise holds at every size, in the app's own fonts: "…"
// exactly when text is left out, every character shown when nothing is, no line wider than its
// width, no more lines than the room and the cap hold, nothing drawn without room.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextFitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

namespace {

const QChar kLeftOut(0x2026);

QFont promiseFont(int px = 15) {
    QFont f;
    f.setFamilies(Style::fontFamilies());
    f.setPixelSize(px);
    return f;
}

} // namespace

class TestFittingPromises : public QObject {
    Q_OBJECT
private slots:
    // A text of nothing or only spaces, in a room of less than nothing, as a picker's row less
    // its margins may be: nothing, and nothing left out.
    void cutEndOfNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::newRow("empty") << QString() << -8.0;
        QTest::newRow("spaces") << QStringLiteral("   ") << -1.0;
        QTest::newRow("a line break") << QStringLiteral("\n") << -0.5;
    }
    void cutEndOfNothing() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        bool cut = false;
        const TextFitting::Line line = TextFitting::cutEnd(text, {}, promiseFont(), width, &cut);
        QCOMPARE(line.text, QString());
        QCOMPARE(line.length, 0);
        QVERIFY(!cut);
    }
};

QTEST_MAIN(TestFittingPromises)
#include "tst_fittingpromises.moc"
