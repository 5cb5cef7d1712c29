#include "account/MsgHistoryHeader.h"

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"

#include <QLabel>

MsgHistoryHeader::MsgHistoryHeader(QWidget* parent)
    : QWidget(parent), m_content(new QWidget(this)), m_label(new Label(noMoreText(), m_content)),
      m_activity(new ActivityIndicatorView(m_content)) {
    resize(parent ? parent->width() : 320, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("HelveticaNeue"));
    font.setPixelSize(13);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: rgb(170,170,170); background: transparent;"));
    m_label->hide();
    m_activity->setColor(Qt::white);
    m_content->hide();
}

void MsgHistoryHeader::setContentShown(bool shown) {
    m_content->setVisible(shown);
}

bool MsgHistoryHeader::isContentShown() const {
    return !m_content->isHidden();
}

bool MsgHistoryHeader::isLabelShown() const {
    return isContentShown() && !m_label->isHidden();
}

void MsgHistoryHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    m_content->setGeometry(rect());
    // The label sits a little low in the strip, as in the chat history of the phone.
    m_label->setGeometry(0, 10, w, 30);
    // The spinner too stands a little below the strip's middle, over the label's text.
    m_activity->setGeometry(w / 2 - 10, kHeight / 2 - 5, 20, 20);
}
