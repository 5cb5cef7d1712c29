/*
 * Implements a scrolling table of sections and rows whose cells are viewport children placed by
 * hand. rebuildGeometry asks the data source and delegate for counts and heights, and stores each
 * section's top and row tops; every rectangle and hit test is derived from these. layoutVisible
 * keeps cells only for rows that intersect the offset and recycles the others into per-identifier
 * pools, which dequeueReusableCell draws from. The table keeps its own offset, mirrors it into a
 * hidden scroll bar for wheel and keys, and shows an overlay indicator. Presses become taps,
 * rubber-band drags, or a left swipe that reveals a delete button.
 */
#include "platform/uikit/TableView.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
const QColor kSeparator(200, 199, 204);
const QColor kSelected(217, 217, 217);
const QColor kHeaderBackground(247, 247, 247);
// Half a pixel of slack when comparing content height with the visible height or with the end of
// the content.
constexpr double kTolerance = 0.5;
// A move at least 30 px to the left, and wider than it is tall, reveals the delete button.
constexpr double kSwipeDistance = 30;
constexpr int kIndicatorWidth = 3;
constexpr int kIndicatorInset = 2;
// However long the content, the indicator is never shorter than 36 px.
constexpr double kIndicatorMinLength = 36;

Label* makeHeaderLabel(const QString& text, bool header) {
    // Two leading spaces indent the title. The label is made without a parent; sectionView moves
    // it into the viewport.
    auto* label = new Label("  " + text, nullptr);
    ViewColors::setBackgroundColor(label, kHeaderBackground);
    ViewColors::setTextColor(label, header ? QColor(51, 51, 51) : QColor(109, 109, 114));
    QFont f = label->font();
    f.setPixelSize(header ? 14 : 12);
    label->setFont(f);
    return label;
}
// A view parented while a window grab delivered the table's pending resize (shots, the
// semi-modal sheet's snapshot) inherits the updates the grab held off and keeps them off:
// it would never paint. Let it paint once the viewport does.
void showPainting(QWidget* view) {
    if (!view->updatesEnabled() && view->parentWidget() && view->parentWidget()->updatesEnabled())
        view->setUpdatesEnabled(true);
    view->show();
}

// The phone's scroll indicator: a short rounded bar drawn over the content.
class ScrollIndicator : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("scrollIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        // A radius of half the width gives the 3-px bar fully rounded ends.
        p.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
    }
};
} // namespace

// ---------------------------------------------------------------------------------------
// TableViewCell

TableViewCell::TableViewCell(const QString& reuseIdentifier, Style style, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_style(style) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

Label* TableViewCell::textLabel() {
    if (!m_textLabel) {
        // A text too long for the row ends in "…", never under the accessory.
        m_textLabel = new Label(this);
        QFont f = m_textLabel->font();
        f.setPixelSize(16);
        m_textLabel->setFont(f);
        ViewColors::setTextColor(m_textLabel, Qt::black);
        m_textLabel->show();
        // Each subview is created on first request and triggers a relayout, so it gets a frame at
        // once.
        layoutDefaultViews();
    }
    return m_textLabel;
}

Label* TableViewCell::detailTextLabel() {
    if (!m_detailLabel) {
        m_detailLabel = new Label(this);
        QFont f = m_detailLabel->font();
        // The Subtitle style puts a smaller detail line under the text; other styles keep the
        // detail at 15 px.
        f.setPixelSize(m_style == Style::Subtitle ? 12 : 15);
        m_detailLabel->setFont(f);
        ViewColors::setTextColor(m_detailLabel, QColor(142, 142, 147));
        // The Value1 style puts the detail in the right half of the row, aligned right.
        if (m_style == Style::Value1)
            m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->show();
        layoutDefaultViews();
    }
    return m_detailLabel;
}

Label* TableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = new Label(this);
        m_imageView->setScaledContents(true);
        m_imageView->show();
        layoutDefaultViews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(Accessory a) {
    m_accessory = a;
    // The detail button is created once, on first request, and from then on is only shown or
    // hidden.
    if (a == Accessory::DetailButton && !m_detailButton) {
        m_detailButton = new Button(QStringLiteral("i"), this);
        m_detailButton->setFocusPolicy(Qt::NoFocus);
        m_detailButton->setCursor(Qt::PointingHandCursor);
        m_detailButton->setStyleSheet(QStringLiteral(
            "QPushButton{color:rgb(0,122,255);background:transparent;border:1.5px solid rgb(0,122,255);"
            "border-radius:11px;font:bold 14px;padding:0;}"));
        // The tap is reported with the cell's current index path through the enclosing TableView;
        // a cell outside any table does nothing.
        connect(m_detailButton, &QPushButton::clicked, this, [this] {
            if (TableView* table = tableView())
                table->tapAccessory(m_indexPath);
        });
    }
    if (m_detailButton)
        m_detailButton->setVisible(a == Accessory::DetailButton);
    layoutDefaultViews();
    update();
}

void TableViewCell::setAccessoryView(QWidget* view) {
    if (m_accessoryView == view)
        return;
    // Setting a different view deletes the old one later; setting the same view again does
    // nothing.
    if (m_accessoryView)
        m_accessoryView->deleteLater();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutDefaultViews();
    update();
}

void TableViewCell::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setSeparatorVisible(bool visible) {
    m_separator = visible;
    update();
}

void TableViewCell::setBackgroundColor(const QColor& c) {
    m_background = c;
    update();
}

TableView* TableViewCell::tableView() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* t = qobject_cast<TableView*>(w))
            return t;
    return nullptr;
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The grey highlight needs both selection and m_selectionHighlight; otherwise the cell's
    // background colour shows.
    p.fillRect(rect(), m_selected && m_selectionHighlight ? kSelected : m_background);
    if (m_accessory == Accessory::DisclosureIndicator) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(199, 199, 204), 2));
        // The chevron is a 6-px arrow whose tip is 14 px from the right edge, centred vertically.
        const double x = width() - 20, y = height() / 2.0;
        QPainterPath path;
        path.moveTo(x, y - 6);
        path.lineTo(x + 6, y);
        path.lineTo(x, y + 6);
        p.drawPath(path);
    } else if (m_accessory == Accessory::Checkmark) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 122, 255), 2));
        // The check runs from 28 px to 14 px before the right edge, dipping 5 px below centre and
        // rising 6 px above it.
        const double x = width() - 28, y = height() / 2.0;
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + 5, y + 5);
        path.lineTo(x + 14, y - 6);
        p.drawPath(path);
    }
    if (m_separator) {
        // One device pixel: half a point vanishes on a screen of one pixel per point.
        const double hairline = 1.0 / devicePixelRatioF();
        const TableView* table = tableView();
        // The separator starts 15 px in, at the default text inset. The table's separator colour
        // wins when the cell is inside a table.
        p.fillRect(QRectF(15, height() - hairline, width() - 15, hairline),
                   table ? table->separatorColor() : kSeparator);
    }
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutDefaultViews();
}

