/*
 * Draws one statistics row and the header above the rows. Both lay out their labels through the
 * same columns function, so every title sits over its figures. column gives each label a centred,
 * shrinking 14-pixel font in one colour. The header draws a one-pixel rule along its bottom.
 */
#include "finance/CollectionViewCell.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QPainter>

namespace {

// setShrinks lets long figures fit the fixed column widths instead of being cut.
Label* column(QWidget* parent, int px, const QColor& color) {
    auto* l = new Label(parent);
    l->setShrinks(true);
    l->setFont(::Style::pixelFont(px));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

} // namespace

// For example, a width of 375 gives first = 165. That yields columns at x 5 (width 165), x 170
// (width 80), x 250 (width 65, ending at 315) and x 315 (width 60, ending at 375). The first
// column takes whatever the three fixed ones leave.
std::array<QRectF, 4> CollectionViewCell::columns(double width) {
    const double first = width - 210;
    // The third stops where the fourth starts (65 wide, not 70 over the fourth's first 5), so two
    // long figures that fill their columns are not drawn over each other.
    return {QRectF(5, 0, first, 0), QRectF(5 + first, 0, 80, 0), QRectF(5 + first + 80, 0, 65, 0),
            QRectF(width - 60, 0, 60, 0)};
}

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    // The cell shows no highlight when tapped, which fits the delegate's deselect-at-once.
    setSelectionHighlight(false);
    const QColor text(51, 51, 51);
    brand_name = column(this, 14, text);
    // Only the income figure is drawn in the accent colour. The other three share the dark text
    // colour.
    selling_prices = column(this, 14, QColor(255, 41, 104));
    order_num = column(this, 14, text);
    num = column(this, 14, text);
}

void CollectionViewCell::setDataWith(const CollectionItem& item) {
    brand_name->setText(ns::text(item.brand_name));
    selling_prices->setText(ns::text(item.selling_prices));
    order_num->setText(ns::text(item.order_num));
    num->setText(ns::text(item.num));
}

void CollectionViewCell::layoutDefaultViews() {
    const auto cols = columns(width());
    Label* labels[] = {brand_name, selling_prices, order_num, num};
    for (int i = 0; i < 4; ++i)
        labels[i]->setGeometry(QRectF(cols[i].x(), 5, cols[i].width(), 30).toRect());
}

CollectionHeaderView::CollectionHeaderView(const QStringList& titles, QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    for (const QString& t : titles) {
        // Header titles use the blue text colour, unlike the rows.
        auto* l = column(this, 14, QColor(0, 122, 255));
        l->setText(t);
        m_labels.append(l);
    }
    // The width of 375 lasts only until the table resizes the header. resizeEvent then lays the
    // labels out for the real width.
    resize(375, kHeight);
}

QStringList CollectionHeaderView::titles() const {
    QStringList out;
    for (Label* l : m_labels)
        out << l->text();
    return out;
}

void CollectionHeaderView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto cols = CollectionViewCell::columns(width());
    // Only the first four titles get a place. Any further label keeps its default geometry, and
    // fewer titles simply leave columns empty.
    for (int i = 0; i < m_labels.size() && i < 4; ++i)
        m_labels[i]->setGeometry(QRectF(cols[i].x(), 5, cols[i].width(), 30).toRect());
}

// The rule is drawn at y 39, the last pixel row of the 40-high header.
void CollectionHeaderView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    // The grouped table's background colour.
    p.fillRect(QRect(0, 39, width(), 1), QColor(239, 239, 244));
}
