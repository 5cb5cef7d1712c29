/*
 * Draws a picker wheel as one QListView per component. Each list is backed by a PickerColumnModel
 * that asks the PickerView's row count and title providers for every row. Each column keeps its
 * selected row and shows it by scrolling that row into the middle band painted behind the columns;
 * scrollToSelected redoes this after reloads, resizes and the first show. Clicks and wheel turns
 * go through userSelectRow, which selects and then emits didSelectRow, while selectRow changes the
 * selection silently.
 */
#include "platform/uikit/PickerView.h"

#include "platform/uikit/TextFitting.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

// One column's rows, read through the picker's providers. Blank rows above and below let the
// first and last rows reach the middle band.
class PickerColumnModel : public QAbstractListModel {
public:
    PickerColumnModel(PickerView* picker, int component)
        : m_picker(picker), m_component(component) {}
    // With five rows visible, model row sel scrolled to the top puts picker row sel (model row
    // sel+2) in the middle one.
    static constexpr int kPad = 2;

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        const int n = m_picker->numberOfRows(m_component);
        // An empty column gets no padding rows either, so it shows nothing; 3 rows give 7 model
        // rows.
        return n > 0 ? n + 2 * kPad : 0;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Model rows are shifted by the padding, and padding rows show empty text.
        const int row = index.row() - kPad;
        if (role == Qt::DisplayRole) {
            if (row < 0 || row >= m_picker->numberOfRows(m_component))
                return QString();
            return m_picker->titleForRow(row, m_component);
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // Every row, padding included, is kRowHeight tall, which the pixel arithmetic of
        // scrollToSelected and rowInBand relies on.
        if (role == Qt::SizeHintRole)
            return QSize(10, PickerView::kRowHeight);
        return {};
    }
    void reset() {
        // An empty reset makes the view ask the providers again for the count and the titles.
        beginResetModel();
        endResetModel();
    }

private:
    PickerView* m_picker;
    int m_component;
};

namespace {
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        p->setFont(option.font);
        p->setPen(QColor(34, 34, 34));
        // Cut as a label cuts its text: at a glyph's edge, "…" after a glyph, not a space.
        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        p->drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                    TextFitting::cutEnd(index.data().toString(), {}, option.font, area.width()).text);
        p->restore();
    }
};
} // namespace

int PickerView::keyWindowWidth(const QWidget* picker) {
    // The active window's width comes first, then the parent's, then 375 when there is no parent.
    if (QWidget* w = QApplication::activeWindow())
        return w->width();
    return picker->parentWidget() ? picker->parentWidget()->width() : 375;
}

PickerView::PickerView(QWidget* parent) : QWidget(parent) {
    m_font = font();
    m_font.setPixelSize(14);
    setAttribute(Qt::WA_StyledBackground);
    resize(375, kHeight);
}

PickerView::~PickerView() = default;

void PickerView::setNumberOfComponents(int count) {
    // Changing the count throws away every column and its selection. New columns start at -1,
    // which reloadAllComponents below clamps to 0 once rows exist.
    for (Column& c : m_columns) {
        delete c.view;
        delete c.model;
    }
    m_columns.clear();
    for (int i = 0; i < count; ++i) {
        Column c;
        c.model = new PickerColumnModel(this, i);
        c.view = new QListView(this);
        c.view->setModel(c.model);
        c.view->setItemDelegate(new RowDelegate(c.view));
        c.view->setFont(m_font);
        c.view->setFrameShape(QFrame::NoFrame);
        c.view->setFocusPolicy(Qt::NoFocus);
        c.view->setSelectionMode(QAbstractItemView::NoSelection);
        c.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c.view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        c.view->setUniformItemSizes(true);
        c.view->setStyleSheet("QListView{background:transparent}");
        c.view->viewport()->setAutoFillBackground(false);
        c.selected = -1;
        connect(c.view, &QListView::clicked, this, [this, i](const QModelIndex& index) {
            // Turns the clicked model row back into a picker row; a padding row gives an
            // out-of-range row that userSelectRow ignores.
            userSelectRow(index.row() - PickerColumnModel::kPad, i);
        });
        // The viewport, not the list, receives the wheel events, so the filter is installed there.
        c.view->viewport()->installEventFilter(this);
        c.view->show();
        m_columns.push_back(c);
    }
    layoutColumns();
    reloadAllComponents();
}

void PickerView::setRowCount(RowCount rows) { m_rows = std::move(rows); }
void PickerView::setTitle(Title title) { m_title = std::move(title); }