void TableViewCell::layoutDefaultViews() {
    const int h = height();
    int left = 15;
    // A drawn accessory reserves 35 px on the right, otherwise 15 px. For example, a 375-px cell
    // with a disclosure indicator has text room from 15 to 340.
    int right = width() - (m_accessory == Accessory::None ? 15 : 35);
    if (m_detailButton && m_accessory == Accessory::DetailButton) {
        // The 22-px round button ends 15 px from the right edge, and the text stops 8 px before
        // it.
        m_detailButton->setGeometry(width() - 37, (h - 22) / 2, 22, 22);
        right = m_detailButton->x() - 8;
    }
    if (m_accessoryView) {
        // An accessory view that has no size yet uses its size hint. It sits 15 px from the right,
        // and the text stops 10 px before it.
        const QSize s = m_accessoryView->size().isEmpty() ? m_accessoryView->sizeHint() : m_accessoryView->size();
        m_accessoryView->setGeometry(width() - 15 - s.width(), (h - s.height()) / 2, s.width(), s.height());
        right = width() - 25 - s.width();
    }
    if (m_imageView && !m_imageView->isHidden()) {
        // The image is square, at most 40 px, and at least 4 px clear of the top and bottom: a
        // 44-px row gives 36 px.
        const int side = std::min(h - 8, 40);
        m_imageView->setGeometry(left, (h - side) / 2, side, side);
        left += side + 12;
    }
    // In the Subtitle style the text takes the 22 px ending just below the middle and the detail
    // the 18 px under that, both from the same left edge.
    if (m_style == Style::Subtitle && m_detailLabel) {
        if (m_textLabel)
            m_textLabel->setGeometry(left, h / 2 - 20, right - left, 22);
        m_detailLabel->setGeometry(left, h / 2 + 2, right - left, 18);
        return;
    }
    if (m_style == Style::Value1 && m_detailLabel) {
        // Value1 splits the room in two and gives the detail the odd pixel: 325 px becomes 162 and
        // 163.
        const int half = (right - left) / 2;
        if (m_textLabel)
            m_textLabel->setGeometry(left, 0, half, h);
        m_detailLabel->setGeometry(left + half, 0, right - left - half, h);
        return;
    }
    // In the default style, the text and the detail both take the full remaining width and height.
    if (m_textLabel)
        m_textLabel->setGeometry(left, 0, right - left, h);
    if (m_detailLabel)
        m_detailLabel->setGeometry(left, 0, right - left, h);
}

// ---------------------------------------------------------------------------------------
// TableView

TableView::TableView(QWidget* parent, Style style) : QAbstractScrollArea(parent), m_style(style) {
    // ::Style is the global styling class, not TableView's own Style enum.
    m_background = style == Style::Grouped ? ::Style::groupedBackground() : QColor(Qt::white);
    setFrameShape(QFrame::NoFrame);
    // The hidden scroll bar still carries wheel and key scrolling; what the user sees is the
    // indicator, which lies over the rows instead of taking a strip beside them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundColor(m_background);
    m_indicator = new ScrollIndicator(this);
}

TableView::~TableView() = default;

// A source set from a base class constructor is not whole yet: asking it now would reach the
// base class's answers. A shown table reloads at once; a hidden one when it is laid out, shown
// or asked about.
void TableView::setDataSource(TableViewDataSource* dataSource) {
    m_dataSource = dataSource;
    m_needsReload = true;
    if (isVisible())
        reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_delegate = delegate;
    m_needsReload = true;
    if (isVisible())
        reloadData();
}

// Const queries go through a const_cast so that asking for counts, rects or cells first performs a
// pending reload.
void TableView::loadIfNeeded() const {
    if (m_needsReload)
        const_cast<TableView*>(this)->reloadData();
}

