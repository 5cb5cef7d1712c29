#pragma once
// A row of the sales statistics (brand, income, orders, pieces, as received) and the
// four-column header over them.
#include "finance/CollectionItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>
#include <array>

class CollectionViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = QStringLiteral("collect"));
    void setDataWith(const CollectionItem& item);

    Label* brand_name;
    Label* selling_prices;
    Label* order_num;
    Label* num;

    // The four columns' x and width for a table of that width (header and rows alike).
    static std::array<QRectF, 4> columns(double width);

protected:
    void layoutDefaultViews() override;
};

class CollectionHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    CollectionHeaderView(const QStringList& titles, QWidget* parent = nullptr);
    QStringList titles() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Label*> m_labels;
};
