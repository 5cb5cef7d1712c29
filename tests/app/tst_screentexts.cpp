// Every screen, in the app's own look, filled with long texts of each kind (Chinese, one long
// Latin word, the two mixed, kana with full-width letters and digits), as TextFit checks it: each
// text drawn whole or ending in "…", the app's own titles whole, no text 0 px wide, pushed out of
// its row, covered or drawn over another, nothing past the window's right edge.
#include "app/screentexts/ScreenTexts.h"
#include "finance/AppScenes.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Style.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QTest>

using namespace ScreenTexts;

namespace {
const QList<Row>& rows() {
    static const QList<Row> all = [] {
        QList<Row> out;
        for (auto* area : {&accountRows, &goodsRows, &relationRows, &orderRows, &moneyRows})
            out += (*area)();
        return out;
    }();
    return all;
}
} // namespace

class TestScreenTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registerAppScenes();
        // The screens as the app shows them: its font, palette and style sheet.
        QVERIFY(Style::apply(*qApp));
    }

    void textsFitTheirPlaces_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        for (int r = 0; r < rows().size(); ++r)
            for (int k = 0; k < kinds().size(); ++k)
                QTest::addRow("%s, %s", qPrintable(rows()[r].name), qPrintable(kinds()[k].kind)) << r << k;
    }
    void textsFitTheirPlaces() {
        QFETCH(int, row);
        QFETCH(int, kind);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        ScreenHost host;
        host.window.resize(375, 667);
        Stage stage{env, host, kinds()[kind]};
        QVERIFY2(rows()[row].open(stage), "the screen did not come up");
        settle();
        Hud::reset(); // a message over the screen is not the screen's text
        const QStringList problems = TextFit::problems(&host.window, kinds()[kind].all());
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestScreenTexts)
#include "tst_screentexts.moc"
