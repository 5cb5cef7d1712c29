// A form row with a text box: its title stands level with the box's first line, as a field's
// title stands level with the field's text, however the box is padded and however tall the
// title is made.
#include "core/FormRows.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextView.h"
#include "support/InkRows.h"

#include <QApplication>
#include <QTest>

class TestFormRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The app's font; its style sheet is not part of these rows.
        QFont font = QApplication::font();
        font.setFamilies(Style::fontFamilies());
        font.setPixelSize(15);
        QApplication::setFont(font);
    }

    void textBoxTitleStandsLevelWithItsFirstLine_data() {
        QTest::addColumn<int>("titleHeight"); // 0: as the title comes
        QTest::addColumn<QString>("sheet");    // the box's own style sheet, over FormRows'
        QTest::newRow("plain box") << 0 << QString();
        QTest::newRow("tall title, box padded and borderless")
            << 44 << QStringLiteral("QPlainTextEdit { color: black; background: white; border: none; padding: 4px 0; }");
        QTest::newRow("framed box") << 0 << QStringLiteral("QPlainTextEdit { color: black; background: white; }");
    }
    void textBoxTitleStandsLevelWithItsFirstLine() {
        QFETCH(int, titleHeight);
        QFETCH(QString, sheet);
        QWidget window;
        window.resize(375, 120);
        Label* title = FormRows::titleLabel(QStringLiteral("详细地址"));
        if (titleHeight > 0)
            title->setFixedHeight(titleHeight);
        TextView* box = FormRows::textBox(70);
        if (!sheet.isEmpty())
            box->setStyleSheet(sheet);
        box->setPlainText(QStringLiteral("文三路东部软件园"));
        box->setFocusPolicy(Qt::NoFocus); // a caret would be ink of its own
        QWidget* row = FormRows::row(title, box);
        row->setParent(&window);
        row->setGeometry(0, 0, 375, row->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const InkRows titleInk = inkRows(&window, title);
        const InkRows lineInk = inkRows(&window, box->viewport());
        QVERIFY(titleInk.bottom >= 0 && lineInk.bottom >= 0);
        QVERIFY2(qAbs(titleInk.bottom - lineInk.bottom) <= 1,
                 qPrintable(QStringLiteral("title %1-%2, first line %3-%4")
                                .arg(titleInk.top).arg(titleInk.bottom).arg(lineInk.top).arg(lineInk.bottom)));
    }
};

QTEST_MAIN(TestFormRows)
#include "tst_formrows.moc"