void TableView::registerCell(const QString& reuseIdentifier, CellFactory factory) {
    // A later registration for the same identifier replaces the earlier factory.
    m_factories.insert(reuseIdentifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier) {
    auto it = m_pool.find(reuseIdentifier);
    // Pooled cells come back last-recycled first, after prepareForReuse.
    if (it != m_pool.end() && !it->isEmpty()) {
        TableViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    auto f = m_factories.find(reuseIdentifier);
    // With no pooled cell and no factory for the identifier, the result is null.
    if (f == m_factories.end())
        return nullptr;
    TableViewCell* cell = (*f)(reuseIdentifier);
    if (cell) {
        ++m_createdCells;
        // New cells are stamped with the identifier so recycle files them in the right pool. They
        // are parented to the viewport and stay hidden until laid out.
        cell->m_reuseIdentifier = reuseIdentifier;
        cell->setParent(viewport());
        cell->hide();
    }
    return cell;
}

void TableView::recycle(TableViewCell* cell) {
    cell->hide();
    cell->m_indexPath = {};
    cell->setSelected(false);
    // A cell without an identifier can't be found again, so it is deleted instead of pooled.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_pool[cell->reuseIdentifier()].append(cell);
}

void TableView::reloadData() {
    m_needsReload = false;
    // A reload drops ticks, any delete confirmation and every visible cell; layoutVisible asks for
    // cells again.
    m_ticked.clear();
    hideDeleteConfirmation();
    for (auto& [ip, cell] : m_visible)
        recycle(cell);
    m_visible.clear();

    // Section views are asked again for the sections that had one; a view handed back
    // again stays, the others go.
    auto renew = [this](std::map<int, QPointer<QWidget>>& views, bool header) {
        std::map<int, QPointer<QWidget>> old;
        old.swap(views);
        const int sections = m_dataSource ? m_dataSource->numberOfSections(this) : 0;
        QList<QWidget*> kept;
        for (auto& [section, view] : old) {
            // Sections past the new count are not asked again, so their views are discarded.
            if (section < sections)
                if (QWidget* v = sectionView(section, header))
                    kept.append(v);
        }
        for (auto& [section, view] : old) {
            // Views that were not handed back are hidden, and deleted if they still sit in the
            // viewport.
            if (view && !kept.contains(view.data())) {
                view->hide();
                if (view->parentWidget() == viewport())
                    view->deleteLater();
            }
        }
    };
    rebuildGeometry(); // section count first, so renew() knows which sections remain
    renew(m_headerViews, true);
    renew(m_footerViews, false);
    // A selection past the new counts is dropped, for example row 5 of a section that now holds 3
    // rows.
    if (m_selected.isValid() && (m_selected.section >= numberOfSections() ||
                                 m_selected.row >= numberOfRows(m_selected.section)))
        m_selected = {};
    // The offset is clamped to the new content height before layout, so a shorter table doesn't
    // leave the view past its end.
    m_offset = clampOffset(m_offset);
    updateScrollBar();
    layoutVisible();
}

void TableView::reloadRows(const QList<IndexPath>& rows) {
    if (!m_dataSource)
        return;
    // A pending full reload replaces reloading just these rows.
    if (m_needsReload) {
        reloadData();
        return;
    }
    // Only listed rows that have a cell lose it, and layoutVisible asks the source for fresh
    // cells. Heights are not recomputed.
    for (const IndexPath& ip : rows) {
        auto it = m_visible.find(ip);
        if (it == m_visible.end())
            continue;
        recycle(it->second);
        m_visible.erase(it);
    }
    layoutVisible();
}

double TableView::headerHeightFor(int section) {
    // A negative height from the delegate, or a negative fixed height, means the next rule
    // decides.
    if (m_delegate) {
        const double h = m_delegate->heightForHeader(this, section);
        if (h >= 0)
            return h;
    }
    if (m_sectionHeaderHeight >= 0)
        return m_sectionHeaderHeight;
    const bool titled = m_dataSource && !m_dataSource->titleForHeader(this, section).isEmpty();
    // Grouped defaults are 38 with a title; without one, 20 above the first section and 10 between
    // sections. Plain defaults are 22 with a title, else no header.
    if (m_style == Style::Grouped)
        return titled ? 38 : (section == 0 ? 20 : 10);
    return titled ? 22 : 0;
}

double TableView::footerHeightFor(int section) {
    if (m_delegate) {
        const double h = m_delegate->heightForFooter(this, section);
        if (h >= 0)
            return h;
    }
    if (m_sectionFooterHeight >= 0)
        return m_sectionFooterHeight;
    const bool titled = m_dataSource && !m_dataSource->titleForFooter(this, section).isEmpty();
    // Grouped footers are 30 with a title, else 10; plain footers are 22 with a title, else none.
    if (m_style == Style::Grouped)
        return titled ? 30 : 10;
    return titled ? 22 : 0;
}

double TableView::tableHeaderExtent() const {
    // A hidden table header takes no room; its height is read directly, so it must be sized before
    // use.
    return m_tableHeader && !m_tableHeader->isHidden() ? m_tableHeader->height() : 0;
}

double TableView::tableFooterExtent() const {
    return m_tableFooter && !m_tableFooter->isHidden() ? m_tableFooter->height() : 0;
}

void TableView::rebuildGeometry() {
    m_sections.clear();
    m_headerExtent = tableHeaderExtent();
    m_footerExtent = tableFooterExtent();
    double y = m_headerExtent;
    // A negative section or row count is treated as zero.
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    m_sections.resize(count);
    for (int s = 0; s < count; ++s) {
        Section& sec = m_sections[s];
        sec.top = y;
        sec.headerHeight = headerHeightFor(s);
        const int rows = std::max(0, m_dataSource->numberOfRows(this, s));
        // rowTops holds one more entry than there are rows, the last being the bottom of the final
        // row, so row r spans rowTops[r] to rowTops[r+1]. For example, a section at 0 with a 22-px
        // header and two 44-px rows gives 22, 66 and 110.
        sec.rowTops.resize(rows + 1);
        double ry = y + sec.headerHeight;
        for (int r = 0; r < rows; ++r) {
            sec.rowTops[r] = ry;
            double h = m_delegate ? m_delegate->heightForRow(this, {s, r}) : -1;
            // A negative delegate height falls back to m_rowHeight.
            if (h < 0)
                h = m_rowHeight;
            ry += h;
        }
        sec.rowTops[rows] = ry;
        sec.footerHeight = footerHeightFor(s);
        y = sec.bottom();
    }
    y += m_footerExtent;
    // Adding 1 makes qFuzzyCompare usable near zero; contentSizeChanged fires only on a real
    // change.
    const bool changed = !qFuzzyCompare(y + 1, m_contentHeight + 1);
    m_contentHeight = y;
    if (changed)
        emit contentSizeChanged(y);
}

QWidget* TableView::sectionView(int section, bool header) {
    auto& views = header ? m_headerViews : m_footerViews;
    auto it = views.find(section);
    // A cached view is reused; one that was deleted (a null QPointer) is asked for again.
    if (it != views.end() && it->second)
        return it->second;
    QWidget* view = nullptr;
    if (m_delegate)
        view = header ? m_delegate->viewForHeader(this, section)
                      : m_delegate->viewForFooter(this, section);
    // Without a delegate view, a non-empty title from the data source becomes a label.
    if (!view && m_dataSource) {
        const QString title = header ? m_dataSource->titleForHeader(this, section)
                                     : m_dataSource->titleForFooter(this, section);
        if (!title.isEmpty())
            view = makeHeaderLabel(title, header);
    }
    if (view) {
        // Every view handed back is moved into the viewport so it scrolls with the rows.
        if (view->parentWidget() != viewport())
            view->setParent(viewport());
        views[section] = view;
    }
    return view;
}

int TableView::numberOfSections() const {
    loadIfNeeded();
    return int(m_sections.size());
}

int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The row count is one less than the number of stored tops.
    return int(m_sections[section].rowTops.size()) - 1;
}

QRectF TableView::rectForRow(const IndexPath& ip) const {
    loadIfNeeded();
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 ||
        ip.row >= numberOfRows(ip.section))
        return {};
    const Section& s = m_sections[ip.section];
    return QRectF(0, s.rowTops[ip.row], viewport()->width(),
                  s.rowTops[ip.row + 1] - s.rowTops[ip.row]);
}

