// The app's button and text field with texts longer than they are: a button's title of data ends
// in "…" in its middle, a field not being edited shows the start of its text, a shrinking title or
// field draws its text smaller down to 9, and neither widens a row it is laid out in. A field whose
// input is a picker takes no typing and ends a long text in "…".
#include "platform/uikit/Button.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/TextField.h"
#include "support/AppStyleSheet.h"
#include "support/PickedFieldText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace {
const QChar kEllipsis(0x2026);
const QString kBankAndHolder = QStringLiteral("中国工商银行股份有限公司深圳市南山区科技园支行/欧阳长名字的持卡人");
const QString kLongSupplier = QStringLiteral("Industrial and Commercial Bank of China Shenzhen Futian Branch Supply Chain Co Ltd");
// Whether `text` holds half an emoji: a surrogate without its other half.
bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}
// How many pixels of `shot` are about `colour`.
int pixelsOf(const QImage& shot, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60;
        }
    return n;
}
// Takes every key press it is sent.
class KeyTaker : public QWidget {
public:
    QList<QKeyCombination> keys;
    KeyTaker() { setFocusPolicy(Qt::StrongFocus); }
protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->keyCombination()); }
};
} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // A title of data too long keeps its start and its end, "…" between; one that fits is
    // drawn whole. The app's own titles never end in "…".
    void aLongTitleEndsInTheMiddle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("fromData");
        QTest::addColumn<bool>("cut");
        const QString padded = QStringLiteral("QPushButton { padding: 0 20px; border: 1px solid gray; font-size: 17px; }");
        QTest::newRow("bank and holder") << kBankAndHolder << QString() << true << true;
        QTest::newRow("bank and holder, styled") << kBankAndHolder << padded << true << true;
        QTest::newRow("one long word") << QString(120, QLatin1Char('w')) + QStringLiteral("END") << QString() << true
                                       << true;
        QTest::newRow("short") << QStringLiteral("提现") << padded << true << false;
        QTest::newRow("the app's own, too long") << kBankAndHolder << padded << false << false;
    }
    void aLongTitleEndsInTheMiddle() {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(bool, fromData);
        QFETCH(bool, cut);
        QWidget window;
        auto* button = new Button(title, &window);
        button->setTitleFromData(fromData);
        button->setStyleSheet(sheet);
        button->setGeometry(10, 10, 250, 44);
        window.resize(375, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString shown = button->shownTitle();
        QCOMPARE(button->text(), title);
        if (fromData)
            QVERIFY(QFontMetricsF(button->font()).horizontalAdvance(shown) <= button->titleArea().width());
        QCOMPARE(shown.contains(kEllipsis), cut);
        if (cut) { // the start and the end both in sight
            const qsizetype at = shown.indexOf(kEllipsis);
            QVERIFY(at > 0 && at < shown.size() - 1);
            QVERIFY(title.startsWith(shown.left(at)));
            QVERIFY(title.endsWith(shown.mid(at + 1)));
        } else {
            QCOMPARE(shown, title);
        }
    }

    // A title of data is cut in its middle at glyphs' edges, never through an emoji, within its
    // room at every width; one that fits but for a trailing space is not cut.
    void aDataTitleIsCutWithinItsRoom_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("thai and emoji") << QStringLiteral("ที่อยู่จัดส่งสินค้า") + QString::fromUtf8("😀🙂") +
                                               QStringLiteral("สำหรับลูกค้าประจำ");
        QTest::newRow("bank and holder") << kBankAndHolder;
        QTest::newRow("latin") << kLongSupplier;
    }
    void aDataTitleIsCutWithinItsRoom() {
        QFETCH(QString, title);
        Button button(title);
        button.setTitleFromData(true);
        button.setStyleSheet(QStringLiteral("QPushButton { padding: 0 6px; border: none; font-size: 15px; }"));
        for (int width = 30; width < 400; width += 7) {
            button.resize(width, 40);
            const QString shown = button.shownTitle();
            const int room = button.titleArea().width();
            QVERIFY2(QFontMetricsF(button.fittedFont()).horizontalAdvance(shown) <= room,
                     qPrintable(QStringLiteral("\"%1\" in %2").arg(shown).arg(room)));
            QVERIFY2(!hasLoneSurrogate(shown), qPrintable(shown));
        }
        Button spaced(QStringLiteral("提现 "));
        spaced.setTitleFromData(true);
        spaced.setStyleSheet(QStringLiteral("QPushButton { padding: 0; border: none; font-size: 15px; }"));
        spaced.resize(int(std::ceil(QFontMetricsF(spaced.font()).horizontalAdvance(QStringLiteral("提现")))), 40);
        QVERIFY(!spaced.shownTitle().contains(kEllipsis));
    }

    // A button narrower than its insets has no room for a title, not a negative one: a
    // shrinking title is at its smallest, and nothing of it is drawn.
    void aButtonNarrowerThanItsInsetsHasNoRoom() {
        QWidget window;
        auto* button = new Button(QStringLiteral("获取验证码"), &window);
        button->setShrinks(true);
        button->setTitleFromData(true);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 30px; border: none; font-size: 17px; }"));
        button->setGeometry(0, 0, 40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->titleArea().width(), 0);
        QCOMPARE(QFontInfo(button->fittedFont()).pixelSize(), Label::kMinimumPointSize);
        QCOMPARE(button->shownTitle(), QString());
    }

    // A shrunk title is drawn in the sheet's colour for the button's state, as the style draws a
    // title of its own size.
    void aShrunkTitleTakesThePressedColour() {
        QWidget window;
        auto* button = new Button(QStringLiteral("获取验证码获取验证码"), &window);
        button->setShrinks(true);
        button->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; color: white; background: rgb(1,150,219); }"
                                             "QPushButton:pressed { color: rgb(255,0,0); }"));
        button->setGeometry(0, 0, 133, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QFontInfo(button->fittedFont()).pixelSize() < 18);
        button->setDown(true);
        QImage shot(button->size(), QImage::Format_RGB32);
        button->render(&shot);
        QVERIFY2(pixelsOf(shot, Qt::red) > 20, qPrintable(QString::number(pixelsOf(shot, Qt::red))));
        QCOMPARE(pixelsOf(shot, Qt::white), 0);
    }

    // A '&' in a title takes no Alt+letter from the window: the key goes where the focus is.
    void anAmpersandTakesNoKeyFromTheWindow() {
        QWidget window;
        auto* button = new Button(QStringLiteral("S&M"), &window);
        button->setGeometry(0, 0, 120, 40);
        auto* taker = new KeyTaker;
        taker->setParent(&window);
        taker->setGeometry(0, 50, 120, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        taker->setFocus();
        QTRY_VERIFY(taker->hasFocus());
        button->setText(QStringLiteral("R&D"));
        QTest::keyClick(taker, Qt::Key_D, Qt::AltModifier);
        QVERIFY(taker->keys.contains(Qt::AltModifier | Qt::Key_D));
        QVERIFY(button->shortcut().isEmpty());
    }

    // Under the app's sheet a button's title is in the font its screen sets (17 px where it sets
    // none), laid out in the whole button less the border and padding the screen's sheet gives.
    void theScreensFontAndInsetsAreTheTitles_data() {
        QTest::addColumn<int>("pixelSize"); // set by font, 0 for none
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<QMargins>("insets");
        QTest::newRow("no font") << 0 << QString() << 17 << QMargins();
        QTest::newRow("a font of 14") << 14 << QString() << 14 << QMargins();
        QTest::newRow("a font of 14, bordered")
            << 14 << QStringLiteral("QPushButton { border: 1px solid red; border-radius: 5px; }") << 14
            << QMargins(1, 1, 1, 1);
        QTest::newRow("the sheet's 13 and padding")
            << 0 << QStringLiteral("QPushButton { font-size: 13px; padding: 0 6px; }") << 13 << QMargins(6, 0, 6, 0);
    }
    void theScreensFontAndInsetsAreTheTitles() {
        QFETCH(int, pixelSize);
        QFETCH(QString, sheet);
        QFETCH(int, shownSize);
        QFETCH(QMargins, insets);
        const auto app = appStyleSheet();
        QWidget window;
        auto* button = new Button(QStringLiteral("查看物流"), &window);
        if (pixelSize > 0) {
            QFont f = button->font();
            f.setPixelSize(pixelSize);
            button->setFont(f);
        }
        button->setStyleSheet(sheet);
        button->setGeometry(10, 10, 85, 32);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QFontInfo(button->font()).pixelSize(), shownSize);
        QCOMPARE(button->titleArea(), button->rect() - insets);
        QCOMPARE(button->shownTitle(), button->text());
    }

    // A '&' in a title is drawn as a character, not taken as a shortcut marker.
    void anAmpersandIsACharacter() {
        QWidget window;
        auto* button = new Button(QStringLiteral("S&M"), &window);
        button->setTitleFromData(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white; color: black; }"));
        button->setGeometry(0, 0, 120, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->shownTitle(), QStringLiteral("S&M"));
        QImage shot(button->size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        button->render(&shot);
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const QFontMetricsF metrics(button->font());
        // "SM" with an underline is narrower by the '&' it leaves out.
        QVERIFY2(right - left + 1 > metrics.horizontalAdvance(QStringLiteral("SM")) + metrics.horizontalAdvance(QLatin1Char('&')) / 2,
                 qPrintable(QString::number(right - left + 1)));
        QVERIFY(button->sizeHint().width() >= metrics.horizontalAdvance(QStringLiteral("S&M")));
        // Nor does it make a key press click the button.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        QVERIFY(!button->isDown()); // a shortcut would press it at once, to click it shortly
        QCOMPARE(clicked.count(), 0);
    }

    // A button told to shrink draws its title smaller until it fits, down to 9; then a title of
    // data ends in "…" in its middle.
    void aShrinkingTitleShrinksToNineThenEnds_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("获取验证码") << false << false;
        QTest::newRow("shrinks") << QStringLiteral("获取验证码获取验证码") << true << false;
        QTest::newRow("too long even at 9") << kBankAndHolder << true << true;
    }
    void aShrinkingTitleShrinksToNineThenEnds() {
        QFETCH(QString, title);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        const auto app = appStyleSheet();
        QWidget window;
        auto* button = new Button(title, &window);
        button->setTitleFromData(true);
        button->setShrinks(true);
        button->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; color: white; background: rgb(1,150,219); }"));
        button->setGeometry(0, 0, 133, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QFont fitted = button->fittedFont();
        QCOMPARE(QFontInfo(fitted).pixelSize() < 18, shrunk);
        QVERIFY(QFontInfo(fitted).pixelSize() >= Label::kMinimumPointSize);
        const QString shown = button->shownTitle();
        QVERIFY(QFontMetricsF(fitted).horizontalAdvance(shown) <= button->titleArea().width());
        QCOMPARE(shown.contains(kEllipsis), cut);
        if (cut)
            QCOMPARE(QFontInfo(fitted).pixelSize(), Label::kMinimumPointSize);
        // Drawn in the sheet's colour, within the button.
        QImage shot(button->size(), QImage::Format_RGB32);
        button->render(&shot);
        int white = 0;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                white += qGray(shot.pixel(x, y)) > 230;
        QVERIFY(white > 20);
    }

    // A long title gives way in a row instead of pushing its neighbour out of the window.
    void aLongTitleDoesNotWidenItsRow() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* title = new Button(kBankAndHolder);
        auto* next = new Button(QStringLiteral("确定"));
        layout->addWidget(title);
        layout->addWidget(next);
        row.resize(375, 50);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(row.minimumSizeHint().width() <= 375);
        QVERIFY(next->geometry().right() < 375);
        QCOMPARE(next->shownTitle(), next->text());
    }

    // Filled by the app or typed and left, a field shows the start of its text; while it is
    // being edited the caret stays where the typing is.
    void aFieldNotBeingEditedShowsItsStart() {
        QWidget window;
        auto* field = new TextField(&window);
        auto* other = new TextField(&window);
        field->setGeometry(10, 10, 120, 30);
        other->setGeometry(10, 50, 120, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        field->setText(kBankAndHolder);
        QCOMPARE(field->cursorPosition(), 0);
        field->setText(kBankAndHolder); // filled again with what it holds, as a form reloading its rows
        QCOMPARE(field->cursorPosition(), 0);

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("x"));
        QCOMPARE(field->cursorPosition(), field->text().size());
        other->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->cursorPosition(), 0);
        QCOMPARE(field->text(), kBankAndHolder + QStringLiteral("x"));
    }

    // A shrinking field draws a long text smaller until it fits, not below 9 px; a short
    // one keeps its font.
    void aShrinkingFieldFitsItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << QStringLiteral("13600029334") << false << true;
        QTest::newRow("longer") << QStringLiteral("seller.name@example.com") << true << true;
        QTest::newRow("fits only below 12") << QStringLiteral("中国工商银行股份有限公司深圳分行") << true << true;
        QTest::newRow("too long") << kBankAndHolder + kBankAndHolder << true << false;
    }
    void aShrinkingFieldFitsItsText() {
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        QFETCH(bool, fits);
        TextField field;
        QFont font = field.font();
        font.setPixelSize(17);
        field.setFont(font);
        QPixmap icon(27, 27);
        icon.fill(Qt::white);
        field.addAction(QIcon(icon), QLineEdit::LeadingPosition); // as the sign-in fields have
        field.setShrinks(true);
        field.resize(220, 40);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setText(text);
        QCOMPARE(QFontInfo(field.font()).pixelSize() < 17, shrunk);
        QVERIFY(QFontInfo(field.font()).pixelSize() >= TextField::kMinimumPointSize);
        const auto* side = field.findChild<QToolButton*>();
        QVERIFY(side);
        const int room = field.width() - side->geometry().right() - 1 - 8;
        QCOMPARE(QFontMetricsF(field.font()).horizontalAdvance(text) <= room, fits);
        field.setText(QStringLiteral("1"));
        QCOMPARE(QFontInfo(field.font()).pixelSize(), 17);
    }

    // A field whose input is a picker keeps what the picker chose: typing, deleting, pasting and
    // cutting change nothing, with the focus that brings the picker up. Without its picker it
    // takes typing again.
    void aPickersFieldTakesNoTyping() {
        QWidget window;
        auto* field = new TextField(&window);
        field->setGeometry(10, 10, 200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        InputViewHost& host = InputViewHost::instance();
        host.setInputView(field, new QWidget);
        field->setText(QStringLiteral("招商银行"));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(host.shownInputView());
        QApplication::clipboard()->setText(QStringLiteral("X"));
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("X"));
        QTest::keyClick(field, Qt::Key_Backspace);
        field->home(false);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keySequence(field, QKeySequence::Paste);
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Cut);
        QCOMPARE(field->text(), QStringLiteral("招商银行"));

        host.setInputView(field, nullptr);
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("X"));
        QCOMPARE(field->text(), QStringLiteral("招商银行X"));
    }

    // A picker's field shows the start of its text and ends in "…" at a glyph's edge, also
    // beside an arrow at its end and in a font the screen sets; a short text is drawn whole.
    void aPickersFieldEndsALongTextInAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("arrowRoom");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("cut");
        QTest::newRow("long Latin supplier") << kLongSupplier << 0 << 15 << true;
        QTest::newRow("long Latin supplier, arrow") << kLongSupplier << 22 << 17 << true;
        QTest::newRow("long Chinese bank, arrow") << kBankAndHolder << 22 << 15 << true;
        QTest::newRow("short") << QStringLiteral("招商银行") << 22 << 15 << false;
    }
    void aPickersFieldEndsALongTextInAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(int, arrowRoom);
        QFETCH(int, pixelSize);
        QFETCH(bool, cut);
        QWidget window;
        window.setStyleSheet(QStringLiteral("background: white;"));
        auto* field = new TextField(&window);
        field->setFrame(false);
        QFont font = field->font();
        font.setPixelSize(pixelSize);
        field->setFont(font);
        field->setTextMargins(0, 0, arrowRoom, 0);
        field->setGeometry(100, 10, 260, 40);
        InputViewHost::instance().setInputView(field, new QWidget);
        window.resize(375, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setText(text);
        QCOMPARE(field->text(), text);
        const QString problem = PickedFieldText::problem(field, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
