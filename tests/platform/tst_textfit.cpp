// The text check itself: each fault it is to report, shown by a small window, is reported, and
// the sound form beside it is not.
#include "platform/uikit/Button.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"
#include "support/TextFit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

namespace {

const QString kLong = QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用");

// A phone-sized window holding a screen and on it a row 44 high, as a list shows one.
struct Fixture {
    QWidget window;
    ViewController* screen = new ViewController(&window);
    QWidget* row = new QWidget(screen);
    Fixture() {
        window.resize(375, 667);
        screen->setGeometry(0, 0, 375, 667);
        row->setGeometry(0, 100, 375, 44);
    }
};

using Build = std::function<void(Fixture&)>;

Label* label(QWidget* parent, const QString& text, const QRect& frame) {
    auto* l = new Label(text, parent);
    l->setGeometry(frame);
    return l;
}

QWidget* opaque(QWidget* parent, const QRect& frame) {
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    w->setGeometry(frame);
    return w;
}

} // namespace

Q_DECLARE_METATYPE(Build)

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void reportsWhatIsLost_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("problem"); // a pattern found in the one problem reported; empty: none

        QTest::newRow("a label 0 px wide") << Build([](Fixture& f) { label(f.row, QStringLiteral("›"), {375, 0, 0, 44}); })
                                           << "has a text but is 0 x 44 px";
        QTest::newRow("a label showing only …")
            << Build([](Fixture& f) { label(f.row, kLong, {10, 0, 14, 44}); }) << "shows only \"…\"";
        // A button too narrow for its own title loses it, whether it cuts it or draws it past its
        // sides.
        QTest::newRow("a button showing only …") << Build([](Fixture& f) {
            (new Button(QStringLiteral("删除"), f.row))->setGeometry(300, 0, 22, 44);
        }) << "shows only \"…\"|wider than its";
        // A title made of data ends in "…" in its middle; too narrow for more, "…" alone is all
        // it shows.
        QTest::newRow("a title made of data showing only …") << Build([](Fixture& f) {
            auto* b = new Button(kLong, f.row);
            b->setTitleFromData(true);
            b->setGeometry(300, 0, 24, 44);
        }) << "shows only \"…\" in a room";
        QTest::newRow("a title made of data ending in …") << Build([](Fixture& f) {
            auto* b = new Button(kLong, f.row);
            b->setTitleFromData(true);
            b->setGeometry(200, 0, 120, 44);
        }) << "";
        // A title told to shrink is drawn whole in the smaller font it shrank to.
        QTest::newRow("a title of the app's own shrunk to fit") << Build([](Fixture& f) {
            auto* b = new Button(QStringLiteral("查看物流"), f.row);
            b->setShrinks(true);
            b->setGeometry(300, 0, 52, 44);
        }) << "";
        QTest::newRow("a title of the app's own cut") << Build([](Fixture& f) {
            (new Button(QStringLiteral("查看物流"), f.row))->setGeometry(300, 0, 40, 44);
        }) << "a title of the app's own|wider than its";
        QTest::newRow("a label of the app's own cut")
            << Build([](Fixture& f) { label(f.row, QStringLiteral("可提现金额"), {10, 0, 40, 44}); })
            << "a text of the app's own";
        QTest::newRow("a label made of data ending in …") << Build([](Fixture& f) { label(f.row, kLong, {10, 0, 100, 44}); })
                                                          << "";
        // A label reaching past its row's edge has the glyphs there cut through by the row.
        QTest::newRow("a label cut by its row's side") << Build([](Fixture& f) {
            f.row->setGeometry(0, 100, 300, 44);
            label(f.row, QStringLiteral("已发货"), {270, 0, 100, 44});
        }) << "cut at the QWidget's side";
        QTest::newRow("a label cut by its row's bottom") << Build([](Fixture& f) {
            label(f.row, QStringLiteral("已发货"), {10, 30, 100, 30});
        }) << "cut at the QWidget's top or bottom";
        QTest::newRow("a label at its row's edge, not past it")
            << Build([](Fixture& f) { label(f.row, QStringLiteral("已发货"), {275, 0, 100, 44}); }) << "";
        QTest::newRow("a label pushed past its row's side") << Build([](Fixture& f) {
            f.row->setGeometry(0, 100, 300, 44);
            label(f.row, QStringLiteral("›"), {310, 0, 20, 44});
        }) << "lies wholly outside its QWidget";
        QTest::newRow("a field parked beside the screen, to slide in") << Build([](Fixture& f) {
            (new TextField(kLong, f.screen))->setGeometry(400, 300, 300, 40);
        }) << "";
        QTest::newRow("a label under an opaque neighbour") << Build([](Fixture& f) {
            label(f.row, QStringLiteral("已发货"), {10, 0, 100, 44});
            opaque(f.row, {40, 0, 40, 44});
        }) << "is covered by";
        QTest::newRow("a label over an opaque neighbour") << Build([](Fixture& f) {
            opaque(f.row, {40, 0, 40, 44});
            label(f.row, QStringLiteral("已发货"), {10, 0, 100, 44});
        }) << "";
        QTest::newRow("a label under a view over its whole row") << Build([](Fixture& f) {
            label(f.row, QStringLiteral("已发货"), {10, 0, 100, 44});
            opaque(f.screen, {0, 64, 375, 603});
        }) << "";
        QTest::newRow("a picker's field drawn past its edge") << Build([](Fixture& f) {
            auto* field = new QLineEdit(kLong, f.row); // drawn as a plain line edit draws: cut at its edge
            field->setCursorPosition(0);
            field->setGeometry(80, 2, 200, 40);
            InputViewHost::instance().setInputView(field, new QWidget);
        }) << "a picker's choice, is drawn on";
        QTest::newRow("a typed field showing its start") << Build([](Fixture& f) {
            (new TextField(kLong, f.row))->setGeometry(80, 2, 200, 40);
        }) << "";
    }
    void reportsWhatIsLost() {
        QFETCH(Build, build);
        QFETCH(QString, problem);
        Fixture f;
        build(f);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        if (QWidget* editing = f.window.focusWidget()) // a field being edited is not checked
            editing->clearFocus();
        const QStringList found = TextFit::problems(&f.window, {kLong});
        if (problem.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        } else {
            QVERIFY2(found.size() == 1, qPrintable(found.join(QLatin1Char('\n'))));
            QVERIFY2(found.first().contains(QRegularExpression(problem)), qPrintable(found.first()));
        }
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
