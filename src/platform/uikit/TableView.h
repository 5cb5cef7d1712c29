#pragma once
// The list view most screens are made of: sections of rows with their own heights, section
// headers and footers, a table header and footer view, and cells handed out by reuse
// identifier. Only the cells that are on screen exist; a cell that scrolls out goes back to
// the reuse pool of its identifier, so a list of 10,000 rows builds a screenful of cells.
//
// Scrolling follows the phone: a mouse drag moves the content (with an overscroll at the top
// that the pull-to-refresh control reads), a drag that ends reports didEndDragging and then
// didEndDecelerating; a wheel turn reports the same two at its end. As on the phone, a thin
// indicator over the right edge of the rows shows while the content moves and goes a moment
// after it rests; it takes no width from the rows.
//
// Loading follows the phone too: setting the data source or delegate asks nothing yet (the
// source may still be under construction); the table loads its data when it is first laid
// out, shown or asked about, and again on reloadData. Row heights are asked only when the
// data is loaded, never while scrolling, so a scroll frame costs the same at any row count.
#include "platform/uikit/Label.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <vector>

struct IndexPath {
    int section = -1;
    int row = -1;
    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};
Q_DECLARE_METATYPE(IndexPath)

class TableView;

// One row's view. Subclasses lay out their own children; the plain cell offers the phone's
// text, detail text and image slots and an accessory mark.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Subtitle };
    // DetailButton: a round "i" button that reports its taps to the table's delegate.
    enum class Accessory { None, DisclosureIndicator, Checkmark, DetailButton };

    explicit TableViewCell(const QString& reuseIdentifier = {}, Style style = Style::Default,
                           QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    Style style() const { return m_style; }

    // Made on first use, so custom cells that never ask carry none of them.
    Label* textLabel();
    Label* detailTextLabel();
    Label* imageView();

    void setAccessoryType(Accessory a);
    Accessory accessoryType() const { return m_accessory; }
    // A view of the cell's own at its right edge, in place of the accessory mark (the cell
    // owns it; nullptr removes it).
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }
    // The detail button of Accessory::DetailButton (nullptr otherwise).
    QPushButton* detailButton() const { return m_detailButton; }
    void setSelectionHighlight(bool on) { m_selectionHighlight = on; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setSeparatorVisible(bool visible);
    void setBackgroundColor(const QColor& c);

    // The row this cell shows while it is on screen (invalid while in the pool).
    IndexPath indexPath() const { return m_indexPath; }
    TableView* tableView() const;

    // Called before the cell is handed out again; reset per-row state here.
    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void layoutDefaultViews();

private:
    friend class TableView;
    QString m_reuseIdentifier;
    Style m_style;
    Accessory m_accessory = Accessory::None;
    Label* m_textLabel = nullptr;
    Label* m_detailLabel = nullptr;
    Label* m_imageView = nullptr;
    QPointer<QWidget> m_accessoryView;
    QPushButton* m_detailButton = nullptr;
    QColor m_background = Qt::white;
    bool m_selected = false;
    bool m_selectionHighlight = true;
    bool m_separator = true;
    IndexPath m_indexPath;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView*) { return 1; }
    virtual int numberOfRows(TableView* tableView, int section) = 0;
    // Usually tableView->dequeueReusableCell(identifier) then filled for the row.
    virtual TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) = 0;
    virtual QString titleForHeader(TableView*, int) { return {}; }
    virtual QString titleForFooter(TableView*, int) { return {}; }
    // Swipe-to-delete: rows for which this answers true show "删除" when swiped left.
    virtual bool canEditRow(TableView*, const IndexPath&) { return false; }
    virtual void commitDelete(TableView*, const IndexPath&) {}
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A negative answer means "use the table's default".
    virtual double heightForRow(TableView*, const IndexPath&) { return -1; }
    virtual double heightForHeader(TableView*, int) { return -1; }
    virtual double heightForFooter(TableView*, int) { return -1; }
    // The table takes the returned view into its own area and keeps it until the next
    // reloadData; returning the same view again keeps it in place.
    virtual QWidget* viewForHeader(TableView*, int) { return nullptr; }
    virtual QWidget* viewForFooter(TableView*, int) { return nullptr; }
    virtual void didSelectRow(TableView*, const IndexPath&) {}
    virtual void didDeselectRow(TableView*, const IndexPath&) {}
    virtual QString titleForDeleteConfirmation(TableView*, const IndexPath&) { return "删除"; }
    // The row's detail button (Accessory::DetailButton) was tapped.
    virtual void accessoryButtonTapped(TableView*, const IndexPath&) {}
};