QRectF TableView::rectForHeader(int section) const {
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = m_sections[section];
    return QRectF(0, s.top, viewport()->width(), s.headerHeight);
}

QRectF TableView::rectForFooter(int section) const {
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = m_sections[section];
    return QRectF(0, s.bottom() - s.footerHeight, viewport()->width(), s.footerHeight);
}

IndexPath TableView::indexPathForRow(const QPointF& p) const {
    loadIfNeeded();
    const double y = p.y();
    // This finds the last section whose top is at or above y; a point above the first section,
    // such as in the table header, gives an invalid path.
    auto sec = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                                [](double v, const Section& s) { return v < s.top; });
    if (sec == m_sections.begin())
        return {};
    --sec;
    const auto& tops = sec->rowTops;
    // Points in a section's header or footer, or in a section with no rows, hit no row.
    if (tops.size() < 2 || y < tops.front() || y >= tops.back())
        return {};
    // For example, with tops 22, 66 and 110 and y = 70, upper_bound lands on 110 at index 2, so
    // the row is 1.
    auto r = std::upper_bound(tops.begin(), tops.end(), y);
    return {int(sec - m_sections.begin()), int(r - tops.begin()) - 1};
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const {
    // This is a linear search, and only cells currently on screen are found.
    for (auto& [ip, c] : m_visible)
        if (c == cell)
            return ip;
    return {};
}

TableViewCell* TableView::cellForRow(const IndexPath& ip) const {
    loadIfNeeded();
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second;
}

QList<TableViewCell*> TableView::visibleCells() const {
    loadIfNeeded();
    QList<TableViewCell*> out;
    for (auto& [ip, c] : m_visible)
        out.append(c);
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    loadIfNeeded();
    QList<IndexPath> out;
    for (auto& [ip, c] : m_visible)
        out.append(ip);
    return out;
}

QWidget* TableView::headerViewForSection(int section) const {
    loadIfNeeded();
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second.data();
}

QWidget* TableView::footerViewForSection(int section) const {
    loadIfNeeded();
    auto it = m_footerViews.find(section);
    return it == m_footerViews.end() ? nullptr : it->second.data();
}

