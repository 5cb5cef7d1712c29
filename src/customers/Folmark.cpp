/*
 * Implements a table whose rows open into sub-rows. Folmark acts as its own data source and
 * delegate. It keeps a FolmarkState recording which rows are open and how many sub-rows each
 * shows, and turns every display path into a model path before asking its FolmarkDelegate. A tap
 * toggles a row, inserts or deletes its sub-rows, and animates the cell's chevron button; an open
 * row also gets a triangle indicator under its button. The state is built from the delegate on
 * first use and rebuilt only after refreshData clears it. Each section footer is a tappable "分组管理"
 * bar that reports to footviewClick.
 */
#include "customers/Folmark.h"

#include "customers/RelationArt.h"
#include "customers/RelationLabel.h"
#include "platform/uikit/Label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <algorithm>

namespace {

// One colour is shared by every indicator in the process. Folmark::setSeparatorColor writes it, so
// the last table to set a separator colour decides it for all tables.
QColor& sharedIndicatorColor() {
    static QColor color(246, 246, 246);
    return color;
}

// The footer's tap.
class FootView : public QWidget {
public:
    explicit FootView(std::function<void()> tapped) : m_tapped(std::move(tapped)) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release counts as a tap only inside the footer, so a press dragged off it does
        // nothing. An empty callback is ignored.
        if (rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

} // namespace

// ---- FolmarkCellIndicator -----------------------------------------------------------------------

FolmarkCellIndicator::FolmarkCellIndicator(QWidget* parent) : QWidget(parent) {
    // Lets taps pass through the indicator to the cell beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor FolmarkCellIndicator::indicatorColor() { return sharedIndicatorColor(); }
void FolmarkCellIndicator::setIndicatorColor(const QColor& color) { sharedIndicatorColor() = color; }

// Fills a triangle with its base on the bottom edge and its apex at the top centre.
void FolmarkCellIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(0, height());
    path.lineTo(width() / 2.0, 0);
    path.lineTo(width(), height());
    path.closeSubpath();
    p.fillPath(path, indicatorColor());
}

// ---- FolmarkExpandButton ------------------------------------------------------------------------

FolmarkExpandButton::FolmarkExpandButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Starts at the 24×24 hint so the accessory has a size before any layout.
    resize(sizeHint());
}

// This setter backs the "rotation" property, so the turn animation repaints the chevron at every
// step.
void FolmarkExpandButton::setRotation(double degrees) {
    m_rotation = degrees;
    update();
}

void FolmarkExpandButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rotating about the centre turns the downward chevron drawn at 0° into an upward one at 180°.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_rotation);
    p.setPen(QPen(QColor(160, 160, 165), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(-6, -3);
    chevron.lineTo(0, 3);
    chevron.lineTo(6, -3);
    p.drawPath(chevron);
}

// ---- FolmarkCell --------------------------------------------------------------------------------

FolmarkCell::FolmarkCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    numLab = RelationLabel::make(this, 13, QColor(170, 170, 170), false, Qt::AlignRight | Qt::AlignVCenter);
    numLab->setObjectName(QStringLiteral("numLab"));
    numLab->setProperty("tag", kNumberTag);
    // Every cell starts with a button. setExpandable(false) never removes it; Folmark::cellForRow
    // hides it instead.
    setExpandable(true);
}

FolmarkExpandButton* FolmarkCell::expandButton() const {
    return qobject_cast<FolmarkExpandButton*>(accessoryView());
}

void FolmarkCell::setExpandable(bool expandable) {
    m_expandable = expandable;
    if (expandable && !expandButton())
        setAccessoryView(new FolmarkExpandButton);
}

// Centres the triangle under the button at 1.5 times its width, from 1.4 times the button centre's
// y down to the cell bottom, at least 1 px high. Example: a 24-px button centred at (300, 27) in a
// 55-px cell gives x 282, y 37, width 36 and height 17. Any previous indicator goes first, so a
// cell holds at most one.
void FolmarkCell::addIndicatorView() {
    QWidget* accessory = accessoryView();
    if (!accessory)
        return;
    removeIndicatorView();
    const QPoint c = accessory->geometry().center();
    const double w = accessory->width();
    const double y = 1.4 * c.y();
    m_indicator = new FolmarkCellIndicator(this);
    m_indicator->setGeometry(int(c.x() - 1.5 * w / 2), int(y), int(1.5 * w), std::max(1, int(height() - y)));
    m_indicator->show();
}