class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    using CellFactory = std::function<TableViewCell*(const QString& reuseIdentifier)>;

    explicit TableView(QWidget* parent = nullptr, Style style = Style::Plain);
    ~TableView() override;

    Style tableStyle() const { return m_style; }
    void setDataSource(TableViewDataSource* dataSource);
    void setDelegate(TableViewDelegate* delegate);
    TableViewDataSource* dataSource() const { return m_dataSource; }
    TableViewDelegate* delegate() const { return m_delegate; }

    // Cells by identifier: what prototype and nib cells become.
    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    template <class Cell> void registerClass(const QString& reuseIdentifier) {
        registerCell(reuseIdentifier, [](const QString& id) { return new Cell(id); });
    }
    // A pooled cell of that identifier, or a new one from its registered factory; nullptr
    // when the identifier was never registered and the pool is empty.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    int createdCellCount() const { return m_createdCells; }

    void reloadData();
    void reloadRows(const QList<IndexPath>& rows);
    // Whether the data source was set (or changed) and has not been asked since.
    bool needsReload() const { return m_needsReload; }

    // Defaults used when the delegate does not answer.
    void setRowHeight(double h);
    double rowHeight() const { return m_rowHeight; }
    void setSectionHeaderHeight(double h);
    void setSectionFooterHeight(double h);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }

    // Above the first section and below the last; the table owns them and stretches their
    // width, their height is their own. A footer never given a size is 0 high.
    void setTableHeaderView(QWidget* view);
    void setTableFooterView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    QWidget* tableFooterView() const { return m_tableFooter; }

    void setSeparatorsVisible(bool visible);
    bool separatorsVisible() const { return m_separators; }
    void setSeparatorColor(const QColor& c);
    QColor separatorColor() const { return m_separatorColor; }
    void setBackgroundColor(const QColor& c);
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    int numberOfSections() const;
    int numberOfRows(int section) const;
    QRectF rectForRow(const IndexPath& indexPath) const;  // content coordinates
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;
    IndexPath indexPathForRow(const QPointF& contentPoint) const;
    IndexPath indexPathForCell(const TableViewCell* cell) const;
    TableViewCell* cellForRow(const IndexPath& indexPath) const; // visible cells only
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QWidget* headerViewForSection(int section) const;
    QWidget* footerViewForSection(int section) const;

    // Selection: selectRow does not call the delegate (as on the phone); a click does.
    void selectRow(const IndexPath& indexPath, ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath& indexPath);
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    // What a tap on the row does: select and tell the delegate. While editing with multiple
    // selection it ticks an unticked row (didSelectRow) or unticks a ticked one (didDeselectRow).
    void tapRow(const IndexPath& indexPath);
    // What a tap on the row's detail button does: tell the delegate.
    void tapAccessory(const IndexPath& indexPath);

    // Editing with ticks: while editing with multiple selection every row shows a tick circle
    // at its left, and the rows' content moves right to make room for it.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    bool showsTicks() const { return m_editing && m_multiEditing; }
    // Ticks set by the screen (the delegate is not called); reloadData forgets them all.
    void setRowTicked(const IndexPath& indexPath, bool ticked);
    bool isRowTicked(const IndexPath& indexPath) const { return m_ticked.count(indexPath) > 0; }
    QList<IndexPath> indexPathsForSelectedRows() const;
    static constexpr int kTickInset = 38;

    // Rows the data source has just added or removed: the table takes the new counts at once;
    // inserted rows fade in over the animation's time.
    void insertRows(const QList<IndexPath>& rows);
    void deleteRows(const QList<IndexPath>& rows);
    static constexpr int kRowAnimationMs = 200;

    // Scrolling. The offset is the content y at the top of the viewport; it rests within
    // [-contentInsetTop, max(-contentInsetTop, contentHeight - viewport height)].
    double contentOffset() const { return m_offset; }
    void setContentOffset(double y);
    double contentHeight() const {
        loadIfNeeded();
        return m_contentHeight;
    }
    double visibleHeight() const;
    // A positive inset holds the content down (a refresh header); a negative one keeps that
    // much of the content's top above the view, out of reach.
    void setContentInsetTop(double inset);
    // The band a phone's grouped table keeps above an untitled first section (this table keeps
    // less): screens whose negative top inset was measured against it give their first section
    // this band, so the inset leaves the gap it leaves there.
    static constexpr double kPhoneGroupedTopBand = 35;
    double contentInsetTop() const { return m_insetTop; }
    double minimumOffset() const { return -m_insetTop; }
    double maximumOffset() const;
    void scrollToRow(const IndexPath& indexPath, ScrollPosition position);
    // True when the bottom of the visible area has reached the end of the content.
    bool isScrolledToEnd() const;
    bool isDragging() const { return m_dragging; }
    // The scroll indicator (visible only while scrolling and shortly after).
    QWidget* scrollIndicator() const { return m_indicator; }
    static constexpr qint64 kIndicatorLingerMs = 500;

    // A drag as the user makes it (tests and keyboard-less callers use these; the mouse
    // calls them too): begin, move by dy (positive pulls the content down), end.
    void beginDragging();
    void dragBy(double dy);
    void endDragging();

    // Swipe-to-delete: shows the delete button on an editable row; confirmDelete is what
    // pressing that button does.
    void showDeleteConfirmation(const IndexPath& indexPath);
    void hideDeleteConfirmation();
    QPushButton* deleteConfirmationButton() const { return m_deleteButton; }
    IndexPath deleteConfirmationRow() const { return m_deleteRow; }
    void confirmDelete();