void TableView::layoutVisible() {
    // A call made while a layout is already running returns at once.
    if (m_inLayout)
        return;
    if (m_needsReload) {
        reloadData(); // lays out in its turn
        return;
    }
    m_inLayout = true;
    const double top = m_offset;
    const double height = visibleHeight();
    const double bottom = top + height;
    const int width = viewport()->width();

    double y = 0;
    if (m_tableHeader && !m_tableHeader->isHidden()) {
        // The table header scrolls with the content: at offset 100 it sits at y = -100.
        m_tableHeader->setGeometry(0, int(std::lround(-top)), width, m_tableHeader->height());
        y = m_tableHeader->height();
    }

    // Which rows are on screen.
    std::vector<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& sec = m_sections[s];
        // Sections wholly above or below the visible band are skipped.
        if (sec.bottom() <= top || sec.top >= bottom)
            continue;
        const auto& tops = sec.rowTops;
        auto first = std::upper_bound(tops.begin(), tops.end(), top);
        // Starts at the row containing top: with tops 22, 66 and 110 and top = 70, upper_bound
        // gives index 2, so r starts at 1.
        int r = std::max(0, int(first - tops.begin()) - 1);
        // Rows are taken until one starts at or below the bottom; zero-height rows and rows ending
        // at or above top get no cell.
        for (; r + 1 < int(tops.size()) && tops[r] < bottom; ++r)
            if (tops[r + 1] > top && tops[r + 1] > tops[r])
                wanted.push_back({s, r});
    }

    // Cells that scrolled out go back to the pool before new rows ask for cells, so the data
    // source can dequeue them at once.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            recycle(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }

    for (const IndexPath& ip : wanted) {
        // operator[] inserts a null entry first; if the source hands back no cell, the entry is
        // erased again.
        TableViewCell*& cell = m_visible[ip];
        if (!cell) {
            cell = m_dataSource ? m_dataSource->cellForRow(this, ip) : nullptr;
            if (!cell) {
                m_visible.erase(ip);
                continue;
            }
            // A cell made outside dequeueReusableCell is adopted into the viewport.
            if (cell->parentWidget() != viewport())
                cell->setParent(viewport());
            for (auto& list : m_pool) // a cell handed back must not stay in the pool
                list.removeAll(cell);
            // Only a newly placed cell gets its index path, selection and separator here; cells
            // kept from before keep theirs.
            cell->m_indexPath = ip;
            cell->setSelected(ip == m_selected);
            cell->setSeparatorVisible(m_separators);
        }
        const QRectF r = rectForRow(ip);
        // In tick mode every row shifts right by kTickInset, leaving the band where paintEvent
        // draws the circles.
        const int inset = showsTicks() ? kTickInset : 0;
        cell->setGeometry(inset, int(std::lround(r.y() - top)), width - inset, int(std::lround(r.height())));
        showPainting(cell);
    }

    // Section headers and footers; plain tables keep a header pinned while its section is
    // on screen, as the phone does.
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& sec = m_sections[s];
        const bool onScreen = sec.bottom() > top && sec.top < bottom;
        for (bool header : {true, false}) {
            const double h = header ? sec.headerHeight : sec.footerHeight;
            auto& views = header ? m_headerViews : m_footerViews;
            if (!onScreen || h <= 0) {
                auto it = views.find(s);
                if (it != views.end() && it->second)
                    it->second->hide();
                continue;
            }
            QWidget* v = sectionView(s, header);
            if (!v)
                continue;
            double vy = header ? sec.top : sec.bottom() - sec.footerHeight;
            // Plain headers stay pinned to the top while their section is on screen, and are
            // pushed up by the section's end. For example, in a section from 100 to 400 with a
            // 22-px header and no footer, at offset 390 the header sits at 378.
            if (header && m_style == Style::Plain)
                vy = std::min(std::max(vy, top), sec.bottom() - sec.footerHeight - h);
            v->setGeometry(0, int(std::lround(vy - top)), width, int(std::lround(h)));
            showPainting(v);
            // Section views are raised above the cells so rows scroll under a pinned header.
            v->raise();
        }
    }
    // The table footer follows the last section's bottom, or the table header when there are no
    // sections.
    y = m_sections.empty() ? y : m_sections.back().bottom();
    if (m_tableFooter && !m_tableFooter->isHidden())
        m_tableFooter->setGeometry(0, int(std::lround(y - top)), width, m_tableFooter->height());

    if (m_deleteButton && m_deleteRow.isValid()) {
        const QRectF r = rectForRow(m_deleteRow);
        // When its row no longer exists, the delete button is hidden.
        if (r.isEmpty()) {
            hideDeleteConfirmation();
        } else {
            // The button is at least 70 px wide, otherwise its text plus 12 px on each side, and
            // covers the right end of the row.
            const int w = std::max(70, m_deleteButton->sizeHint().width() + 24);
            m_deleteButton->setGeometry(width - w, int(std::lround(r.y() - top)), w,
                                        int(std::lround(r.height())));
            m_deleteButton->raise();
        }
    }
    m_inLayout = false;
}

void TableView::setRowHeight(double h) {
    m_rowHeight = h;
    // Each height setter reloads everything, since every row top depends on it.
    reloadData();
}

void TableView::setSectionHeaderHeight(double h) {
    m_sectionHeaderHeight = h;
    reloadData();
}

void TableView::setSectionFooterHeight(double h) {
    m_sectionFooterHeight = h;
    reloadData();
}

void TableView::setTableHeaderView(QWidget* view) {
    // A replaced header is hidden, not deleted.
    if (m_tableHeader && m_tableHeader != view)
        m_tableHeader->hide();
    m_tableHeader = view;
    if (view) {
        view->setParent(viewport());
        view->show();
        // Lowered so that cells and section views draw above it.
        view->lower();
    }
    // The header's height shifts every section, so the geometry is rebuilt and the offset clamped
    // again.
    rebuildGeometry();
    m_offset = clampOffset(m_offset);
    updateScrollBar();
    layoutVisible();
}

