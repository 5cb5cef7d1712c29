/*
 * Builds a load-more footer as wide as the active window (375 when there is none) and kHeight
 * tall, with a spinner at the left and a centred label; lodingType switches it between the loading
 * and finished states.
 */
#include "core/FootView.h"

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QApplication>
#include <QPainter>

FootView::FootView(QWidget* parent) : QWidget(parent) {
    int width = 375;
    if (QWidget* w = QApplication::activeWindow())
        width = w->width();
    resize(width, kHeight);

    activity = new ActivityIndicatorView(this);
    activity->setColor(Qt::black);
    activity->setGeometry(10, 7, 25, 25);

    label = new Label(this);
    label->setAlignment(Qt::AlignCenter);
    ViewColors::setTextColor(label, QColor(102, 102, 102));
    QFont f = label->font();
    f.setPixelSize(14);
    label->setFont(f);
    label->setGeometry(45, 7, width - 90, 25);
    lodingType(0);
}

void FootView::lodingType(int type) {
    m_loading = type == 0;
    if (m_loading) {
        activity->startAnimating();
        label->setText(QStringLiteral("正在加载更多"));
    } else {
        activity->stopAnimating();
        activity->hide();
        label->setText(QString());
    }
}

void FootView::paintEvent(QPaintEvent*) {
    // The phone's light text colour: white at 60 %.
    QPainter(this).fillRect(rect(), QColor(255, 255, 255, 153));
}

void FootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the label 45 pixels in from each side, with the width held at zero for a footer
    // narrower than 90.
    label->setGeometry(45, 7, std::max(0, width() - 90), 25);
}
