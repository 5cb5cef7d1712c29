#pragma once
// The spec grid of the spec sheet: up to three levels of value buttons, one per style
// dimension under its name. Choosing a value shows at the next level only the values that
// exist with the values chosen above; every new level chooses its first value at once, so
// setButtonWithData ends with one report of a complete row (or of none, for goods without
// spec rows) and the grid's height.
//
// Buttons are kept per level and position, so a level may hold any number of values.
#include "core/AddStock.h"
#include "platform/uikit/Label.h"

#include <QList>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

class Label;

class SkuView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void(const std::optional<AddStock>& row, int height)>;
    static constexpr int kLevels = 3;

    explicit SkuView(QWidget* parent = nullptr);

    void setButtonWithData(const QList<AddStock>& rows, Block block);
    // The user taps value index of level (0, 1 or 2).
    void clickButton(int level, int index);

    // The filters: one row per value, the first row that carries it, in row order; exact
    // text comparison.
    static QList<AddStock> filtersortStyle1Arr(const QList<AddStock>& rows);
    static QList<AddStock> filtersortStyle2Arr(const QList<AddStock>& rows, const AddStock& level1);
    static QList<AddStock> filtersortStyle3Arr(const QList<AddStock>& rows, const AddStock& level1,
                                               const AddStock& level2);
    // Frames of one level's buttons for titles of these measured widths in a grid that wide:
    // 50 wide for short titles, title + 10, or the grid width - 20 for a title that cannot
    // fit; rows of 30 from y 27, wrapping 10 lower when a button would come closer than 10
    // to the right edge.
    static QList<QRect> buttonFrames(const QList<int>& titleWidths, int gridWidth);

    std::optional<AddStock> addStock() const { return m_addStock; }
    QList<AddStock> levelRows(int level) const { return m_levelRows[level]; }
    QList<QPushButton*> levelButtons(int level) const { return m_buttons[level]; }
    int selectedIndex(int level) const { return m_selected[level]; }
    QWidget* levelView(int level) const { return m_views[level]; }
    Label* soldOutLabel() const { return m_soldOut; }
    int reportedHeight() const { return m_height; }

    QSize sizeHint() const override { return {width(), m_height}; }

private:
    void clear();
    void buildLevel(int level, int top);
    void choose(int level, int index);
    void report(const std::optional<AddStock>& row, int height);

    QList<AddStock> m_source;
    QList<AddStock> m_levelRows[kLevels];
    QList<QPushButton*> m_buttons[kLevels];
    QWidget* m_views[kLevels] = {nullptr, nullptr, nullptr};
    int m_selected[kLevels] = {-1, -1, -1};
    Label* m_soldOut = nullptr;
    std::optional<AddStock> m_addStock;
    Block m_block;
    int m_height = 0;
};