signals:
    void didScroll(double offset);
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    // After a drag, a wheel turn or a scroll bar move has come to rest.
    void didEndDecelerating();
    // didEndDecelerating while isScrolledToEnd(): the load-more moment.
    void scrolledToEndAfterDrag();
    void contentSizeChanged(double height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Section {
        double top = 0;          // content y of the section's header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops; // content y of each row; rowTops.size() == rows + 1
        double bottom() const { return rowTops.empty() ? top + headerHeight + footerHeight
                                                       : rowTops.back() + footerHeight; }
    };

    void rebuildGeometry();
    void loadIfNeeded() const; // reloads when the source has not been asked since it was set
    double tableHeaderExtent() const;
    double tableFooterExtent() const;
    void layoutVisible();
    void recycle(TableViewCell* cell);
    void updateScrollBar();
    void settle();
    void showIndicator();
    void placeIndicator();
    void hideIndicatorLater();
    QWidget* sectionView(int section, bool header);
    double headerHeightFor(int section);
    double footerHeightFor(int section);
    IndexPath rowAtViewportPoint(const QPoint& p) const;
    double clampOffset(double y) const;

    Style m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<TableViewCell*>> m_pool;
    std::map<IndexPath, TableViewCell*> m_visible;
    std::map<int, QPointer<QWidget>> m_headerViews;
    std::map<int, QPointer<QWidget>> m_footerViews;
    std::vector<Section> m_sections;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight = -1;
    double m_sectionFooterHeight = -1;
    double m_contentHeight = 0;
    double m_offset = 0;
    double m_insetTop = 0;
    bool m_separators = true;
    QColor m_separatorColor{200, 199, 204};
    bool m_allowsSelection = true;
    bool m_syncingScrollBar = false;
    bool m_inLayout = false;
    bool m_needsReload = false;
    double m_headerExtent = 0; // table header and footer heights the geometry was built with
    double m_footerExtent = 0;
    int m_createdCells = 0;
    IndexPath m_selected;
    QColor m_background;
    bool m_editing = false;
    bool m_multiEditing = false;
    std::set<IndexPath> m_ticked;

    // Mouse gesture state.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_horizontalSwipe = false;
    QPoint m_pressPos;
    QPoint m_lastPos;
    IndexPath m_pressRow;

    QPushButton* m_deleteButton = nullptr;
    QWidget* m_indicator = nullptr;
    quint64 m_indicatorGeneration = 0;
    IndexPath m_deleteRow;
};
