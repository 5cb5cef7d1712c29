/*
 * A table cell for one goods row, filled from either a GoodManager or a Goods together with the
 * row's index path and a block. textsFor turns the name, price and stock JSON values into the
 * three strings the labels show, and the private fill takes those texts plus the picture value.
 * The two button slots hand fixed codes to report, which has the stored index path and block to
 * work with.
 */
#pragma once
// A small goods row: picture, name, the price struck through, the stock and two buttons
// reported through the block (1 and 2).
#include "goods/GoodManager.h"
#include "goods/Goods.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QPushButton>
#include <functional>

class StrikeThroughLabel;

class GoodsViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Block = std::function<void(int code, const IndexPath& indexPath)>;
    struct Texts {
        QString title, price, stock;
    };
    static Texts textsFor(const QJsonValue& name, const QJsonValue& price, const QJsonValue& stock);

    explicit GoodsViewCell(const QString& reuseIdentifier = QStringLiteral("GoodsViewCell"));
    void setDataWith(const GoodManager& row, const IndexPath& indexPath, Block block);
    void setDataWith(const Goods& row, const IndexPath& indexPath, Block block);

    void selectNo00() { report(1); }
    void shareNo01() { report(2); }

    Label* titleName() const { return m_title; }
    StrikeThroughLabel* market_price() const { return m_market; }
    Label* sku_num() const { return m_sku; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(const Texts& t, const QJsonValue& picture, const IndexPath& indexPath, Block block);
    void report(int code);

    Label* m_pic;
    Label* m_title;
    StrikeThroughLabel* m_market;
    Label* m_sku;
    QPushButton* m_first;
    QPushButton* m_second;
    IndexPath m_indexPath;
    Block m_block;
};
