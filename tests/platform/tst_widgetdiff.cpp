// A label or button changed at random, step after step, asked for what it shows between the
// steps, is then the same as a fresh one built in the state the changes left: it shows, draws
// and asks for what the fresh one does. Each seed of the table is one sequence of changes.
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A fixed set of texts that stress layout: empty, short and long Han text, a Latin line ending in
// a space, right-to-left scripts, Thai with emoji, emoji only, several lines, rich-text markup,
// and an ampersand that a button must not turn into a shortcut.
const QStringList& diffTexts() {
    // Built once and shared; callers pick entries by random index, so a seed always picks the same
    // texts.
    static const QStringList texts{
        QString(),
        QStringLiteral("面膜"),
        QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用"),
        QStringLiteral("Industrial and Commercial Bank of China Shenzhen Futian Branch "),
        QStringLiteral("المستشفىالجامعيالمتخصصبالرياضوالمدينةالمنورةللأطفال متجر الملابس"),
        QStringLiteral("שלום עולם חנות בגדים ירושלים 13600029334"),
        QStringLiteral("ที่อยู่จัดส่งสินค้า") + QString::fromUtf8("😀🙂") + QStringLiteral("สำหรับลูกค้าประจำ"),
        QString::fromUtf8("😀😃😄😁😆😅🤣😂🙂🙃😉😊😇🥰😍🤩"),
        QStringLiteral("第一行\n第二行\n第三行 20231216000123"),
        QStringLiteral("<b>张三</b> <span style=\"color:#ff0000\">13600029334</span> 深圳市福田区华强北路一号"),
        QStringLiteral("S&M 提现 "),
    };
    return texts;
}

// Returns one of the listed values chosen by `random`; bounded(n) gives 0 to n − 1, so each value
// is equally likely.
template <typename T>
T pick(QRandomGenerator& random, std::initializer_list<T> values) {
    return *(values.begin() + random.bounded(int(values.size())));
}

