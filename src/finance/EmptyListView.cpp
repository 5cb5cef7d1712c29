/*
 * Draws a list's empty-state picture and text over its table. setContent changes both at any time.
 * serveAsEmptyView hands the view to PagedTable with a callback: an Offline state switches to the
 * network message and picture, and every other state restores the text and picture given at
 * registration. resizeEvent places the picture above the text around the middle.
 */
#include "finance/EmptyListView.h"
#include "platform/uikit/Label.h"

#include <QPixmap>

EmptyListView::EmptyListView(QWidget* parent)
    : QWidget(parent), label_bg(new Label(this)), view_bg(new Label(this)) {
    // Mouse events pass through to the table underneath, so the list can still be pulled to
    // refresh while empty.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view_bg->setScaledContents(true);
    label_bg->setWordWrap(true);
    label_bg->setAlignment(Qt::AlignCenter);
    QFont f = label_bg->font();
    f.setPixelSize(16);
    label_bg->setFont(f);
    label_bg->setStyleSheet(QStringLiteral("color: rgb(170,170,170);"));
}

void EmptyListView::setContent(const QString& text, const QString& imageName) {
    label_bg->setText(text);
    m_imageName = imageName;
    // The picture is loaded from the resource path built from the name. A name with no matching
    // resource gives a null pixmap and an empty picture area.
    view_bg->setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(imageName)));
}

void EmptyListView::serveAsEmptyView(PagedTable& list, const QString& text, const QString& imageName,
                                     std::function<bool()> noRows) {
    setContent(text, imageName);
    list.setEmptyView(
        this,
        [this, text, imageName](PagedTable::Empty state) {
            if (state == PagedTable::Empty::Offline)
                setContent(QStringLiteral("请检查网络连接"), QStringLiteral("nonet"));
            else
                setContent(text, imageName);
        },
        std::move(noRows));
}

void EmptyListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // For a 600-high view the picture spans y 110 to 190 and the text block y 200 to 300. Both sit
    // above the centre.
    view_bg->setGeometry(w / 2 - 40, h / 2 - 190, 80, 80);
    label_bg->setGeometry(0, h / 2 - 100, w, 100);
}
