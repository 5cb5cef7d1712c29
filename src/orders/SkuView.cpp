/*
 * Builds the spec grid. setButtonWithData resets all levels and fills level 0 with one row per
 * distinct style1 value, then choose cascades down: each choice repaints its level, filters the
 * source rows to those matching the choices above, builds the next level below and chooses its
 * first value. The cascade stops at level 2 or when the next level has no value, and report stores
 * the chosen row and height and calls the block. The per-level arrays m_levelRows, m_buttons,
 * m_views and m_selected are kept in step by clear, buildLevel and choose.
 */
#include "orders/SkuView.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

const QColor kSkuGrey(102, 102, 102);

// Level 0 reads style1, level 1 style2, and any other level style3.
QJsonValue valueAt(const AddStock& row, int level) {
    return level == 0 ? row.style1_value : level == 1 ? row.style2_value : row.style3_value;
}

QJsonValue nameAt(const AddStock& row, int level) {
    return level == 0 ? row.style1_name : level == 1 ? row.style2_name : row.style3_name;
}

QString textAt(const AddStock& row, int level) { return ns::text(valueAt(row, level)); }

// A value is blank when undefined, null or only whitespace as text.
bool isBlankSpec(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() || ns::text(v).trimmed().isEmpty();
}

// Rows that pass, one per value of level, the first that carries it.
QList<AddStock> distinct(const QList<AddStock>& rows, int level,
                         const std::function<bool(const AddStock&)>& pass) {
    // Values are compared as exact text: rows carrying "红", "蓝", "红" give the first two rows.
    QList<AddStock> out;
    QStringList seen;
    for (const AddStock& row : rows) {
        if (!pass(row))
            continue;
        const QString v = textAt(row, level);
        if (seen.contains(v))
            continue;
        seen << v;
        out << row;
    }
    return out;
}

// A value's button: its title, in the system font of 15, shrinks to fit the button's width.
QPushButton* valueButton(const QString& value, const QRect& frame, QWidget* parent) {
    auto* b = new Button(parent);
    b->setGeometry(frame);
    b->setAccessibleName(value);
    auto* title = new Label(value, b);
    // The title shrinks to fit the button's width instead of being cut.
    title->setShrinks(true);
    QFont f = title->font();
    f.setPixelSize(15);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    // Clicks pass through the title to the button beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The title keeps 2 px clear of each side of the button.
    title->setGeometry(b->rect().adjusted(2, 0, -2, 0));
    return b;
}

void paintButton(QPushButton* b, bool chosen) {
    // A chosen button is pink with a pink fill and a white title; others get a grey border, no
    // fill and a grey title.
    b->setStyleSheet(QStringLiteral("QPushButton { border: 0.5px solid %1; border-radius: 3px; background: %2; }")
                         .arg(chosen ? ::Style::pink().name() : kSkuGrey.name(),
                              chosen ? ::Style::pink().name() : QStringLiteral("transparent")));
    if (auto* title = b->findChild<Label*>())
        title->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(chosen ? QStringLiteral("white") : kSkuGrey.name()));
}

} // namespace

SkuView::SkuView(QWidget* parent) : QWidget(parent) {}

QList<AddStock> SkuView::filtersortStyle1Arr(const QList<AddStock>& rows) {
    return distinct(rows, 0, [](const AddStock&) { return true; });
}

QList<AddStock> SkuView::filtersortStyle2Arr(const QList<AddStock>& rows, const AddStock& l1) {
    const QString v1 = textAt(l1, 0);
    return distinct(rows, 1, [&](const AddStock& r) { return textAt(r, 0) == v1; });
}

QList<AddStock> SkuView::filtersortStyle3Arr(const QList<AddStock>& rows, const AddStock& l1,
                                             const AddStock& l2) {
    const QString v1 = textAt(l1, 0);
    const QString v2 = textAt(l2, 1);
    return distinct(rows, 2, [&](const AddStock& r) { return textAt(r, 0) == v1 && textAt(r, 1) == v2; });
}

QList<QRect> SkuView::buttonFrames(const QList<int>& titleWidths, int gridWidth) {
    QList<QRect> frames;
    for (int w : titleWidths) {
        int bw;
        // In a grid 320 wide, widths 30, 100, 400 give buttons 50 (40 is under 50), 110 and 300
        // (420 exceeds 320).
        if (w + 10 < 50)
            bw = 50;
        else if (w + 20 <= gridWidth)
            bw = w + 10;
        else
            bw = gridWidth - 20;
        if (frames.isEmpty()) {
            frames << QRect(10, 27, bw, 30);
            continue;
        }
        const QRect prev = frames.last();
        const int prevRight = prev.x() + prev.width();
        // The 20 keeps a 10 gap before the button and 10 to the right edge. Tracing 320: 10+50
        // then x 70; 180+300+20 > 320 wraps to (10, 67).
        if (prevRight + bw + 20 > gridWidth)
            frames << QRect(10, prev.y() + prev.height() + 10, bw, 30);
        else
            frames << QRect(prevRight + 10, prev.y(), bw, 30);
    }
    return frames;
}

