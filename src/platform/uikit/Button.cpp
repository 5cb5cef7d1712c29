#include "platform/uikit/Button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

Button::Button(QWidget* parent) : QPushButton(parent) {
    // A long title gives way to its neighbours rather than pushing them out of sight.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    // The size of a title whose screen sets none; a screen's font, or its sheet's font-size,
    // replaces it.
    QFont f;
    f.setPixelSize(kDefaultPixelSize);
    setFont(f);
}

Button::Button(const QString& title, QWidget* parent) : Button(parent) { setText(title); }

QRect Button::titleArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (!icon().isNull())
        area.setLeft(area.left() + iconSize().width() + 4);
    return area;
}

QString Button::shownTitle() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, titleArea().width()));
}

QSize Button::minimumSizeHint() const {
    const QSize whole = QPushButton::minimumSizeHint();
    if (text().isEmpty())
        return whole;
    return {whole.width() - fontMetrics().horizontalAdvance(text()), whole.height()};
}

void Button::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownTitle();
    painter.drawControl(QStyle::CE_PushButton, option);
}