void TableView::setTableFooterView(QWidget* view) {
    if (m_tableFooter && m_tableFooter != view)
        m_tableFooter->hide();
    m_tableFooter = view;
    if (view) {
        // A view made without a size, the usual empty footer that only ends the separators,
        // has no height, not the default size of a widget that scrolls the list on past its end.
        if (!view->testAttribute(Qt::WA_Resized))
            view->resize(view->width(), 0);
        view->setParent(viewport());
        view->show();
    }
    rebuildGeometry();
    m_offset = clampOffset(m_offset);
    updateScrollBar();
    layoutVisible();
}

void TableView::setSeparatorsVisible(bool visible) {
    m_separators = visible;
    for (auto& [ip, c] : m_visible)
        c->setSeparatorVisible(visible);
}

void TableView::setSeparatorColor(const QColor& c) {
    if (c == m_separatorColor)
        return;
    m_separatorColor = c;
    for (auto& [ip, cell] : m_visible)
        if (cell) // a row's cell may still be in the making
            cell->update();
}

void TableView::setBackgroundColor(const QColor& c) {
    m_background = c;
    viewport()->update();
}

void TableView::selectRow(const IndexPath& ip, ScrollPosition position) {
    if (m_selected.isValid())
        if (TableViewCell* old = cellForRow(m_selected))
            old->setSelected(false);
    // An index path outside the table clears the selection instead.
    m_selected = rectForRow(ip).isNull() ? IndexPath{} : ip;
    if (TableViewCell* cell = cellForRow(m_selected))
        cell->setSelected(true);
    // Scrolling happens only for a valid row and a position other than None.
    if (m_selected.isValid() && position != ScrollPosition::None)
        scrollToRow(ip, position);
}

void TableView::deselectRow(const IndexPath& ip) {
    // Only the selected row can be deselected; other paths are ignored.
    if (!(ip == m_selected))
        return;
    if (TableViewCell* cell = cellForRow(ip))
        cell->setSelected(false);
    m_selected = {};
}

void TableView::tapRow(const IndexPath& ip) {
    if (!m_allowsSelection || rectForRow(ip).isNull())
        return;
    // In tick mode a tap toggles that row's tick and reports select or deselect; the single
    // selection is left alone.
    if (showsTicks()) {
        const bool ticked = !isRowTicked(ip);
        setRowTicked(ip, ticked);
        if (m_delegate) {
            if (ticked)
                m_delegate->didSelectRow(this, ip);
            else
                m_delegate->didDeselectRow(this, ip);
        }
        return;
    }
    const IndexPath old = m_selected;
    // Tapping the selected row again reports only didSelectRow, with no deselect first.
    if (old.isValid() && !(old == ip)) {
        deselectRow(old);
        if (m_delegate)
            m_delegate->didDeselectRow(this, old);
    }
    selectRow(ip);
    if (m_delegate)
        m_delegate->didSelectRow(this, ip);
}

void TableView::tapAccessory(const IndexPath& ip) {
    if (rectForRow(ip).isNull())
        return;
    if (m_delegate)
        m_delegate->accessoryButtonTapped(this, ip);
}

void TableView::setEditing(bool editing) {
    if (m_editing == editing)
        return;
    m_editing = editing;
    // Leaving editing forgets every tick.
    if (!editing)
        m_ticked.clear();
    layoutVisible();
    viewport()->update();
}

void TableView::setAllowsMultipleSelectionDuringEditing(bool allows) {
    m_multiEditing = allows;
    layoutVisible();
    viewport()->update();
}

