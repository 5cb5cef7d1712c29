// The app's text field under the app's own look: its font is its screen's, and a field told to
// shrink shrinks to fit its text area. At rest a field shows the start of its text ending in "…"
// at a glyph's edge; while it is being edited, the whole text scrolled to the caret.
#include "platform/uikit/TextField.h"
#include "support/AppStyleSheet.h"
#include "support/DrawnText.h"
#include "support/PickedFieldText.h"

#include <QAction>
#include <QFontMetricsF>
#include <QTest>

#include <optional>

namespace {
const QString kLongSignInMail = QStringLiteral("zhang.sanfeng.shop.owner@example-trading.com");

// As the sign-in panel makes its fields: its own sheet sets no font, the screen's font is 17
// that shrinks to fit, a 27-point icon at the left.
TextField* signInField(QWidget* parent) {
    auto* f = new TextField(parent);
    f->setFrame(false);
    f->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0,0,0,51); color: white; border: none;"
                                    " border-radius: 2px; padding: 0 6px; }"));
    QFont font = f->font();
    font.setPixelSize(17);
    f->setFont(font);
    f->setShrinks(true);
    QPixmap icon(27, 27);
    icon.fill(Qt::white);
    f->addAction(QIcon(icon), QLineEdit::LeadingPosition);
    f->setGeometry(50, 20, 274, 40);
    return f;
}
} // namespace

class TestTextField : public QObject {
    Q_OBJECT
private slots:
    // Under the app's sheet a field draws in the font its screen sets, 15 px where it sets none.
    void theScreensFontIsTheFields_data() {
        QTest::addColumn<int>("pixelSize"); // set by the screen, 0 for none
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("shownSize");
        QTest::newRow("no font") << 0 << QString() << 15;
        QTest::newRow("a font of 17") << 17 << QString() << 17;
        QTest::newRow("a font of 12, its own sheet") << 12 << QStringLiteral("QLineEdit { border: none; }") << 12;
        QTest::newRow("its own sheet's 13") << 0 << QStringLiteral("QLineEdit { font-size: 13px; }") << 13;
    }
    void theScreensFontIsTheFields() {
        QFETCH(int, pixelSize);
        QFETCH(QString, sheet);
        QFETCH(int, shownSize);
        const auto app = appStyleSheet();
        QWidget window;
        auto* field = new TextField(QStringLiteral("13600029334"), &window);
        field->setStyleSheet(sheet);
        if (pixelSize > 0) {
            QFont f = field->font();
            f.setPixelSize(pixelSize);
            field->setFont(f);
        }
        field->setGeometry(10, 10, 200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QFontInfo(field->font()).pixelSize(), shownSize);
    }

