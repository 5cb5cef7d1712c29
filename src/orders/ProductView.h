#pragma once
// The cart lines at the top of an order form: pictures four to a row, each with its spec text,
// quantity and a delete button, then an add button. It changes nothing itself: a confirmed
// deletion of line i and a request to add goods go to its screen through one callback, and the
// screen changes the cart and rebuilds the strip (removing the strip's children first).
#include "core/ShopCarProduct.h"
#include "platform/uikit/Label.h"

#include <QJsonArray>
#include <QList>
#include <QRectF>
#include <QWidget>
#include <functional>

class QFont;
class Label;
class QPushButton;

class ProductView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 74;
    static constexpr int kRowPitch = 77;
    static constexpr int kDeleteKind = 0;
    static constexpr int kAddKind = 1;
    static constexpr int kTagBase = 10;

    // (index, kind): kind 0 deletes the line at index, kind 1 asks for goods (index 0).
    using BackLock = std::function<void(int index, int kind)>;

    // Four cells and five equal gaps across the width.
    static double gap(double width);
    // The cell of line i (the add button takes cell n).
    static QRectF cellFrame(int index, double width);
    // The strip's height for n lines: the rows including the add button's cell, and a margin.
    static int stripHeight(int lines);
    // "<size>数量x<num>"; a size too long for the cell is shortened, the quantity never.
    static QString captionText(const ShopCarProduct& line, const QFont& font, int width);

    explicit ProductView(QWidget* parent = nullptr);

    // Adds the cells for lines and keeps the callback; earlier children stay (the screen
    // removes them first).
    void setImageViewWithData(const QList<ShopCarProduct>& lines, BackLock result);
    // The read-only grid of items with "pic_path", "true_size" and "num": captions
    // "<true_size>  数量x<num>", no delete and no add button.
    void setImageViewWithData(const QJsonArray& items);
    // Removes every child the strip shows.
    void removeAllSubviews();

    // The user's actions.
    void clickButton(int tag); // a delete button: asks "确定删除商品?"
    void clickImage();         // the add button

    // The lines the strip shows, as handed to it.
    const QList<ShopCarProduct>& lines() const { return m_lines; }
    int ShanchuBtnTag() const { return m_tag; }
    QList<Label*> pictures() const;
    QPushButton* addButton() const;
    QPushButton* deleteButton(int index) const;
    Label* caption(int index) const;

    QSize sizeHint() const override { return {375, stripHeight(int(m_lines.size()))}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ShopCarProduct> m_lines;
    BackLock m_backLock;
    int m_tag = 0;
};
