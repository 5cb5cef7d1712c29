// Text that looks like markup, on the platform's labels, alerts and HUD: shown as it stands,
// never struck, restyled or loading a picture; rich text only where the code asks for it.
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/Window.h"
#include "support/HudTestAccess.h"
#include "support/MarkupText.h"

#include <QLabel>
#include <QTest>
#include <memory>

class TestPlainLabel : public QObject {
    Q_OBJECT
    MarkupText markup;

private slots:
    // Hud and Alert keep shared state across rows, so each test starts and ends with it cleared;
    // cleanup also sets the key window back to none.
    void init() {
        Hud::reset();
        Alert::clearShown();
    }
    void cleanup() {
        Hud::reset();
        Alert::clearShown();
        Application::sharedApplication().setKeyWindow(nullptr);
    }

    // MarkupText::addRows supplies the rows and the text column fetched below.
    void labelsShowMarkupAsItStands_data() { markup.addRows(); }
    void labelsShowMarkupAsItStands() {
        QFETCH(QString, text);
        QWidget window;
        window.resize(375, 400);
        // made and fitting are built by the Label helper, with fitting set to shrink; bare is a
        // plain QLabel, and the cell labels get their text after creation, so the check also
        // covers labels the helper never built.
        QLabel* made = new Label(text, &window);
        auto* fitting = new Label(text, &window);
        fitting->setShrinks(true);
        auto* bare = new QLabel(text, &window); // made without the helper
        TableViewCell cell(QStringLiteral("c"));
        cell.setParent(&window);
        cell.textLabel()->setText(text);
        cell.detailTextLabel()->setText(text);
        // Plain from the start where the helper made it.
        QCOMPARE(made->textFormat(), Qt::PlainText);
        QCOMPARE(fitting->textFormat(), Qt::PlainText);
        const QList<QLabel*> labels{made, fitting, bare, cell.textLabel(), cell.detailTextLabel()};
        int y = 0;
        for (QLabel* l : labels) {
            l->setGeometry(0, y, 375, 70);
            y += 75;
        }
        // bare and the cell labels are only expected to be plain once the window is shown, so the
        // format is checked again after exposure, and redPixels can then inspect what was actually
        // drawn.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QLabel* l : labels) {
            QCOMPARE(l->text(), text);
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // No red pixels means the markup's colour was never applied when drawing.
            QCOMPARE(MarkupText::redPixels(l), 0);
        }
    }

    void aFormatChosenOnPurposeStays() {
        // The control for the pixel check above: the same markup drawn as rich text is red.
        QWidget window;
        window.resize(375, 200);
        auto* rich = new QLabel(&window);
        rich->setTextFormat(Qt::RichText);
        // The picture drawn as rich text must give more than 100 red pixels, and the font tag only
        // some, so red is known to be detectable at these sizes.
        rich->setText(markup.picture());
        rich->setGeometry(0, 0, 375, 100);
        auto* font = new QLabel(&window);
        font->setTextFormat(Qt::RichText);
        font->setText(MarkupText::kRedFont);
        font->setGeometry(0, 100, 375, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(rich->textFormat(), Qt::RichText);
        QVERIFY(MarkupText::redPixels(rich) > 100);
        QVERIFY(MarkupText::redPixels(font) > 0);
    }

    void alertsShowMarkupAsItStands_data() { markup.addRows(); }
    void alertsShowMarkupAsItStands() {
        QFETCH(QString, text);
        Window window;
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Title and message both carry the text, while the button text differs and so is not
        // counted by the filter below.
        Alert::showAlert(text, text, QStringLiteral("确定"));
        // Processing events lets the alert build and show its labels before they are searched.
        QCoreApplication::processEvents();
        int shown = 0;
        for (QLabel* l : window.findChildren<QLabel*>()) {
            if (l->text() != text || !l->isVisible())
                continue;
            ++shown;
            QCOMPARE(l->textFormat(), Qt::PlainText);
            QCOMPARE(MarkupText::redPixels(l), 0);
        }
        QCOMPARE(shown, 2); // title and message
    }

    void hudShowsMarkupAsItStands_data() { markup.addRows(); }
    void hudShowsMarkupAsItStands() {
        QFETCH(QString, text);
        Window window;
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // HudTestAccess opens the error HUD directly; the overlay must exist, hold the text
        // unchanged and draw no red.
        HudTestAccess::showError(text);
        QVERIFY(Hud::overlay());
        QCOMPARE(Hud::text(), text);
        QCOMPARE(MarkupText::redPixels(Hud::overlay()), 0);
    }
};

QTEST_MAIN(TestPlainLabel)
#include "tst_plainlabel.moc"