    // A style sheet's font is drawn while the sheet stands and goes with it: the field is then
    // drawn and sized as a fresh one that never had the sheet.
    void aSheetsFontGoesWithTheSheet_data() {
        QTest::addColumn<int>("pixelSize"); // set by the screen, 0 for none
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("appLook");
        QTest::addColumn<int>("shownSize");
        QTest::newRow("no font") << 0 << false << false << 15;
        QTest::newRow("no font, the app's look") << 0 << false << true << 15;
        QTest::newRow("a font of 17, the app's look") << 17 << false << true << 17;
        QTest::newRow("shrinking, the app's look") << 17 << true << true << 17;
    }
    void aSheetsFontGoesWithTheSheet() {
        QFETCH(int, pixelSize);
        QFETCH(bool, shrinks);
        QFETCH(bool, appLook);
        QFETCH(int, shownSize);
        std::optional<decltype(appStyleSheet())> app;
        if (appLook)
            app.emplace(appStyleSheet());
        QWidget window;
        auto make = [&](int y) {
            auto* field = new TextField(QStringLiteral("13600029334"), &window);
            if (pixelSize > 0) {
                QFont f = field->font();
                f.setPixelSize(pixelSize);
                field->setFont(f);
            }
            field->setShrinks(shrinks);
            field->setGeometry(10, y, 200, 40);
            return field;
        };
        TextField* field = make(10);
        TextField* fresh = make(60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setStyleSheet(QStringLiteral("font-size: 22px;"));
        QCOMPARE(QFontInfo(field->font()).pixelSize(), 22);
        field->setStyleSheet(QString());
        QCOMPARE(QFontInfo(field->font()).pixelSize(), shownSize);
        QCOMPARE(QFontInfo(field->fittedFont()).pixelSize(), QFontInfo(fresh->fittedFont()).pixelSize());
        QCOMPARE(field->font(), fresh->font());
        QCOMPARE(field->sizeHint(), fresh->sizeHint());
    }

    // A shrinking field with no room for its text is drawn at 9, as a shrinking label or button
    // with no room is.
    void aShrinkingFieldWithNoRoomGoesToNine() {
        const QString text = QStringLiteral("13600029334");
        QWidget window;
        auto* field = new TextField(text, &window);
        field->setShrinks(true);
        field->setGeometry(10, 10, 6, 30);
        Label label(text);
        label.setShrinks(true);
        label.setFont(field->font());
        label.resize(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(field->textRect().width() <= 0);
        QCOMPARE(QFontInfo(label.fittedFont()).pixelSize(), TextField::kMinimumPointSize);
        QCOMPARE(QFontInfo(field->fittedFont()).pixelSize(), TextField::kMinimumPointSize);
        QCOMPARE(QFontInfo(field->font()).pixelSize(), TextField::kMinimumPointSize);
    }

    // A side button that is hidden gives its room back at once, not at the next paint: a
    // shrinking field's font grows back as its icon goes.
    void aHiddenSideButtonGivesItsRoomBackAtOnce() {
        QWidget window;
        window.resize(375, 80);
        TextField* field = signInField(&window);
        QAction* icon = field->actions().value(0);
        QVERIFY(icon);
        field->setText(QStringLiteral("zhang.sanfeng.shop@example.com"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int withIcon = QFontInfo(field->font()).pixelSize();
        QVERIFY(withIcon < 17);
        icon->setVisible(false);
        const int fitted = QFontInfo(field->fittedFont()).pixelSize();
        QVERIFY2(fitted > withIcon, qPrintable(QStringLiteral("%1 px with the icon, %2 without").arg(withIcon).arg(fitted)));
        QCOMPARE(QFontInfo(field->font()).pixelSize(), fitted);
    }

    // The sign-in panel's fields, 17 that shrinks to fit: a long e-mail is drawn smaller, whole
    // within the text area, down to 9; a short one in 17.
    void aSignInFieldShrinksUnderTheAppsLook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("mobile number") << QStringLiteral("13600029334") << false;
        QTest::newRow("long e-mail") << kLongSignInMail << true;
    }
    void aSignInFieldShrinksUnderTheAppsLook() {
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        const auto app = appStyleSheet();
        QWidget window;
        window.resize(375, 80);
        TextField* field = signInField(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setText(text);
        const int size = QFontInfo(field->font()).pixelSize();
        QCOMPARE(size < 17, shrunk);
        QVERIFY(size >= TextField::kMinimumPointSize);
        QVERIFY2(QFontMetricsF(field->font()).horizontalAdvance(text) <= field->textRect().width(),
                 qPrintable(QString("%1 px in %2").arg(QFontMetricsF(field->font()).horizontalAdvance(text)).arg(field->textRect().width())));
        QCOMPARE(field->shownText(), text);
    }

    // Not being edited, a field shows the start of a text too long for it ending in "…", no glyph
    // cut through at its edge, whether the app filled it or a person typed it and left; a text
    // that fits is drawn whole.
    void aFieldAtRestEndsALongTextInAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("cut");
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("a 20-digit custom price") << QStringLiteral("12345678901234567890") << 111 << int(Qt::AlignCenter)
                                                 << false << true;
        QTest::newRow("a 20-digit price, typed") << QStringLiteral("12345678901234567890") << 111 << int(Qt::AlignCenter)
                                                 << true << true;
        QTest::newRow("a long goods name") << QStringLiteral("秋冬新款加厚羊毛呢大衣女中长款韩版宽松显瘦毛呢外套") << 240 << left
                                           << false << true;
        QTest::newRow("a courier number") << QStringLiteral("SF1234567890123456789012345") << 160 << left << true
                                          << true;
        QTest::newRow("emoji in a name") << QStringLiteral("张三😀😀😀 Receiver with a long name") << 150 << left << false
                                         << true;
        QTest::newRow("a price that fits") << QStringLiteral("128.00") << 111 << int(Qt::AlignCenter) << false << false;
    }
    void aFieldAtRestEndsALongTextInAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, alignment);
        QFETCH(bool, typed);
        QFETCH(bool, cut);
        const auto app = appStyleSheet();
        QWidget window;
        window.resize(375, 100);
        auto* field = new TextField(&window);
        auto* other = new TextField(&window);
        field->setAlignment(Qt::Alignment(alignment));
        field->setGeometry(10, 10, width, 30);
        other->setGeometry(10, 50, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (typed) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClicks(field, text);
        } else {
            field->setText(text);
        }
        other->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), text);
        const QString problem = PickedFieldText::problem(field, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Being edited, a field shows its whole text, scrolled so that the caret at its end is in
    // sight, and goes back to its start and "…" when the editing ends.
    void aFieldBeingEditedShowsTheWholeTextAtTheCaret() {
        const QString text = QStringLiteral("12345678901234567890");
        QWidget window;
        window.resize(375, 100);
        auto* field = new TextField(&window);
        auto* other = new TextField(&window);
        field->setGeometry(10, 10, 111, 30);
        other->setGeometry(10, 50, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, text);
        QCOMPARE(field->shownText(), text);
        QString drawn;
        qreal right = 0;
        for (const DrawnText::Run& run : DrawnText::of(field)) {
            drawn += run.text;
            right = std::max(right, run.rect.right());
        }
        QCOMPARE(drawn, text);
        QVERIFY2(right <= field->textRect().right() + 1.5, qPrintable(QString::number(right)));

        other->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        const QString problem = PickedFieldText::problem(field, true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