void PickerView::setBackgroundColor(const QColor& c) {
    m_background = c;
    update();
}

void PickerView::setRowFont(const QFont& font) {
    m_font = font;
    for (Column& c : m_columns)
        c.view->setFont(font);
}

int PickerView::numberOfRows(int component) const {
    return m_rows && component >= 0 && component < numberOfComponents()
               ? std::max(0, m_rows(component))
               : 0;
}

QString PickerView::titleForRow(int row, int component) const {
    return m_title ? m_title(row, component) : QString();
}

void PickerView::reloadAllComponents() {
    for (int i = 0; i < numberOfComponents(); ++i)
        reloadComponent(i);
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents())
        return;
    Column& c = m_columns[component];
    c.model->reset();
    const int n = numberOfRows(component);
    // The selection stays on its row when that row still exists, as the phone's wheel does.
    c.selected = n == 0 ? -1 : std::clamp(c.selected, 0, n - 1);
    scrollToSelected(component, false);
}

int PickerView::selectedRow(int component) const {
    if (component < 0 || component >= numberOfComponents())
        return -1;
    return m_columns[component].selected;
}

void PickerView::selectRow(int row, int component, bool animated) {
    if (component < 0 || component >= numberOfComponents())
        return;
    // Out-of-range rows are ignored, and didSelectRow is never emitted from here.
    if (row < 0 || row >= numberOfRows(component))
        return;
    m_columns[component].selected = row;
    scrollToSelected(component, animated);
    update();
}

void PickerView::userSelectRow(int row, int component) {
    if (component < 0 || component >= numberOfComponents())
        return;
    if (row < 0 || row >= numberOfRows(component))
        return;
    selectRow(row, component, true);
    emit didSelectRow(row, component);
}

void PickerView::scrollToSelected(int component, bool) {
    Column& c = m_columns[component];
    const int sel = std::max(0, c.selected);
    // The selected row sits in the middle band.
    const int target = sel * kRowHeight;
    QScrollBar* bar = c.view->verticalScrollBar();
    // A column never shown has not laid out its rows yet and has no room to scroll: the value
    // would be cut to 0 and the wheel would show its first row.
    if (bar->maximum() < target)
        c.view->doItemsLayout();
    bar->setValue(target);
}

int PickerView::rowInBand(int component) const {
    if (component < 0 || component >= numberOfComponents() || numberOfRows(component) == 0)
        return -1;
    const int value = m_columns[component].view->verticalScrollBar()->value();
    // Rounds the scroll offset to the nearest row. With 36-pixel rows, offset 53 gives (53+18)/36
    // = 1 and offset 54 gives 2; the result is clamped to the real rows.
    return std::clamp((value + kRowHeight / 2) / kRowHeight, 0, numberOfRows(component) - 1);
}

void PickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown at last, the columns have their real size: put each selection in the band again.
    for (int i = 0; i < numberOfComponents(); ++i)
        scrollToSelected(i, false);
}

void PickerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumns();
}

void PickerView::layoutColumns() {
    const int n = numberOfComponents();
    if (n == 0)
        return;
    const int w = width() / n;
    // Each column is five rows high and centered vertically; in a 216-high picker that is 180 high
    // with 18 above.
    const int visible = PickerColumnModel::kPad * 2 + 1;
    const int h = visible * kRowHeight;
    const int top = (height() - h) / 2;
    for (int i = 0; i < n; ++i) {
        // The last column takes the pixels left over by the division: 375 wide with 2 columns
        // gives 187 and 188.
        m_columns[i].view->setGeometry(i * w, top, i == n - 1 ? width() - i * w : w, h);
        scrollToSelected(i, false);
    }
}

void PickerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // The middle band marks the selection.
    const int mid = height() / 2;
    // Centered like the columns' middle row: at height 216 both run from 90 to 126.
    const QRect band(0, mid - kRowHeight / 2, width(), kRowHeight);
    p.fillRect(band, QColor(0, 0, 0, 12));
    p.setPen(QColor(200, 199, 204));
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.bottomLeft(), band.bottomRight());
}

bool PickerView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    // A wheel turn over a column spins it one row, as a flick of the wheel would.
    for (int i = 0; i < numberOfComponents(); ++i) {
        if (m_columns[i].view->viewport() != watched)
            continue;
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Wheel down selects the next row and wheel up the previous. At either end userSelectRow
        // ignores the out-of-range row. The event is consumed either way, so the list never
        // scrolls freely.
        if (delta != 0)
            userSelectRow(selectedRow(i) + (delta < 0 ? 1 : -1), i);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
