// The app's text field under the app's own look: its font is its screen's, and a field told to
// shrink shrinks to fit its text area.
#include "platform/uikit/TextField.h"
#include "support/AppStyleSheet.h"

#include <QFontMetricsF>
#include <QTest>

namespace {
const QString kLongMail = QStringLiteral("zhang.sanfeng.shop.owner@example-trading.com");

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

    // The sign-in panel's fields, 17 that shrinks to fit: a long e-mail is drawn smaller, whole
    // within the text area, down to 9; a short one in 17.
    void aSignInFieldShrinksUnderTheAppsLook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("mobile number") << QStringLiteral("13600029334") << false;
        QTest::newRow("long e-mail") << kLongMail << true;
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
};

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
