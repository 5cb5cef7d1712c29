/*
 * Draws an order's product rows as absolutely placed child widgets, 80 px apart: picture, two-line
 * name, size, price, profit and a separator. setListViewWithData clears the view and draws either
 * every line or the first two with an expand button. zhankai redraws every kept line and calls the
 * block. resizeEvent repeats whichever of these made the current state, at the new width. m_drawn,
 * m_shown and m_expand record that state, and clear() resets all three.
 */
#include "orders/ProductListView.h"

#include "account/PavolinStyle.h"
#include "orders/SkuView.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"
#include "platform/uikit/WholeTail.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>
#include <cmath>

namespace {


// Creates, styles, places and shows in one step; show() is needed because a child added to a
// widget that is already visible stays hidden until shown.
template <class L = Label>
L* productLabel(QWidget* parent, const QRect& frame, const QFont& font, const QColor& color) {
    auto* l = new L(parent);
    l->setFont(font);
    ViewColors::setTextColor(l, color);
    l->setGeometry(frame);
    l->show();
    return l;
}

QFont systemFont(int px) {
    QFont f;
    f.setPixelSize(px);
    return f;
}

} // namespace

ProductListView::ProductListView(QWidget* parent) : QWidget(parent) {
    ViewColors::setBackgroundColor(this, Qt::white);
}

// 2 lines give 160 and 5 expanded give 400; 5 folded give 190, two rows plus the 30-high expand
// button at 160.
int ProductListView::heightFor(int lines, bool expanded) {
    if (lines <= 2 || expanded)
        return kLineHeight * lines;
    return 190;
}

QString ProductListView::profitText(const SporderProduct& line) {
    // The profit text is read as a number and printed with two decimals: "3.5" gives 收益:￥3.50.
    return QString::asprintf("收益:￥%.2f", ns::doubleValue(line.profit));
}

QString ProductListView::sizeText(const QString& spec, const QString& num, const QFont& font, int width) {
    // The label shrinks no further than this; whatever does not fit then is the spec's to give up.
    QFont smallest = font;
    // Only a font larger than Label's minimum is replaced for measuring; a smaller one is measured
    // as it is.
    if (QFontInfo(font).pixelSize() > Label::kMinimumPointSize)
        smallest.setPixelSize(Label::kMinimumPointSize);
    return WholeTail::text(QStringLiteral("规格:"), spec, QStringLiteral("  数量:") + num, smallest, width);
}

void ProductListView::clear() {
    // deleteLater rather than delete: clear() also runs from the expand button's own click, so
    // that button has to outlive this call; hide() takes everything off screen at once.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    m_expand = nullptr;
    m_shown = 0;
    m_drawn.clear();
}

void ProductListView::setListViewWithData(const QList<SporderProduct>& lines, Block block) {
    clear();
    // Nothing is kept: there is no expand button to need the lines, and a resize redraws them from
    // m_drawn.
    if (lines.size() < 3) {
        m_resultArray.clear();
        m_block = {};
        drawLines(lines, int(lines.size()));
        return;
    }
    m_resultArray = lines;
    m_block = std::move(block);
    drawLines(lines, 2);
    const int w = width();
    m_expand = new Button(QStringLiteral("展开全部"), this);
    // Right under the second row at y 160, inset 20 from the left like the separators.
    m_expand->setGeometry(20, 2 * kLineHeight, w - 20, 30);
    m_expand->setFont(systemFont(15));
    m_expand->setFlat(true);
    m_expand->setCursor(Qt::PointingHandCursor);
    m_expand->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; background: transparent;"
                                           " font-size: 15px; }"));
    connect(m_expand, &QPushButton::clicked, this, &ProductListView::zhankai);
    m_expand->show();
}

// clear() removes the expand button and nulls m_expand, so later resizes take the unfolded path.
void ProductListView::zhankai() {
    clear();
    drawLines(m_resultArray, int(m_resultArray.size()));
    if (m_block)
        m_block(1);
}

void ProductListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows are laid out for the width they were given; a new width lays them out again.
    if (event->oldSize().width() == width() || (m_shown == 0 && !m_expand))
        return;
    const bool folded = m_expand != nullptr;
    // Copied because clear() empties m_drawn before the redraw.
    const QList<SporderProduct> drawn = m_drawn;
    // A folded list goes through setListViewWithData again, so the expand button is made anew at
    // the new width; the kept block is passed back in.
    if (folded)
        setListViewWithData(m_resultArray, m_block);
    else {
        clear();
        drawLines(drawn, int(drawn.size()));
    }
}

void ProductListView::drawLines(const QList<SporderProduct>& lines, int count) {
    const int w = width();
    // Price and profit share the width right of the picture: at width 375, half is 142, so the
    // price spans 80 to 222 and the profit 222 to 364.
    const int half = (w - 90) / 2;
    for (int i = 0; i < count && i < lines.size(); ++i) {
        const SporderProduct& line = lines.at(i);
        const int top = kLineHeight * i;

        auto* pic = new Label(this);
        pic->setGeometry(10, top + 10, 60, 60);
        pic->setScaledContents(true);
        pic->setStyleSheet(QStringLiteral("Label { border: 0.5px solid rgb(220,220,220); }"));
        pic->show();
        ImageLoader::shared().setImage(pic, line.pic_path);

        // Two lines from the top: at least 30 high, as high as two lines of its font need.
        const QFont nameFont = PavolinStyle::font(QStringLiteral("STHeitiSC-Light"), 13);
        // With a 17 px line spacing the name gets 34 px; a font with smaller spacing still gets
        // 30.
        const int nameHeight = std::max(30, int(std::ceil(2 * QFontMetricsF(nameFont).lineSpacing())));
        auto* name = productLabel<Label>(this, {80, top + 6, w - 87, nameHeight}, nameFont, QColor(51, 51, 51));
        name->setNumberOfLines(2);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        name->setText(ns::labelText(line.product_name));

        // The size under the name's lines and the price under the size, each as tall as its
        // font's line: a font with tall lines pushes them down, within the row.
        const QFont sizeFont = systemFont(12);
        // geometry().bottom() is inclusive, hence +1: a 30-high name at top+6 ends at top+35, so
        // the size starts at top+36, below top+32.
        const int sizeTop = std::max(top + 32, name->geometry().bottom() + 1);
        const int sizeHeight = int(std::ceil(QFontMetricsF(sizeFont).lineSpacing()));
        auto* size = productLabel<Label>(this, {80, sizeTop, w - 90, sizeHeight}, sizeFont, QColor(153, 153, 153));
        size->setShrinks(true);
        // Computed for the label's contents width, so that sizeText shortens the spec and not the
        // quantity.
        size->setText(sizeText(line.true_size, ns::labelText(line.num), size->font(), size->contentsRect().width()));

        const int priceTop = std::max(top + 45, sizeTop + sizeHeight);
        // Capped at 30 and at what is left above the row's last 2 px: with sizeTop at top+36 and a
        // 15 px spacing the price starts at top+51, and its height is min(30, 78 − 51) = 27.
        const QRect priceFrame(80, priceTop, half, std::min(30, top + kLineHeight - 2 - priceTop));
        auto* price = productLabel<Label>(this, priceFrame, systemFont(14), QColor(255, 41, 104));
        price->setShrinks(true);
        price->setText(QStringLiteral("售价:￥") + ns::labelText(line.selling_price));

        auto* profit = productLabel<Label>(this, priceFrame.translated(half, 0), systemFont(14), QColor(0, 122, 255));
        profit->setShrinks(true);
        profit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        profit->setText(profitText(line));

        auto* separator = new ColorView(::Style::groupedBackground(), this);
        // On the row's bottom edge, which is the next row's top.
        separator->setGeometry(20, top + kLineHeight, w - 20, 1);
        separator->show();
        // Recorded line by line, so a resize redraws exactly the lines on screen.
        m_drawn.append(line);
    }
    m_shown = int(m_drawn.size());
}
