// The app's multi-line field: a paste with nothing to paste, and what a typed return does.
#include "platform/uikit/TextView.h"
#include "support/AppStyleSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTest>

class TestTextView : public QObject {
    Q_OBJECT
    enum Clipboard { Nothing, NoFormat, Text };

private slots:
    void aPasteWithNothingToPasteChangesNothing_data() {
        QTest::addColumn<int>("clipboard");
        QTest::addColumn<bool>("byKey"); // Ctrl+V, or the edit menu's paste
        QTest::addColumn<QString>("expected");
        // A clipboard that no program owns answers with data of no format at all.
        QTest::newRow("unowned clipboard, Ctrl+V") << int(NoFormat) << true << "写了";
        QTest::newRow("unowned clipboard, paste") << int(NoFormat) << false << "写了";
        QTest::newRow("cleared clipboard") << int(Nothing) << true << "写了";
        QTest::newRow("text") << int(Text) << true << "写了粘贴";
    }
    void aPasteWithNothingToPasteChangesNothing() {
        QFETCH(int, clipboard);
        QFETCH(bool, byKey);
        QFETCH(QString, expected);
        QClipboard* board = QApplication::clipboard();
        if (clipboard == Nothing) {
            board->clear();
        } else {
            auto* data = new QMimeData;
            if (clipboard == Text)
                data->setText(QStringLiteral("粘贴"));
            board->setMimeData(data);
        }
        TextView view;
        view.setText(QStringLiteral("写了"));
        view.moveCursor(QTextCursor::End);
        if (byKey)
            QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        else
            view.paste();
        QCOMPARE(view.text(), expected);
        board->clear();
    }

    void aReturnBreaksTheLineUnlessItEndsEditing_data() {
        QTest::addColumn<bool>("endsEditing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by default") << false << "一\n";
        QTest::newRow("asked to end editing") << true << "一";
    }
    void aReturnBreaksTheLineUnlessItEndsEditing() {
        QFETCH(bool, endsEditing);
        QFETCH(QString, expected);
        QWidget window;
        auto* view = new TextView(&window);
        view->setReturnEndsEditing(endsEditing);
        view->setText(QStringLiteral("一"));
        window.show();
        window.activateWindow();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        view->moveCursor(QTextCursor::End);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->text(), expected);
        QCOMPARE(view->hasFocus(), !endsEditing);
    }

    // The placeholder shows the whole lines the view holds from its top, the last ending in
    // "…" when it goes on; a short one shows whole.
    void thePlaceholderFitsTheView_data() {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("cut");
        QTest::newRow("long") << QStringLiteral("请输入退货原因，例如商品破损、尺码不合适、颜色与描述不符、快递太慢等，").repeated(6)
                              << true;
        QTest::newRow("short") << QStringLiteral("请输入退货原因") << false;
    }
    void thePlaceholderFitsTheView() {
        QFETCH(QString, placeholder);
        QFETCH(bool, cut);
        QWidget window;
        auto* view = new TextView(&window);
        QFont font = view->font();
        font.setPixelSize(15);
        view->setFont(font);
        view->setGeometry(0, 0, 300, 80);
        view->setPlaceholder(placeholder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->isPlaceholderShown());
        Label* label = view->placeholderLabel();
        QVERIFY(view->viewport()->rect().contains(label->geometry()));
        const QStringList lines = label->shownLines();
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.size() * QFontMetricsF(label->fittedFont()).lineSpacing() <= label->height());
        QCOMPARE(lines.last().endsWith(QChar(0x2026)), cut);
        QVERIFY(label->shownTextRect().top() <= QFontMetricsF(font).leading() + 1); // from the top
        if (cut) // as many lines as the view holds
            QVERIFY((lines.size() + 1) * QFontMetricsF(font).lineSpacing() > view->viewport()->height());
        else
            QCOMPARE(lines.join(QString()), placeholder);
    }

    // Under the app's sheet the view draws in the font its screen sets (15 px where it sets
    // none), and so does its placeholder, set before the font or after it.
    void theScreensFontIsTheViewsAndItsPlaceholders_data() {
        QTest::addColumn<int>("pixelSize"); // set by the screen, 0 for none
        QTest::addColumn<bool>("placeholderFirst");
        QTest::addColumn<int>("shownSize");
        QTest::newRow("no font") << 0 << false << 15;
        QTest::newRow("a font of 17") << 17 << false << 17;
        QTest::newRow("a font of 13 after the placeholder") << 13 << true << 13;
    }
    void theScreensFontIsTheViewsAndItsPlaceholders() {
        QFETCH(int, pixelSize);
        QFETCH(bool, placeholderFirst);
        QFETCH(int, shownSize);
        const auto app = appStyleSheet();
        QWidget window;
        auto* view = new TextView(&window);
        view->setGeometry(0, 0, 300, 80);
        if (placeholderFirst)
            view->setPlaceholder(QStringLiteral("请输入退货原因"));
        if (pixelSize > 0) {
            QFont font = view->font();
            font.setPixelSize(pixelSize);
            view->setFont(font);
        }
        if (!placeholderFirst)
            view->setPlaceholder(QStringLiteral("请输入退货原因"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QFontInfo(view->font()).pixelSize(), shownSize);
        QCOMPARE(QFontInfo(view->placeholderLabel()->fittedFont()).pixelSize(), shownSize);
        QCOMPARE(view->placeholderLabel()->shownText(), QStringLiteral("请输入退货原因"));
    }
};

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