void SkuView::clear() {
    for (int l = 0; l < kLevels; ++l) {
        // Deleting a level's view also deletes its buttons and name label, which are its children.
        delete m_views[l];
        m_views[l] = nullptr;
        m_buttons[l].clear();
        m_levelRows[l].clear();
        m_selected[l] = -1;
    }
    delete m_soldOut;
    m_soldOut = nullptr;
}

void SkuView::setButtonWithData(const QList<AddStock>& rows, Block block) {
    m_block = std::move(block);
    m_source = rows;
    // Earlier levels and the sold-out label go before anything is built, so a second call starts
    // clean.
    clear();
    if (m_source.isEmpty()) {
        // Goods without spec rows show the sold-out text and report no row with height 50.
        m_soldOut = new Label(QStringLiteral("该商品已售罄!请选择其他商品."), this);
        m_soldOut->setAlignment(Qt::AlignCenter);
        m_soldOut->setGeometry(10, 10, qMax(0, width() - 20), 30);
        m_soldOut->show();
        report(std::nullopt, 50);
        return;
    }
    m_levelRows[0] = filtersortStyle1Arr(m_source);
    buildLevel(0, 0);
    // Choosing the first value of level 0 cascades until a complete row is reported.
    choose(0, 0);
}

void SkuView::buildLevel(int level, int top) {
    // Levels from this one down are removed because they depended on choices above; m_levelRows of
    // this level is kept, as the caller sets it first.
    for (int l = level; l < kLevels; ++l) {
        delete m_views[l];
        m_views[l] = nullptr;
        m_buttons[l].clear();
        m_selected[l] = -1;
    }
    auto* view = new QWidget(this);
    m_views[level] = view;
    const QList<AddStock>& rows = m_levelRows[level];
    // The level's name comes from its first row; rows.value(0) gives a default AddStock when the
    // level is empty.
    auto* name = new Label(ns::labelText(nameAt(rows.value(0), level)), view);
    name->setGeometry(10, 3, 200, 17);
    name->setStyleSheet(QStringLiteral("color: black; font-size: 12px;"));
    QFont font = this->font();
    font.setPixelSize(15);
    const QFontMetrics fm(font);
    QList<int> widths;
    // Widths are measured in the same 15 px font the button titles use.
    for (const AddStock& row : rows)
        widths << fm.horizontalAdvance(textAt(row, level));
    const QList<QRect> frames = buttonFrames(widths, width());
    for (int i = 0; i < rows.size(); ++i) {
        QPushButton* b = valueButton(textAt(rows[i], level), frames[i], view);
        b->setCursor(Qt::PointingHandCursor);
        paintButton(b, false);
        // The lambda holds level and index; clickButton checks them against the buttons still
        // present.
        connect(b, &QPushButton::clicked, this, [this, level, i] { clickButton(level, i); });
        m_buttons[level] << b;
    }
    // bottom is the last frame's y plus its height, or 27 with no buttons: a last frame at y 67,
    // 30 high gives 97 and a view 107 high.
    const int bottom = frames.isEmpty() ? 27 : frames.last().bottom() + 1;
    view->setGeometry(0, top, width(), bottom + 10);
    view->show();
}

void SkuView::clickButton(int level, int index) {
    if (level < 0 || level >= kLevels || index < 0 || index >= m_buttons[level].size())
        return;
    choose(level, index);
}

void SkuView::choose(int level, int index) {
    m_selected[level] = index;
    for (int i = 0; i < m_buttons[level].size(); ++i)
        paintButton(m_buttons[level][i], i == index);
    // Copied, because building the next level below replaces the per-level lists this row sits in.
    const AddStock chosen = m_levelRows[level][index];
    // The bottom of this level's view is where the next level starts, or the height reported when
    // the cascade ends here.
    const int bottom = m_views[level]->geometry().bottom() + 1;
    if (level == kLevels - 1) {
        report(chosen, bottom);
        return;
    }
    // The level-0 choice is always part of the filter, so level 2 matches both values chosen above
    // it.
    const AddStock level1 = m_levelRows[0][m_selected[0]];
    const QList<AddStock> next = level == 0 ? filtersortStyle2Arr(m_source, level1)
                                            : filtersortStyle3Arr(m_source, level1, chosen);
    // No value at the next level: this level completes the row.
    if (next.isEmpty() || isBlankSpec(valueAt(next.first(), level + 1))) {
        // Deeper levels left from earlier choices are removed along with their rows and
        // selections.
        for (int l = level + 1; l < kLevels; ++l) {
            delete m_views[l];
            m_views[l] = nullptr;
            m_buttons[l].clear();
            m_levelRows[l].clear();
            m_selected[l] = -1;
        }
        report(chosen, bottom);
        return;
    }
    m_levelRows[level + 1] = next;
    buildLevel(level + 1, bottom);
    // The new level chooses its first value at once, so one call runs down to a complete row.
    choose(level + 1, 0);
}

void SkuView::report(const std::optional<AddStock>& row, int height) {
    // A report without a row keeps the last chosen row in m_addStock.
    if (row)
        m_addStock = row;
    m_height = height;
    // Layouts re-read sizeHint, whose height is m_height.
    updateGeometry();
    if (m_block)
        m_block(row, height);
}
