/*
 * Builds the product lines from m_resultArray as child widgets placed by hand, 90 high each.
 * setListViewWithData stores the lines and the callback. It then lays out every line when there
 * are two or fewer, and otherwise the first two plus a "显示更多" button. zhankai lays out every line
 * and reports Expanded. Each rebuild first deletes every direct child through clear, so the button
 * lists only hold buttons of the current layout. A width change rebuilds the same number of lines.
 */
#include "orders/DingDanView.h"

#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

namespace {


template <class L = Label>
L* dingDanLabel(QWidget* parent, const QRect& frame, int px, const QColor& color, bool bold) {
    auto* l = new L(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    ViewColors::setTextColor(l, color);
    l->setGeometry(frame);
    l->show();
    return l;
}

} // namespace

DingDanView::DingDanView(const ViewController* screen, QWidget* parent) : QWidget(parent), m_hud(screen) {
    ViewColors::setBackgroundColor(this, Qt::white);
}

// Examples: 2 lines give 178, 5 expanded lines give 445, and 5 folded lines give 215. The folded
// value covers two lines ending at 180 plus the more button at y 183, 30 high.
int DingDanView::heightFor(int lines, bool expanded) {
    if (lines <= 2 || expanded)
        return 89 * lines;
    return 215;
}

void DingDanView::clear() {
    // deleteLater instead of delete, so the more button whose click runs zhankai is not destroyed
    // inside its own signal. hide takes each widget off screen at once.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    m_afterSales.clear();
    m_exchange.clear();
    // The more button was among the deleted children. layoutLines creates a new one only while the
    // view is folded.
    m_more = nullptr;
    m_shown = 0;
}

void DingDanView::setListViewWithData(const QList<SporderProduct>& lines, Block block) {
    m_resultArray = lines;
    m_block = std::move(block);
    // Folding starts at three lines: with 3 lines m_expanded is false and two are laid out.
    m_expanded = lines.size() <= 2;
    clear();
    layoutLines(m_expanded ? int(lines.size()) : 2);
}

void DingDanView::zhankai() {
    m_expanded = true;
    clear();
    layoutLines(int(m_resultArray.size()));
    if (m_block)
        m_block(1, Expanded);
}

void DingDanView::btnClick(int tag) {
    if (m_block)
        m_block(tag - 1000, AfterSales);
}

void DingDanView::clickTap(const Label* label) {
    if (!label)
        return;
    Pasteboard::generalPasteboard().setString(label->text());
    m_hud.showSuccess(QStringLiteral("已成功复制快递单号"));
}

QPushButton* DingDanView::afterSalesButton(int line) const {
    return line >= 0 && line < m_afterSales.size() ? m_afterSales.at(line) : nullptr;
}

QPushButton* DingDanView::exchangeButton(int line) const {
    return line >= 0 && line < m_exchange.size() ? m_exchange.at(line) : nullptr;
}

void DingDanView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lines are laid out for the width they were given; a new width lays them out again.
    if (event->oldSize().width() != width() && (m_shown > 0 || m_more)) {
        const int shown = m_shown;
        clear();
        layoutLines(shown);
    }
}

void DingDanView::layoutLines(int count) {
    const int w = width();
    for (int i = 0; i < count && i < m_resultArray.size(); ++i) {
        const SporderProduct& line = m_resultArray.at(i);
        const int b = kLineHeight * (i + 1);

        auto* pic = new Label(this);
        pic->setGeometry(10, b - 80, 65, 65);
        pic->setScaledContents(true);
        pic->show();
        ImageLoader::shared().setImage(pic, line.pic_path);


        // The size stops short of the line's buttons where they show, rather than run under them.
        const int sizeRight = line.canReturn() ? w - kButtonsLeft - 5 : w - 30;
        auto* size = dingDanLabel<Label>(this, {85, b - 48, sizeRight - 85, 20}, 12, QColor(153, 153, 153), false);
        size->setShrinks(true);
        size->setText(QStringLiteral("规格:") + line.true_size);

        auto* price = dingDanLabel<Label>(this, {w - 120, b - 82, 110, 21}, 12, QColor(102, 102, 102), true);
        price->setShrinks(true);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        price->setText(QStringLiteral("￥") + ns::labelText(line.selling_price));

        auto* num = dingDanLabel<Label>(this, {w - 120, b - 65, 110, 21}, 12, QColor(102, 102, 102), true);
        num->setShrinks(true);
        num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        num->setText(QStringLiteral("x") + ns::labelText(line.num));

        // The name's two lines stop short of the price and the quantity beside them.
        const int figuresLeft = w - 120 + std::min(price->shownTextRect().left(), num->shownTextRect().left());
        auto* name = dingDanLabel<Label>(this, {85, b - 83, std::min(w - 160, figuresLeft - 6 - 85), 40}, 13,
                                         QColor(0, 3, 51), false);
        name->setNumberOfLines(2);
        name->setText(ns::labelText(line.product_name));

        auto* profit = dingDanLabel<Label>(this, {85, b - 36, w - 200, 30}, 12, QColor(0, 122, 255), true);
        profit->setShrinks(true);
        profit->setText(QString::asprintf("收益:￥%.2f", ns::doubleValue(line.profit)));

        // Both buttons are created on every line, hidden where canReturn is false. This keeps
        // index i of m_afterSales and m_exchange pointing at line i.
        const auto lineButton = [this, &line, b](const QString& title, int x) {
            auto* button = new Button(title, this);
            button->setShrinks(true);
            button->setGeometry(x, b - 39, 60, 26);
            QFont f = button->font();
            f.setPixelSize(12);
            button->setFont(f);
            button->setStyleSheet(QStringLiteral(
                "QPushButton { color: rgb(255,41,104); border: 0.5px solid rgb(255,41,104);"
                " border-radius: 3px; background: white; padding: 0px; font-size: 12px; }"));
            button->setVisible(line.canReturn());
            return button;
        };
        auto* after = lineButton(QStringLiteral("售后申请"), w - 70);
        after->setProperty("tag", 1000 + i);
        // The index is captured by value. The after-sales button reports through btnClick and the
        // tag; the exchange button passes i straight to the callback.
        connect(after, &QPushButton::clicked, this, [this, i] { btnClick(1000 + i); });
        m_afterSales.append(after);
        // The exchange stands left of the after-sales request on the same lines.
        auto* exchange = lineButton(QStringLiteral("换货"), w - kButtonsLeft);
        connect(exchange, &QPushButton::clicked, this, [this, i] {
            if (m_block)
                m_block(i, Exchange);
        });
        m_exchange.append(exchange);

        auto* separator = new ColorView(::Style::groupedBackground(), this);
        separator->setGeometry(20, b, w - 20, 1);
        separator->show();
    }
    // Clamped to the lines there are, so a count larger than the list reports only what was built.
    m_shown = std::min(count, int(m_resultArray.size()));
    // While folded, the more button goes at y 183, just below the second line's separator at 180.
    if (!m_expanded) {
        m_more = new Button(QStringLiteral("显示更多"), this);
        m_more->setGeometry(20, 183, w - 20, 30);
        QFont f = m_more->font();
        f.setPixelSize(15);
        m_more->setFont(f);
        m_more->setFlat(true);
        m_more->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; background: transparent; }"));
        connect(m_more, &QPushButton::clicked, this, &DingDanView::zhankai);
        m_more->show();
    }
}
