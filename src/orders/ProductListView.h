#pragma once
// The lines of one purchase order inside the placed-order screen: picture, name, size and
// quantity, selling price and profit, 80 points a line. Three or more lines first show two and
// "展开全部"; expanding draws them all and tells the owner through the block, so that it can
// grow the view's height.
#include "orders/SporderProduct.h"

#include <QFont>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <functional>

class ProductListView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void(int)>;
    static constexpr int kLineHeight = 80;

    explicit ProductListView(QWidget* parent = nullptr);

    // Replaces everything drawn before. Fewer than three lines: all of them, nothing kept.
    // Three or more: the first two and the expand button; the lines and the block are kept.
    void setListViewWithData(const QList<SporderProduct>& lines, Block block);
    // The expand button's action: every kept line, then the block with 1.
    void zhankai();

    // The height the owner gives the view: 80 a line, 190 while folded.
    static int heightFor(int lines, bool expanded);
    // "收益:￥%.2f" of a line's profit (not a number counts as 0).
    static QString profitText(const SporderProduct& line);
    // "规格:%@  数量:%@" for a label of `width` in `font` that shrinks: the spec shortened with
    // "…" as far as the label at its smallest size needs, so that the quantity shows whole.
    static QString sizeText(const QString& spec, const QString& num, const QFont& font, int width);

    const QList<SporderProduct>& resultArray() const { return m_resultArray; }
    bool hasBlock() const { return bool(m_block); }
    int linesShown() const { return m_shown; }
    QPushButton* expandButton() const { return m_expand; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clear();
    void drawLines(const QList<SporderProduct>& lines, int count);

    QList<SporderProduct> m_resultArray;
    QList<SporderProduct> m_drawn; // what is on screen, to lay out again at a new width
    Block m_block;
    QPushButton* m_expand = nullptr;
    int m_shown = 0;
};
