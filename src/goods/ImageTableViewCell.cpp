/*
 * Rebuilds the pictures strip from scratch on each setData: a new scroll area whose inner widget
 * is sized and tiled by FaBuForm::pictureLayout, one tile per picture with its own delete button,
 * and an add button when the layout gives an add tile. Each button becomes a block call through
 * clickAdd or clickdelete. layoutDefaultViews places the caption and the strip and is also called
 * at the end of setData.
 */
#include "goods/ImageTableViewCell.h"

#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

ImageTableViewCell::ImageTableViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    m_caption = new Label(QStringLiteral("商品图片(最多10张)"), this);
    m_caption->setStyleSheet(QStringLiteral("color: rgb(102,102,102); font-size: 13px;"));
}

void ImageTableViewCell::setData(const QList<FaBuForm::Picture>& pictures, Block block,
                                 const QSet<QString>& busy) {
    m_block = std::move(block);
    // Every configuration starts from a fresh strip.
    if (m_scroll)
        m_scroll->deleteLater();
    m_tiles.clear();
    m_deletes.clear();
    m_add = nullptr;
    // The previous scroll area goes through deleteLater rather than delete, so setData can run
    // from inside an old button's clicked handler without that button being destroyed mid-signal.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    const FaBuForm::PictureLayout layout = FaBuForm::pictureLayout(int(pictures.size()));
    auto* strip = new QWidget;
    strip->resize(layout.contentWidth, 70);
    for (int i = 0; i < pictures.size(); ++i) {
        auto* tile = new Label(strip);
        tile->setGeometry(layout.tiles[i]);
        tile->setScaledContents(true);
        tile->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225);"));
        // Stored pictures are fetched by address with the add icon as the default; new ones show
        // their in-memory image directly.
        if (pictures[i].isStored())
            ImageLoader::shared().setImage(tile, pictures[i].address, ::Style::picture("addgood"));
        else
            tile->setPixmap(QPixmap::fromImage(pictures[i].image));
        auto* del = new Button(tile);
        del->setGeometry(40, 0, 30, 40);
        del->setFlat(true);
        del->setIcon(::Style::picture("shanchu"));
        del->setIconSize(QSize(22, 22));
        del->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        // A picture not yet stored is always deletable; a stored one is deletable only while its
        // address is absent from busy.
        del->setEnabled(!pictures[i].isStored() || !busy.contains(pictures[i].address));
        // i is captured by value, so the block gets the picture's position in the list given to
        // this setData.
        connect(del, &QPushButton::clicked, this, [this, i] { clickdelete(i); });
        m_tiles.append(tile);
        m_deletes.append(del);
    }
    if (layout.addTile) {
        m_add = new Button(strip);
        m_add->setGeometry(*layout.addTile);
        m_add->setIcon(::Style::picture("addgood"));
        m_add->setIconSize(QSize(70, 70));
        m_add->setFlat(true);
        m_add->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        connect(m_add, &QPushButton::clicked, this, [this] { clickAdd(); });
    }
    m_scroll->setWidget(strip);
    m_scroll->show();
    // Placed right away, so the new strip gets its geometry without waiting for the next layout.
    layoutDefaultViews();
}

void ImageTableViewCell::clickAdd() {
    if (m_block)
        m_block(0, 1);
}

void ImageTableViewCell::clickdelete(int index) {
    if (m_block)
        m_block(1, index);
}

void ImageTableViewCell::layoutDefaultViews() {
    m_caption->setGeometry(15, 8, width() - 30, 20);
    if (m_scroll)
        m_scroll->setGeometry(0, 35, width(), 70);
}
