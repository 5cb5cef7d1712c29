// A text field is drawn as a fresh one in the same state would be, whatever changes brought it
// there: sequences of changes (named ones, and random ones from a table of seeds) are made to a
// field, which is then compared with a field built directly in the final state: the font it
// draws in, the text it shows, where it shows it, and whether it takes typing.
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/TextField.h"
#include "support/AppStyleSheet.h"

#include <QAction>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

namespace {

const QMap<QString, QString>& fieldTexts() {
    static const QMap<QString, QString> all{
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("phone"), QStringLiteral("13600029334")},
        {QStringLiteral("mail"), QStringLiteral("zhang.sanfeng.shop.owner@example-trading.com")},
        {QStringLiteral("emoji"), QStringLiteral("张三😀😀😀 Receiver with a long name")},
        {QStringLiteral("price"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("shortmail"), QStringLiteral("zhang.sanfeng@example.com")},
    };
    return all;
}

// What a sequence of changes leaves the field as; what a fresh field is built from.
struct FieldState {
    QString text;
    QString placeholder;
    int pixelSize = 0; // 0: the screen set none
    bool shrinks = false;
    int width = 240;
    int rightMargin = 0;
    bool icon = false;
    bool clear = false;
    bool picker = false;
    bool focused = false;
};

// What is compared.
struct FieldDrawn {
    int fittedSize = 0;
    int fontSize = 0;
    QString shown;
    QRect textRect;
    bool readOnly = false;
    bool operator==(const FieldDrawn&) const = default;
};

char* describeField(const FieldDrawn& d) {
    return qstrdup(qPrintable(QStringLiteral("fitted %1 px, font %2 px, shows \"%3\" in (%4,%5 %6x%7)%8")
                                  .arg(d.fittedSize)
                                  .arg(d.fontSize)
                                  .arg(d.shown)
                                  .arg(d.textRect.x())
                                  .arg(d.textRect.y())
                                  .arg(d.textRect.width())
                                  .arg(d.textRect.height())
                                  .arg(d.readOnly ? QStringLiteral(", read-only") : QString())));
}

FieldDrawn fieldDrawnOf(const TextField* field) {
    return {QFontInfo(field->fittedFont()).pixelSize(), QFontInfo(field->font()).pixelSize(), field->shownText(),
            field->textRect(), field->isReadOnly()};
}

QIcon fieldSideIcon() {
    QPixmap icon(27, 27);
    icon.fill(Qt::gray);
    return QIcon(icon);
}

// The clear button of a field, if it has one.
QToolButton* clearButtonOf(TextField* field) {
    for (QToolButton* b : field->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction"))
            return b;
    return nullptr;
}

// A clear button fades out for a moment after the text is emptied; then it is hidden.
bool clearButtonSettled(TextField* field) {
    QToolButton* b = clearButtonOf(field);
    return !b || b->isVisibleTo(field) == !field->text().isEmpty();
}

// Through the field's own setFont, or through a QWidget pointer as a screen holding one would.
template <typename Widget>
void setFieldPixelSize(Widget* widget, int pixelSize) {
    QFont f = widget->font();
    f.setPixelSize(pixelSize);
    widget->setFont(f);
}

// Builds a field in `state` directly, as a screen would make it.
TextField* freshField(const FieldState& state, QWidget* parent) {
    auto* f = new TextField(parent);
    if (state.pixelSize > 0)
        setFieldPixelSize(f, state.pixelSize);
    f->setShrinks(state.shrinks);
    f->setPlaceholderText(state.placeholder);
    f->setText(state.text);
    f->setGeometry(10, 60, state.width, 40);
    f->setTextMargins(0, 0, state.rightMargin, 0);
    if (state.icon)
        f->addAction(fieldSideIcon(), QLineEdit::LeadingPosition);
    f->setClearButtonEnabled(state.clear);
    f->show();
    if (state.picker)
        InputViewHost::instance().setInputView(f, new QWidget);
    return f;
}

QStringList randomFieldChanges(quint32 seed) {
    static const QStringList changes{
        "text:empty",  "text:phone",  "text:mail",  "text:emoji", "text:price", "font:12",    "font:17",
        "font:20",     "shrink:on",   "shrink:on",  "shrink:off", "width:120",  "width:274",  "margins:0",
        "margins:60",  "icon:on",     "icon:off",   "clear:on",   "clear:off",  "focus:in",   "focus:out",
        "picker:on",   "picker:off",  "picker:gone", "placeholder:long", "placeholder:none"};
    QRandomGenerator random(seed);
    QStringList out;
    // A read-only line edit shows or hides its clear button by its own history, not its state;
    // no field of the app has both a picker and a clear button.
    bool clear = false;
    bool picker = false;
    while (out.size() < 14) {
        const QString change = changes.at(int(random.bounded(quint32(changes.size()))));
        if ((change == u"clear:on" && picker) || (change == u"picker:on" && clear))
            continue;
        clear = change == u"clear:on" || (clear && change != u"clear:off");
        picker = change == u"picker:on" || (picker && change != u"picker:off" && change != u"picker:gone");
        out << change;
    }
    return out;
}

} // namespace

namespace QTest {
template <>
char* toString(const FieldDrawn& d) {
    return describeField(d);
}
} // namespace QTest

class TestFieldDiff : public QObject {
    Q_OBJECT
private slots:
    void aChangedFieldIsDrawnAsAFreshOne_data() {
        QTest::addColumn<QStringList>("changes");
        const auto row = [](const char* name, const QString& changes) {
            QTest::newRow(name) << changes.split(QLatin1Char(' '));
        };
        row("shrinking turned off", "font:17 shrink:on text:mail shrink:off");
        row("shrinking set twice", "font:17 shrink:on text:mail shrink:on text:phone");
        row("a font set after shrinking", "shrink:on font:20 text:mail text:phone");
        row("a font set through QWidget after shrinking", "shrink:on text:mail qfont:20 text:phone");
        row("a clear button that comes and goes",
            "width:274 font:17 shrink:on icon:on focus:in clear:on text:phone text:shortmail clear:off focus:out");
        row("margins that come and go", "width:274 font:17 shrink:on margins:60 text:shortmail margins:0");
        row("room that comes back", "font:17 shrink:on text:mail width:120 width:274");
        row("a picker that comes and goes", "text:mail picker:on focus:in picker:off focus:out");
        row("a picker deleted before it is removed", "text:mail picker:on picker:gone");
        row("a picker deleted in the editing", "text:mail picker:on focus:in picker:gone focus:out");
        for (quint32 seed = 1; seed <= 100; ++seed)
            QTest::addRow("seed %u", seed) << randomFieldChanges(seed);
    }
    void aChangedFieldIsDrawnAsAFreshOne() {
        QFETCH(QStringList, changes);
        const auto app = appStyleSheet();
        QWidget window;
        window.resize(375, 160);
        auto* elsewhere = new TextField(&window); // where the focus goes when it leaves
        elsewhere->setGeometry(10, 110, 100, 40);
        auto* field = new TextField(&window);
        field->setGeometry(10, 10, 240, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());

        FieldState state;
        QAction* icon = nullptr;
        for (const QString& change : changes) {
            const QString what = change.section(QLatin1Char(':'), 0, 0);
            const QString arg = change.section(QLatin1Char(':'), 1);
            if (what == u"text") {
                state.text = fieldTexts().value(arg);
                field->setText(state.text);
            } else if (what == u"font" || what == u"qfont") {
                state.pixelSize = arg.toInt();
                if (what == u"font")
                    setFieldPixelSize(field, state.pixelSize);
                else
                    setFieldPixelSize(static_cast<QWidget*>(field), state.pixelSize);
            } else if (what == u"shrink") {
                state.shrinks = arg == u"on";
                field->setShrinks(state.shrinks);
            } else if (what == u"width") {
                state.width = arg.toInt();
                field->resize(state.width, 40);
            } else if (what == u"margins") {
                state.rightMargin = arg.toInt();
                field->setTextMargins(0, 0, state.rightMargin, 0);
            } else if (what == u"icon") {
                state.icon = arg == u"on";
                if (state.icon && !icon)
                    icon = field->addAction(fieldSideIcon(), QLineEdit::LeadingPosition);
                if (!state.icon && icon) {
                    field->removeAction(icon);
                    delete icon;
                    icon = nullptr;
                }
            } else if (what == u"clear") {
                state.clear = arg == u"on";
                field->setClearButtonEnabled(state.clear);
            } else if (what == u"focus") {
                state.focused = arg == u"in";
                (state.focused ? static_cast<QWidget*>(field) : elsewhere)->setFocus();
                QTRY_COMPARE(field->hasFocus(), state.focused);
            } else if (what == u"picker") {
                InputViewHost& host = InputViewHost::instance();
                if (arg == u"gone") // the picker deleted before the field is told
                    delete host.inputView(field);
                state.picker = arg == u"on";
                if (state.picker != (host.inputView(field) != nullptr) || arg == u"gone")
                    host.setInputView(field, state.picker ? new QWidget : nullptr);
            } else if (what == u"placeholder") {
                state.placeholder = arg == u"long" ? QStringLiteral("  请输入手机号或登陆名，或您的邮箱地址") : QString();
                field->setPlaceholderText(state.placeholder);
            } else {
                QFAIL(qPrintable(QStringLiteral("no change called ") + change));
            }
        }

        TextField* other = freshField(state, &window);
        QTRY_VERIFY(clearButtonSettled(field));
        QTRY_VERIFY(clearButtonSettled(other));
        const FieldDrawn changed = fieldDrawnOf(field);
        if (state.focused) { // the fresh one is looked at in the focus too
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
        }
        QCOMPARE(changed, fieldDrawnOf(other));
    }
};

QTEST_MAIN(TestFieldDiff)
#include "tst_fielddiff.moc"
