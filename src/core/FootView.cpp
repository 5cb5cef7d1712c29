#include "core/FootView.h"

#include "platform/uikit/ActivityIndicatorView.h"

#include <QApplication>

FootView::FootView(QWidget* parent) : QWidget(parent) {
    int width = 375;
    if (QWidget* w = QApplication::activeWindow())
        width = w->width();
    resize(width, kHeight);
    // The phone's light text colour: white at 60 %.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 153));
    setPalette(pal);

    activity = new ActivityIndicatorView(this);
    activity->setColor(Qt::black);
    activity->setGeometry(10, 7, 25, 25);

    label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, QColor(102, 102, 102));
    label->setPalette(lp);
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

void FootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label->setGeometry(45, 7, std::max(0, width() - 90), 25);
}