void FolmarkCell::removeIndicatorView() {
    // m_indicator is a QPointer, so it reads null after the delete and containsIndicatorView turns
    // false.
    if (m_indicator)
        delete m_indicator;
}

bool FolmarkCell::containsIndicatorView() const { return !m_indicator.isNull(); }

void FolmarkCell::showTurned(bool turned) {
    // Stops any running turn so it cannot move the button after the position is set. Because the
    // turn was started with DeleteWhenStopped, stopping it also deletes it.
    if (m_turn)
        m_turn->stop();
    if (FolmarkExpandButton* b = expandButton())
        b->setRotation(turned ? 180 : 0);
}

void FolmarkCell::accessoryViewAnimation() {
    FolmarkExpandButton* b = expandButton();
    if (!b)
        return;
    if (m_turn)
        m_turn->stop();
    // The animation is a child of the button and starts from the button's current angle, so an
    // interrupted turn carries on smoothly from where it stopped.
    auto* turn = new QPropertyAnimation(b, "rotation", b);
    turn->setDuration(200);
    turn->setStartValue(b->rotation());
    turn->setEndValue(m_expanded ? 180.0 : 0.0);
    QPointer<FolmarkCell> self = this;
    // When the turn ends, the indicator is removed if the row has closed meanwhile. self guards
    // against the cell having been deleted.
    connect(turn, &QPropertyAnimation::finished, this, [self] {
        if (self && !self->isExpanded())
            self->removeIndicatorView();
    });
    m_turn = turn;
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void FolmarkCell::prepareForReuse() {
    // A reused cell comes back closed, with no indicator and with the chevron at 0°.
    removeIndicatorView();
    m_expanded = false;
    showTurned(false);
}

void FolmarkCell::layoutDefaultViews() {
    TableViewCell::layoutDefaultViews();
    if (numLab) {
        // The count spans from 110 px to 40 px from the right edge, leaving the last 40 px free.
        numLab->setGeometry(width() - 110, 12, 70, 20); // clear of the expand button
        // The group's name ends before the count instead of running under it.
        Label* name = textLabel();
        // The width is clamped at 0 when the name starts to the right of the count.
        name->setGeometry(name->x(), name->y(), std::max(0, numLab->x() - 8 - name->x()), name->height());
    }
    // Layout may move the accessory, so an open row's indicator is rebuilt at the new place. A
    // hidden accessory gets no indicator.
    if (m_expanded && accessoryView() && accessoryView()->isVisible())
        addIndicatorView();
}

// ---- Folmark ------------------------------------------------------------------------------------

Folmark::Folmark(QWidget* parent) : TableView(parent) {}

void Folmark::setFolmarkDelegate(FolmarkDelegate* delegate) {
    // A null delegate still installs Folmark as the data source but keeps the previous
    // FolmarkDelegate.
    setDataSource(this);
    setDelegate(this);
    setSeparatorColor(QColor(246, 246, 246));
    if (delegate)
        m_folmarkDelegate = delegate;
}

void Folmark::setSeparatorColor(const QColor& color) {
    TableView::setSeparatorColor(color);
    FolmarkCellIndicator::setIndicatorColor(color);
}

void Folmark::refreshData() {
    // The next rebuildIfNeeded asks the delegate again, including shouldExpandSubRows for each
    // row's starting state.
    m_state.clear();
    reloadData();
}

void Folmark::rebuildIfNeeded() {
    // Rebuilds only when the state is empty, so expansions made by taps survive until refreshData.
    if (!m_state.isEmpty() || !m_folmarkDelegate)
        return;
    const int sections = m_folmarkDelegate->numberOfSections(this);
    for (int s = 0; s < sections; ++s) {
        QList<FolmarkState::Entry> entries;
        const int rows = m_folmarkDelegate->numberOfRows(this, s);
        for (int r = 0; r < rows; ++r) {
            const FolmarkIndexPath m{s, r, 0};
            entries.append({m_folmarkDelegate->shouldExpandSubRows(this, m),
                            m_folmarkDelegate->numberOfSubRows(this, m)});
        }
        m_state.setSection(s, entries);
    }
}

const FolmarkState& Folmark::expandableCells() {
    rebuildIfNeeded();
    return m_state;
}

int Folmark::numberOfExpandedSubrowsInSection(int section) {
    return expandableCells().numberOfExpandedSubrowsInSection(section);
}

int Folmark::numberOfSubRowsAtIndexPath(const FolmarkIndexPath& indexPath) {
    // Asks the delegate live, not the stored count, so it reflects a group whose size changed
    // since the last rebuild.
    return m_folmarkDelegate ? m_folmarkDelegate->numberOfSubRows(this, indexPath) : 0;
}

FolmarkIndexPath Folmark::correspondingIndexPathForRowAtIndexPath(const IndexPath& display) {
    return expandableCells().correspondingIndexPathForRowAtIndexPath(display);
}

void Folmark::setExpanded(bool expanded, const FolmarkIndexPath& indexPath) {
    rebuildIfNeeded();
    m_state.setExpanded(expanded, indexPath);
}

void Folmark::collapseCurrentlyExpandedIndexPaths() {
    rebuildIfNeeded();
    // The result holds display paths as they stood before the collapse: the open rows to close and
    // their sub-rows to delete.
    const FolmarkState::Collapse c = m_state.collapseCurrentlyExpandedIndexPaths();
    for (const IndexPath& ip : c.closedRows) {
        if (auto* cell = qobject_cast<FolmarkCell*>(TableView::cellForRow(ip))) {
            cell->setExpanded(false);
            cell->accessoryViewAnimation();
        }
    }
    // The cells are updated first because closedRows are valid only before the sub-rows go.
    if (!c.deletedRows.isEmpty())
        deleteRows(c.deletedRows);
}

void Folmark::footViewClickd() {
    if (m_folmarkDelegate)
        m_folmarkDelegate->footviewClick();
}

// ---- the table's own data source and delegate ---------------------------------------------------

int Folmark::numberOfSections(TableView*) {
    return m_folmarkDelegate ? m_folmarkDelegate->numberOfSections(this) : 0;
}

int Folmark::numberOfRows(TableView*, int section) {
    if (!m_folmarkDelegate)
        return 0;
    // Each open row adds its sub-rows to the section's count. Example: 3 groups with one open
    // holding 4 members give 7 display rows.
    return m_folmarkDelegate->numberOfRows(this, section) + numberOfExpandedSubrowsInSection(section);
}

TableViewCell* Folmark::cellForRow(TableView*, const IndexPath& display) {
    if (!m_folmarkDelegate)
        return nullptr;
    const FolmarkIndexPath m = correspondingIndexPathForRowAtIndexPath(display);
    if (m.subRow > 0) {
        TableViewCell* cell = m_folmarkDelegate->cellForSubRow(this, m);
        if (cell)
            cell->setBackgroundColor(separatorColor());
        return cell;
    }
    TableViewCell* cell = m_folmarkDelegate->cellForRow(this, m);
    auto* fc = qobject_cast<FolmarkCell*>(cell);
    // Cells of other classes pass through with no expand handling.
    if (!fc)
        return cell;
    if (fc->isExpandable()) {
        fc->setExpanded(m_state.isExpanded(m));
        if (FolmarkExpandButton* b = fc->expandButton()) {
            b->show();
            // Reused cells keep their button, so old connections to this table are dropped first;
            // otherwise one click would toggle several times. The handler captures the button, not
            // the path, because paths move as rows are inserted.
            b->disconnect(this);
            connect(b, &QAbstractButton::clicked, this, [this, b] { expandButtonTouched(b); });
        }
        // Matches the stored state with no animation and ends any turn left from the cell's former
        // row.
        fc->showTurned(fc->isExpanded());
        if (!fc->isExpanded())
            fc->removeIndicatorView();
    } else {
        // A row that cannot expand shows closed, with its button hidden.
        fc->setExpanded(false);
        if (QWidget* accessory = fc->accessoryView())
            accessory->hide();
        fc->removeIndicatorView();
    }
    return fc;
}

double Folmark::heightForRow(TableView*, const IndexPath& display) {
    if (!m_folmarkDelegate)
        return kDefaultRowHeight;
    const FolmarkIndexPath m = correspondingIndexPathForRowAtIndexPath(display);
    const double h = m.subRow > 0 ? m_folmarkDelegate->heightForSubRow(this, m) : m_folmarkDelegate->heightForRow(this, m);
    // The delegate's default of -1, or any other negative height, falls back to 55.
    return h >= 0 ? h : kDefaultRowHeight;
}

QWidget* Folmark::viewForFooter(TableView*, int) {
    // A new footer is made on each call. m_footView keeps only the latest one and reads null once
    // that footer is destroyed.
    auto* foot = new FootView([this] { footViewClickd(); });
    foot->resize(viewport()->width(), int(kFooterHeight));
    auto* picture = new Label(foot);
    picture->setGeometry(15, 10, 34, 23);
    picture->setPixmap(RelationArt::image(QStringLiteral("add")).scaled(23, 23, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    auto* label = RelationLabel::make(foot, 15, QColor(0, 122, 255));
    label->setGeometry(picture->geometry().right() + 10, 12, 120, 20);
    label->setText(QStringLiteral("分组管理"));
    m_footView = foot;
    return foot;
}

void Folmark::didSelectRow(TableView*, const IndexPath& display) {
    deselectRow(display);
    if (!m_folmarkDelegate)
        return;
    rebuildIfNeeded();
    // Taken before any change, because collapsing other rows or inserting sub-rows moves display
    // paths.
    const FolmarkIndexPath before = m_state.correspondingIndexPathForRowAtIndexPath(display);
    auto* cell = qobject_cast<FolmarkCell*>(TableView::cellForRow(display));
    if (before.subRow == 0 && before.isValid()) {
        if (cell && cell->isExpandable()) {
            // The cell flips while the state still holds the old value, so the collapse below
            // never closes the tapped row.
            cell->setExpanded(!cell->isExpanded());
            const bool open = cell->isExpanded();
            IndexPath base = display;
            // Other open rows close first, and base moves up past their removed sub-rows. Example:
            // group A is open with 2 members and closed group B sits at display row 3. A tap on B
            // deletes rows 1 and 2, base becomes 1, and B's 3 members are inserted at rows 2, 3
            // and 4.
            if (open && shouldExpandOnlyOneCell) {
                collapseCurrentlyExpandedIndexPaths();
                base = m_state.displayIndexPath(before.section, before.row);
            }
            const int n = numberOfSubRowsAtIndexPath(before);
            QList<IndexPath> rows;
            for (int k = 1; k <= n; ++k)
                rows.append({display.section, base.row + k});
            // The state changes before insertRows and deleteRows, so the table already sees the
            // new counts when it queries during the update.
            m_state.setSubrowsCount(n, before);
            m_state.setExpanded(open, before);
            if (open)
                insertRows(rows);
            else
                deleteRows(rows);
            if (auto* again = qobject_cast<FolmarkCell*>(TableView::cellForRow(base))) {
                again->setExpanded(open);
                again->showTurned(!open); // the reload drew it in its new position already
                again->accessoryViewAnimation();
            }
        }
        // The path is mapped again after the change, before the delegate is told.
        const FolmarkIndexPath m = m_state.correspondingIndexPathForRowAtIndexPath(display);
        if (m.subRow == 0)
            m_folmarkDelegate->didSelectRow(this, m);
        else
            m_folmarkDelegate->didSelectSubRow(this, m);
        return;
    }
    // A sub-row tap reaches didSelectSubRow. A path the state cannot map is ignored.
    if (before.isValid())
        m_folmarkDelegate->didSelectSubRow(this, before);
}

void Folmark::accessoryButtonTapped(TableView*, const IndexPath& display) {
    if (m_folmarkDelegate)
        m_folmarkDelegate->accessoryButtonTapped(this, display);
    // The delegate is told before tapRow runs for the same display path.
    tapRow(display);
}

void Folmark::expandButtonTouched(FolmarkExpandButton* button) {
    // The cell's current path is found at click time. A button that is in no visible cell does
    // nothing.
    for (TableViewCell* cell : visibleCells()) {
        if (cell->accessoryView() == button) {
            accessoryButtonTapped(this, indexPathForCell(cell));
            return;
        }
    }
}
