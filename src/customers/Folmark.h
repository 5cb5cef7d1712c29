#pragma once
// A table whose rows open, in place, into runs of sub-rows beneath them (the customer list's
// groups and their members), with a "分组管理" footer under every section. The table is its
// own data source and delegate and asks its FolmarkDelegate in model paths (FolmarkState).
#include "customers/FolmarkState.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>

class QPropertyAnimation;

class Folmark;

class FolmarkDelegate {
public:
    virtual ~FolmarkDelegate() = default;
    virtual void footviewClick() = 0;
    virtual int numberOfSubRows(Folmark* table, const FolmarkIndexPath& indexPath) = 0;
    virtual TableViewCell* cellForSubRow(Folmark* table, const FolmarkIndexPath& indexPath) = 0;
    virtual double heightForSubRow(Folmark*, const FolmarkIndexPath&) { return -1; }
    virtual void didSelectSubRow(Folmark*, const FolmarkIndexPath&) {}
    // Whether the row starts open when the state is rebuilt.
    virtual bool shouldExpandSubRows(Folmark*, const FolmarkIndexPath&) { return false; }

    virtual int numberOfSections(Folmark*) { return 1; }
    // Expandable rows only.
    virtual int numberOfRows(Folmark* table, int section) = 0;
    virtual TableViewCell* cellForRow(Folmark* table, const FolmarkIndexPath& indexPath) = 0;
    virtual double heightForRow(Folmark*, const FolmarkIndexPath&) { return -1; }
    virtual void didSelectRow(Folmark*, const FolmarkIndexPath&) {}
    // The display path of the row whose expand button was tapped.
    virtual void accessoryButtonTapped(Folmark*, const IndexPath&) {}
};

// The turn indicator under an open row: a filled triangle in the table's separator colour.
class FolmarkCellIndicator : public QWidget {
    Q_OBJECT
public:
    explicit FolmarkCellIndicator(QWidget* parent = nullptr);
    static QColor indicatorColor();
    static void setIndicatorColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The expand button of an expandable row: a chevron that turns by half a turn when open.
class FolmarkExpandButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
public:
    explicit FolmarkExpandButton(QWidget* parent = nullptr);
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_rotation = 0;
};

class FolmarkCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kNumberTag = 20;
    explicit FolmarkCell(const QString& reuseIdentifier = QStringLiteral("FolmarkCell"));

    bool isExpandable() const { return m_expandable; }
    void setExpandable(bool expandable);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    Label* numLab = nullptr;
    FolmarkExpandButton* expandButton() const;

    void addIndicatorView();
    void removeIndicatorView();
    bool containsIndicatorView() const;
    // Turns the expand button to the open or closed position over 0.2 s.
    void accessoryViewAnimation();
    // The button's position without animation (cells handed out again); a turn still running
    // ends here, or it would carry the row the cell showed before onto the next one.
    void showTurned(bool turned);
    void prepareForReuse() override;

protected:
    void layoutDefaultViews() override;

private:
    bool m_expandable = false;
    bool m_expanded = false;
    QPointer<FolmarkCellIndicator> m_indicator;
    QPointer<QPropertyAnimation> m_turn;
};

class Folmark : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kDefaultRowHeight = 55;
    static constexpr double kFooterHeight = 44;

    explicit Folmark(QWidget* parent = nullptr);
    // The table's own questions stay reachable beside the data-source answers below.
    using TableView::cellForRow;
    using TableView::numberOfRows;
    using TableView::numberOfSections;

    void setFolmarkDelegate(FolmarkDelegate* delegate);
    FolmarkDelegate* folmarkDelegate() const { return m_folmarkDelegate; }
    bool shouldExpandOnlyOneCell = false;
    // The table's separator colour, which the expand indicators take too.
    void setSeparatorColor(const QColor& color);

    // Forgets the state and reloads: the delegate is asked again.
    void refreshData();
    void collapseCurrentlyExpandedIndexPaths();
    int numberOfExpandedSubrowsInSection(int section);
    int numberOfSubRowsAtIndexPath(const FolmarkIndexPath& indexPath);
    FolmarkIndexPath correspondingIndexPathForRowAtIndexPath(const IndexPath& display);
    void setExpanded(bool expanded, const FolmarkIndexPath& indexPath);
    // The state, rebuilt from the delegate when empty.
    const FolmarkState& expandableCells();
    // A tap on the "分组管理" footer.
    void footViewClickd();
    QWidget* contfootView() const { return m_footView; }

    // TableViewDataSource / TableViewDelegate of the table itself.
    int numberOfSections(TableView*) override;
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    double heightForFooter(TableView*, int) override { return kFooterHeight; }
    QWidget* viewForFooter(TableView*, int section) override;
    void didSelectRow(TableView*, const IndexPath& indexPath) override;
    void accessoryButtonTapped(TableView*, const IndexPath& indexPath) override;

private:
    void expandButtonTouched(FolmarkExpandButton* button);
    void rebuildIfNeeded();

    FolmarkDelegate* m_folmarkDelegate = nullptr;
    FolmarkState m_state;
    QPointer<QWidget> m_footView;
};