// Renders the widget into a white image of its own size. The size is raised to at least 1x1 so
// that a widget resized to zero width or height still yields a real image to compare.
QImage drawn(QWidget& widget) {
    QImage shot(widget.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    shot.fill(Qt::white);
    // Only DrawChildren is passed, so no window background is drawn, and both images share the
    // white fill as their ground.
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

// What a label is set to; applied in one order to a fresh label.
struct LabelState {
    QString text;
    Qt::TextFormat format = Qt::PlainText;
    // One line by default; a changed label may end with 0 to 3.
    int lines = 1;
    bool shrinks = false;
    int margin = 0;
    int indent = -1;
    QString sheet;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool selectable = false;
    // −1 means no selection; applyTo only selects when the start is 0 or more.
    int selectionStart = -1;
    int selectionLength = 0;
    QSize size{200, 40};

    // `font` and `margins`: those the changed label ended with (a sheet's font-size and padding
    // and a font or margins set on the label weigh by the order they were set in, Qt's own rule).
    void applyTo(Label& label, const QFont& font, const QMargins& margins) const {
        // The sheet is set and polished before the other settings, so the font and contents
        // margins set afterwards take the place of what the sheet gave, as they ended up doing on
        // the changed label.
        label.setStyleSheet(sheet);
        label.ensurePolished(); // a first polish sets the margins and font the sheet gives
        label.setTextFormat(format);
        label.setText(text);
        label.setFont(font);
        label.setNumberOfLines(lines);
        label.setShrinks(shrinks);
        label.setMargin(margin);
        label.setIndent(indent);
        label.setContentsMargins(margins);
        label.setAlignment(align);
        label.setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
        label.resize(size);
        // The selection comes last, once text, format, interaction flags and size are in place,
        // since its positions refer to the current text.
        if (selectionStart >= 0)
            label.setSelection(selectionStart, selectionLength);
    }
};

// One random change to `label`, made to `state` too; a line for the log.
QString changeLabel(QRandomGenerator& random, Label& label, LabelState& state) {
    switch (random.bounded(13)) {
    case 0:
    case 1: {
        const QString text = diffTexts().at(random.bounded(int(diffTexts().size())));
        if (text != state.text)
            state.selectionStart = -1; // a selection is of the text it was made in
        state.text = text;
        label.setText(text);
        return QStringLiteral("text \"%1\"").arg(text.left(12));
    }
    case 2: {
        const Qt::TextFormat format = pick(random, {Qt::PlainText, Qt::RichText});
        if (format != state.format)
            state.selectionStart = -1;
        state.format = format;
        label.setTextFormat(format);
        return QStringLiteral("format %1").arg(int(format));
    }
    case 3: {
        // Font size changes stay out of `state`; the fresh label is given the changed label's
        // final font.
        const int px = pick(random, {9, 12, 15, 17, 24});
        QFont font = label.font();
        font.setPixelSize(px);
        label.setFont(font);
        return QStringLiteral("font %1").arg(px);
    }
    case 4:
        state.lines = pick(random, {0, 1, 2, 3});
        label.setNumberOfLines(state.lines);
        return QStringLiteral("lines %1").arg(state.lines);
    case 5:
        state.shrinks = !state.shrinks;
        label.setShrinks(state.shrinks);
        return QStringLiteral("shrinks %1").arg(state.shrinks);
    case 6:
        state.margin = pick(random, {0, 4, 30});
        label.setMargin(state.margin);
        return QStringLiteral("margin %1").arg(state.margin);
    case 7:
        state.indent = pick(random, {-1, 0, 12, 40});
        label.setIndent(state.indent);
        return QStringLiteral("indent %1").arg(state.indent);
    case 8: {
        // Contents margins stay out of `state` too; they are copied from the changed label at the
        // end.
        const QMargins margins = pick(random, {QMargins(), QMargins(6, 2, 6, 2), QMargins(30, 6, 30, 6)});
        label.setContentsMargins(margins);
        return QStringLiteral("contents margins %1").arg(margins.left());
    }
    case 9:
        // One sheet sets padding and one a font size, so a sheet change competes with the font and
        // contents-margins changes, whose result then depends on which came last.
        state.sheet = pick(random, {QString(), QStringLiteral("QLabel { padding: 8px 30px; }"),
                                    QStringLiteral("QLabel { font-size: 13px; }")});
        label.setStyleSheet(state.sheet);
        return QStringLiteral("sheet \"%1\"").arg(state.sheet);
    case 10:
        state.align = pick(random, {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignTop,
                                    Qt::AlignHCenter | Qt::AlignBottom});
        label.setAlignment(state.align);
        return QStringLiteral("align %1").arg(int(state.align));
    case 11:
        // One time in three this toggles whether the text is selectable; otherwise it makes a
        // selection, but only if the label is selectable and has text.
        if (random.bounded(3) == 0) {
            state.selectable = !state.selectable;
            // Turning selection off drops the recorded selection, so the fresh label is not given
            // one.
            if (!state.selectable)
                state.selectionStart = -1;
            label.setTextInteractionFlags(state.selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
            return QStringLiteral("selectable %1").arg(state.selectable);
        }
        if (!state.selectable || state.text.isEmpty())
            return QStringLiteral("no selection");
        // The start lies in [0, size) and the length in [0, size − start], so the selection never
        // runs past the end. For example, with 5 characters and start 3, the length is 0, 1 or 2.
        state.selectionStart = random.bounded(int(state.text.size()));
        state.selectionLength = random.bounded(int(state.text.size()) - state.selectionStart + 1);
        label.setSelection(state.selectionStart, state.selectionLength);
        return QStringLiteral("selection %1+%2").arg(state.selectionStart).arg(state.selectionLength);
    default:
        // Sizes include zero width and zero height, where nothing can be shown.
        state.size = QSize(pick(random, {0, 8, 30, 57, 120, 200, 375}), pick(random, {0, 20, 40, 90, 200}));
        label.resize(state.size);
        return QStringLiteral("size %1x%2").arg(state.size.width()).arg(state.size.height());
    }
}

// Asks `label` something, as a screen would between two changes, so that it keeps what it found.
void askLabel(QRandomGenerator& random, Label& label) {
    // Four of the five draws ask one thing; the fifth asks nothing, so some changes follow each
    // other with no query between them.
    switch (random.bounded(5)) {
    case 0:
        label.shownLines();
        break;
    case 1:
        label.sizeHint();
        break;
    case 2:
        label.heightForWidth(pick(random, {40, 120, 200, 375}));
        break;
    case 3:
        drawn(label);
        break;
    default:
        break;
    }
}

// What a button is set to; applied in one order to a fresh button.
struct ButtonState {
    QString text;
    bool fromData = false;
    bool shrinks = false;
    QString sheet;
    bool icon = false;
    bool down = false;
    QSize size{120, 40};

    // Same order as for the label: sheet, then polish, then the plain settings. The font comes
    // from the changed button and is set after the polish, so it takes the place of the sheet's
    // font-size.
    void applyTo(Button& button, const QFont& font) const {
        button.setStyleSheet(sheet);
        button.ensurePolished();
        button.setText(text);
        button.setTitleFromData(fromData);
        button.setShrinks(shrinks);
        button.setFont(font);
        button.setIcon(icon ? diffIcon() : QIcon());
        button.setDown(down);
        button.resize(size);
    }
    // A plain 16x16 red picture, made anew at each call, so the changed and fresh buttons get
    // equal but separate icons.
    static QIcon diffIcon() {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        return QIcon(picture);
    }
};

QString changeButton(QRandomGenerator& random, Button& button, ButtonState& state) {
    // bounded(8) gives 0 to 7: text has two chances in 8, size (case 7) one.
    switch (random.bounded(8)) {
    case 0:
    case 1:
        state.text = diffTexts().at(random.bounded(int(diffTexts().size())));
        button.setText(state.text);
        return QStringLiteral("text \"%1\"").arg(state.text.left(12));
    case 2:
        state.fromData = !state.fromData;
        button.setTitleFromData(state.fromData);
        return QStringLiteral("from data %1").arg(state.fromData);
    case 3:
        state.shrinks = !state.shrinks;
        button.setShrinks(state.shrinks);
        return QStringLiteral("shrinks %1").arg(state.shrinks);
    case 4: {
        const int px = pick(random, {9, 13, 17, 20});
        QFont font = button.font();
        font.setPixelSize(px);
        button.setFont(font);
        return QStringLiteral("font %1").arg(px);
    }
    case 5:
        // The second sheet also colours the pressed state, so the down toggle changes what is
        // drawn.
        state.sheet = pick(random, {QString(), QStringLiteral("QPushButton { padding: 0 30px; border: none; }"),
                                    QStringLiteral("QPushButton { font-size: 18px; color: white; background: blue; }"
                                                   "QPushButton:pressed { color: red; }")});
        button.setStyleSheet(state.sheet);
        return QStringLiteral("sheet \"%1\"").arg(state.sheet.left(30));
    case 6:
        // Half the time this toggles the icon; otherwise it toggles the pressed state.
        if (random.bounded(2)) {
            state.icon = !state.icon;
            button.setIcon(state.icon ? ButtonState::diffIcon() : QIcon());
            return QStringLiteral("icon %1").arg(state.icon);
        }
        state.down = !state.down;
        button.setDown(state.down);
        return QStringLiteral("down %1").arg(state.down);
    default:
        state.size = QSize(pick(random, {0, 20, 40, 90, 122, 200, 375}), pick(random, {0, 30, 44}));
        button.resize(state.size);
        return QStringLiteral("size %1x%2").arg(state.size.width()).arg(state.size.height());
    }
}

void askButton(QRandomGenerator& random, Button& button) {
    // bounded(4) gives 0 to 3; case 3 asks nothing.
    switch (random.bounded(4)) {
    case 0:
        button.shownTitle();
        break;
    case 1:
        button.sizeHint();
        break;
    case 2:
        drawn(button);
        break;
    default:
        break;
    }
}

// Adds one data row per seed, from `from` to `from + count − 1`. For example, seeds(1, 800) gives
// rows "seed 1" to "seed 800".
void seeds(int from, int count) {
    QTest::addColumn<quint32>("seed");
    for (int seed = from; seed < from + count; ++seed)
        QTest::addRow("seed %d", seed) << quint32(seed);
}

} // namespace

// Each row replays the same random sequence from its seed, so a failing row can be rerun alone,
// and the log printed with the failure lists its steps.
class TestWidgetDiff : public QObject {
    Q_OBJECT
private slots:
    void aChangedLabelIsAFreshOne_data() { seeds(1, 800); }
    void aChangedLabelIsAFreshOne() {
        QFETCH(quint32, seed);
        // Seeded, so the changes and queries are the same on every run of a row.
        QRandomGenerator random(seed);
        Label label;
        LabelState state;
        // The starting state is also applied to the label under test, so both labels go through
        // the same first polish and settings. Its own font and margins are passed back to it, so
        // they do not change.
        state.applyTo(label, label.font(), label.contentsMargins());
        QStringList log;
        // Each run makes 4 to 15 changes, since bounded(12) gives 0 to 11.
        for (int step = 0, steps = 4 + random.bounded(12); step < steps; ++step) {
            log << changeLabel(random, label, state);
            askLabel(random, label);
        }
        // Both labels are polished before comparing, so any pending sheet has taken effect on
        // each.
        label.ensurePolished();
        Label fresh;
        // The fresh label takes the changed label's final font and contents margins, the two
        // settings whose result depends on the order of sheet and setter calls.
        state.applyTo(fresh, label.font(), label.contentsMargins());
        fresh.ensurePolished();
        // The log is kept in a QByteArray, so the pointer handed to QVERIFY2 stays valid through
        // all the checks.
        const QByteArray stepsLog = log.join(QStringLiteral("; ")).toUtf8();
        const char* steps = stepsLog.constData();
        QVERIFY2(label.shownLines() == fresh.shownLines(), steps);
        QVERIFY2(label.fittedFont() == fresh.fittedFont(), steps);
        QVERIFY2(label.shownTextRect() == fresh.shownTextRect(), steps);
        // Heights are compared at two fixed widths and at the label's own width, which may be 0 if
        // the last size change chose it.
        for (const int width : {40, 120, state.size.width()})
            QVERIFY2(label.heightForWidth(width) == fresh.heightForWidth(width), steps);
        QVERIFY2(label.sizeHint() == fresh.sizeHint(), steps);
        QVERIFY2(label.minimumSizeHint() == fresh.minimumSizeHint(), steps);
        QVERIFY2(label.selectedText() == fresh.selectedText(), steps);
        // Equal images mean the two labels paint the same pixels at the same size.
        QVERIFY2(drawn(label) == drawn(fresh), steps);
    }

    // 300 seeds, each one random sequence of button changes.
    void aChangedButtonIsAFreshOne_data() { seeds(1, 300); }
    void aChangedButtonIsAFreshOne() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        Button button;
        ButtonState state;
        state.applyTo(button, button.font());
        QStringList log;
        for (int step = 0, steps = 4 + random.bounded(12); step < steps; ++step) {
            log << changeButton(random, button, state);
            askButton(random, button);
        }
        button.ensurePolished();
        Button fresh;
        state.applyTo(fresh, button.font());
        fresh.ensurePolished();
        const QByteArray stepsLog = log.join(QStringLiteral("; ")).toUtf8();
        const char* steps = stepsLog.constData();
        QVERIFY2(button.shownTitle() == fresh.shownTitle(), steps);
        QVERIFY2(button.fittedFont() == fresh.fittedFont(), steps);
        QVERIFY2(button.titleArea() == fresh.titleArea(), steps);
        QVERIFY2(button.sizeHint() == fresh.sizeHint(), steps);
        QVERIFY2(button.minimumSizeHint() == fresh.minimumSizeHint(), steps);
        // A title containing "&" must never give the button a keyboard shortcut, whatever the
        // changes were.
        QVERIFY2(button.shortcut().isEmpty(), steps);
        QVERIFY2(drawn(button) == drawn(fresh), steps);
    }
};

QTEST_MAIN(TestWidgetDiff)
#include "tst_widgetdiff.moc"
