/*
 * A white panel with a picture and a line of text that stands in for a PagedTable's rows when it
 * has none. It covers its parent from a remembered top down and follows the parent's resizes
 * through an event filter.
 */
#include "goods/GoodsEmptyView.h"
#include "platform/uikit/Label.h"

#include <QEvent>

GoodsEmptyView::GoodsEmptyView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: white;"));
    m_picture = new Label(this);
    m_picture->setScaledContents(true);
    m_label = new Label(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: lightgray; font-size: 15px; padding: 0 20px;"));
    // Only the parent given here is watched.
    if (parent)
        parent->installEventFilter(this);
}

void GoodsEmptyView::placeFrom(int top) {
    m_top = top;
    if (QWidget* parent = parentWidget())
        setGeometry(0, top, parent->width(), qMax(0, parent->height() - top));
}

bool GoodsEmptyView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeFrom(m_top);
    return QWidget::eventFilter(watched, event);
}

void GoodsEmptyView::showState(const QString& picture, const QString& text) {
    m_pictureName = picture;
    m_picture->setPixmap(QPixmap(QStringLiteral(":/images/%1").arg(picture)));
    m_label->setText(text);
}

void GoodsEmptyView::serveAsEmptyView(PagedTable& list, const QString& picture, const QString& text,
                                      std::function<bool()> noRows) {
    list.setEmptyView(
        this,
        [this, picture, text](PagedTable::Empty state) {
            // Offline always shows the network picture and message, whatever picture and text were
            // passed in.
            if (state == PagedTable::Empty::Offline)
                showState(QStringLiteral("nonet.png"), QStringLiteral("请检查网络连接"));
            else
                showState(picture, text);
            placeFrom(0);
        },
        std::move(noRows), true);
}

void GoodsEmptyView::resizeEvent(QResizeEvent*) {
    const int w = width();
    const int h = height();
    // Kept on screen when the panel is short (the list's header takes the top).
    const int top = qMax(10, h / 2 - 190);
    m_picture->setGeometry(w / 2 - 40, top, 80, 80);
    // The text sits 90 below the picture's top or at mid-height minus 100, whichever is lower. At
    // a height of 600 both give 200; at a height of 300 the picture's top is 10 and the text goes
    // to 100.
    m_label->setGeometry(0, qMax(top + 90, h / 2 - 100), w, 100);
}
