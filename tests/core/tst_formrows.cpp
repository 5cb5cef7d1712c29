// A form row with a text box: its title stands level with the box's first line, as a field's
// title stands level with the field's text, however the box is padded and however tall the
// title is made.
#include "core/FormRows.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextView.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <climits>

namespace {

struct FormRowInk {
    int top = INT_MAX;
    int bottom = -1;
};

// The rows with dark pixels of `widget`, drawn in `window`'s coordinates.
FormRowInk formRowInk(QWidget* window, QWidget* widget) {
    QImage shot(window->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    window->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    FormRowInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

} // namespace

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
        const FormRowInk titleInk = formRowInk(&window, title);
        const FormRowInk lineInk = formRowInk(&window, box->viewport());
        QVERIFY(titleInk.bottom >= 0 && lineInk.bottom >= 0);
        QVERIFY2(qAbs(titleInk.bottom - lineInk.bottom) <= 1,
                 qPrintable(QStringLiteral("title %1-%2, first line %3-%4")
                                .arg(titleInk.top).arg(titleInk.bottom).arg(lineInk.top).arg(lineInk.bottom)));
    }
};

QTEST_MAIN(TestFormRows)
#include "tst_formrows.moc"