void TableView::setRowTicked(const IndexPath& ip, bool ticked) {
    if (ticked)
        m_ticked.insert(ip);
    else
        m_ticked.erase(ip);
    viewport()->update();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const {
    if (showsTicks())
        return QList<IndexPath>(m_ticked.begin(), m_ticked.end());
    return m_selected.isValid() ? QList<IndexPath>{m_selected} : QList<IndexPath>{};
}

void TableView::insertRows(const QList<IndexPath>& rows) {
    // Rows do not slide into place: the whole table reloads, then inserted rows that are on screen
    // fade in over kRowAnimationMs.
    reloadData();
    for (const IndexPath& ip : rows) {
        TableViewCell* cell = cellForRow(ip);
        if (!cell)
            continue;
        // The new row fades in; the effect goes when the fade ends.
        auto* effect = new QGraphicsOpacityEffect(cell);
        cell->setGraphicsEffect(effect);
        // The animation is a child of the effect, so removing the effect when the fade ends takes
        // the animation with it.
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(kRowAnimationMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<TableViewCell> target = cell;
        connect(fade, &QPropertyAnimation::finished, cell, [target] {
            if (target)
                target->setGraphicsEffect(nullptr);
        });
        fade->start();
    }
}

void TableView::deleteRows(const QList<IndexPath>& rows) {
    Q_UNUSED(rows)
    reloadData();
}

double TableView::visibleHeight() const { return viewport()->height(); }

double TableView::maximumOffset() const {
    // When the content is shorter than the view, the maximum equals the minimum and the table
    // can't scroll.
    return std::max(minimumOffset(), m_contentHeight - visibleHeight());
}

double TableView::clampOffset(double y) const {
    return std::clamp(y, minimumOffset(), maximumOffset());
}

void TableView::setContentOffset(double y) {
    // While dragging, the offset may go past either end; otherwise it is clamped.
    y = m_dragging ? y : clampOffset(y);
    // An unchanged offset still lays out again, but emits nothing and leaves the indicator alone.
    if (qFuzzyCompare(y + 1, m_offset + 1) && !m_inLayout) {
        layoutVisible();
        return;
    }
    m_offset = y;
    updateScrollBar();
    layoutVisible();
    showIndicator();
    emit didScroll(m_offset);
}

void TableView::showIndicator() {
    // Content that fits in the view shows no indicator.
    if (m_contentHeight <= visibleHeight() + kTolerance) {
        m_indicator->hide();
        return;
    }
    placeIndicator();
    m_indicator->show();
    m_indicator->raise();
    if (!m_dragging)
        hideIndicatorLater();
}

void TableView::placeIndicator() {
    const QRect area = viewport()->geometry().adjusted(0, kIndicatorInset, 0, -kIndicatorInset);
    const double h = area.height();
    const double range = std::max(1.0, maximumOffset() - minimumOffset());
    // The length is the visible fraction of the track, with a floor of 36 px. For example, a
    // 596-px track with 600 of 3000 px visible gives about 119. Halfway through the range, the
    // indicator sits about 238 px down.
    const double length =
        std::clamp(h * visibleHeight() / std::max(1.0, m_contentHeight), kIndicatorMinLength, h);
    const double at = std::clamp((m_offset - minimumOffset()) / range, 0.0, 1.0);
    // The indicator is placed 2 px in from the viewport's right edge, in the table's own
    // coordinates.
    m_indicator->setGeometry(area.right() + 1 - kIndicatorInset - kIndicatorWidth,
                             area.top() + int(std::lround((h - length) * at)), kIndicatorWidth,
                             int(std::lround(length)));
}

void TableView::hideIndicatorLater() {
    // Each call bumps the generation, so only the latest timer hides the indicator; an earlier
    // timer finds a newer generation and does nothing.
    const quint64 generation = ++m_indicatorGeneration;
    Clock::instance().after(kIndicatorLingerMs, m_indicator, [this, generation] {
        if (generation == m_indicatorGeneration && !m_dragging)
            m_indicator->hide();
    });
}

void TableView::setContentInsetTop(double inset) {
    m_insetTop = inset;
    // During a drag the new inset takes effect when settle clamps the offset at the end of the
    // drag.
    if (!m_dragging)
        setContentOffset(m_offset);
}

void TableView::scrollToRow(const IndexPath& ip, ScrollPosition position) {
    const QRectF r = rectForRow(ip);
    if (r.isNull())
        return;
    const double h = visibleHeight();
    double y = m_offset;
    // Top puts the row at the top, Middle centres it, and Bottom aligns its bottom. None scrolls
    // the least amount needed and leaves an already visible row where it is.
    switch (position) {
    case ScrollPosition::Top: y = r.top(); break;
    case ScrollPosition::Middle: y = r.center().y() - h / 2; break;
    case ScrollPosition::Bottom: y = r.bottom() - h; break;
    case ScrollPosition::None:
        if (r.top() < m_offset)
            y = r.top();
        else if (r.bottom() > m_offset + h)
            y = r.bottom() - h;
        break;
    }
    setContentOffset(y);
}

bool TableView::isScrolledToEnd() const {
    // Being within half a pixel of the end counts as the end.
    return m_offset + visibleHeight() + kTolerance >= m_contentHeight;
}

void TableView::updateScrollBar() {
    // The flag stops the scrollContentsBy that setValue triggers from feeding back into
    // setContentOffset.
    m_syncingScrollBar = true;
    QScrollBar* bar = verticalScrollBar();
    // The bar can't go below zero or hold fractions, so a negative minimum shows as 0 and the
    // range is rounded up.
    const int min = int(std::ceil(std::max(0.0, minimumOffset())));
    const int max = std::max(min, int(std::ceil(m_contentHeight - visibleHeight())));
    bar->setRange(min, max);
    bar->setPageStep(int(visibleHeight()));
    bar->setSingleStep(20);
    bar->setValue(int(std::lround(std::clamp(m_offset, double(min), double(max)))));
    m_syncingScrollBar = false;
}

void TableView::scrollContentsBy(int, int) {
    if (m_syncingScrollBar)
        return;
    // The scroll bar, the wheel or a key moved the content.
    const double v = verticalScrollBar()->value();
    // The value is compared with the offset floored at zero, the lowest value the bar can hold.
    if (!qFuzzyCompare(v + 1, std::max(m_offset, 0.0) + 1))
        setContentOffset(v);
}

void TableView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A resize performs a pending reload before clamping to the new visible height.
    loadIfNeeded();
    m_offset = clampOffset(m_offset);
    updateScrollBar();
    layoutVisible();
    // A shown indicator is moved to fit the new height.
    if (!m_indicator->isHidden())
        placeIndicator();
}

void TableView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    // The viewport background is painted under the cells; tick circles are drawn only in tick
    // mode.
    p.fillRect(viewport()->rect(), m_background);
    if (!showsTicks())
        return;
    // The tick circles in the band left of the rows.
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [ip, cell] : m_visible) {
        if (!cell || cell->isHidden())
            continue;
        // The band left of each visible row is painted white first, then an outlined circle, or a
        // filled blue one with a white tick for a ticked row.
        p.fillRect(QRect(0, cell->y(), kTickInset, cell->height()), Qt::white);
        const QPointF c(kTickInset / 2.0 + 2, cell->y() + cell->height() / 2.0);
        if (isRowTicked(ip)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 122, 255));
            p.drawEllipse(c, 11, 11);
            p.setPen(QPen(Qt::white, 2));
            QPainterPath tick;
            tick.moveTo(c + QPointF(-5, 0));
            tick.lineTo(c + QPointF(-1.5, 4));
            tick.lineTo(c + QPointF(5.5, -4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(QColor(199, 199, 204), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 11, 11);
        }
    }
}

void TableView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    layoutVisible();
}

void TableView::beginDragging() {
    if (m_dragging)
        return;
    m_dragging = true;
    // Starting a drag closes any delete confirmation.
    hideDeleteConfirmation();
    emit willBeginDragging();
}

void TableView::dragBy(double dy) {
    if (!m_dragging)
        beginDragging();
    double y = m_offset - dy;
    // Past either end the content follows the finger at half speed, as a rubber band.
    if (y < minimumOffset() && dy > 0)
        y = m_offset - dy / 2;
    else if (y > maximumOffset() && dy < 0)
        y = m_offset - dy / 2;
    // For example, at the minimum offset of 0, a 20-px pull down moves the offset to -10.
    setContentOffset(y);
}

void TableView::endDragging() {
    if (!m_dragging)
        return;
    // Listeners (the pull-to-refresh control) read the overscrolled offset here, before the
    // content springs back.
    emit didEndDragging(false);
    m_dragging = false;
    settle();
}

void TableView::settle() {
    // Clamping through setContentOffset brings overscrolled content back into range at once.
    setContentOffset(m_offset);
    if (!m_indicator->isHidden())
        hideIndicatorLater();
    emit didEndDecelerating();
    // scrolledToEndAfterDrag fires on every settle that ends at the bottom, including after wheel
    // scrolls.
    if (isScrolledToEnd())
        emit scrolledToEndAfterDrag();
}

IndexPath TableView::rowAtViewportPoint(const QPoint& p) const {
    // Viewport points become content coordinates by adding the offset.
    return indexPathForRow(QPointF(p.x(), p.y() + m_offset));
}

bool TableView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // Showing or hiding a recycled cell posts one too: only a table header or footer that
        // changed its height moves the rows.
        if (m_needsReload) {
            reloadData();
        } else if (!qFuzzyCompare(tableHeaderExtent() + 1, m_headerExtent + 1) ||
                   !qFuzzyCompare(tableFooterExtent() + 1, m_footerExtent + 1)) {
            const double before = m_contentHeight;
            rebuildGeometry();
            // The offset and scroll bar change only when the total height changed.
            if (!qFuzzyCompare(before + 1, m_contentHeight + 1)) {
                m_offset = clampOffset(m_offset);
                updateScrollBar();
            }
            layoutVisible();
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // While a delete button is showing, a left press only closes it.
    if (m_deleteRow.isValid()) {
        hideDeleteConfirmation();
        event->accept();
        return;
    }
    m_pressed = true;
    m_horizontalSwipe = false;
    m_pressPos = m_lastPos = event->position().toPoint();
    // The row under the press is remembered, so releasing over another row is not a tap.
    m_pressRow = rowAtViewportPoint(m_pressPos);
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPoint total = pos - m_pressPos;
    if (!m_dragging && !m_horizontalSwipe) {
        // A vertical move past the platform drag distance, and at least as tall as it is wide,
        // starts a drag. A move 30 px to the left that is wider than tall reveals the delete
        // button. Once either is chosen, it holds for the rest of the press.
        if (std::abs(total.y()) >= QApplication::startDragDistance() &&
            std::abs(total.y()) >= std::abs(total.x())) {
            beginDragging();
        } else if (total.x() <= -kSwipeDistance && std::abs(total.x()) > std::abs(total.y())) {
            m_horizontalSwipe = true;
            showDeleteConfirmation(m_pressRow);
        }
    }
    // The content follows the pointer by the distance moved since the last event.
    if (m_dragging)
        dragBy(pos.y() - m_lastPos.y());
    m_lastPos = pos;
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        endDragging();
    } else if (!m_horizontalSwipe) {
        // A tap needs no drag or swipe, and a release over the same row that was pressed.
        const IndexPath ip = rowAtViewportPoint(event->position().toPoint());
        if (ip.isValid() && ip == m_pressRow)
            tapRow(ip);
    }
    event->accept();
}

void TableView::wheelEvent(QWheelEvent* event) {
    QAbstractScrollArea::wheelEvent(event);
    // After the base class scrolls through the scroll bar, settle clamps the offset and emits the
    // end-of-scroll signals.
    settle();
}

void TableView::showDeleteConfirmation(const IndexPath& ip) {
    // The button appears only for an existing row that the data source lets the user edit.
    if (!m_dataSource || rectForRow(ip).isNull() || !m_dataSource->canEditRow(this, ip))
        return;
    if (!m_deleteButton) {
        m_deleteButton = new Button(viewport());
        m_deleteButton->setFocusPolicy(Qt::NoFocus);
        m_deleteButton->setStyleSheet(
            "QPushButton{background:rgb(255,59,48);color:white;border:none;font-size:16px}");
        connect(m_deleteButton, &QPushButton::clicked, this, &TableView::confirmDelete);
    }
    m_deleteRow = ip;
    // Without a delegate the button shows its built-in default title.
    m_deleteButton->setText(m_delegate ? m_delegate->titleForDeleteConfirmation(this, ip)
                                       : QStringLiteral("删除"));
    m_deleteButton->show();
    // Layout places the button over the row's right end.
    layoutVisible();
}

void TableView::hideDeleteConfirmation() {
    m_deleteRow = {};
    if (m_deleteButton)
        m_deleteButton->hide();
}

void TableView::confirmDelete() {
    // The row is copied first, because hiding the confirmation clears m_deleteRow.
    const IndexPath ip = m_deleteRow;
    hideDeleteConfirmation();
    if (ip.isValid() && m_dataSource)
        m_dataSource->commitDelete(this, ip);
}
