/*
 * Shows cart lines as a grid of picture cells, four to a row, each with a delete button and a
 * caption, plus an add cell after the last. Taps reach the owner through BackLock: a delete, once
 * the alert confirms it, with the line's index, and an add with 0. The JSON overload draws cells
 * without buttons or callback. Cells are found again by object name, so resizeEvent and the
 * accessors work on whatever children are current; removeAllSubviews detaches all of them.
 */
#include "orders/ProductView.h"

#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"
#include "platform/uikit/WholeTail.h"

#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Object names let pictures() and addButton() pick the cells out of the other children; the
// picture style sheet selects on the same name.
const char* kPictureName = "productCell";
const char* kAddName = "addGoods";
} // namespace

QString ProductView::captionText(const ShopCarProduct& line, const QFont& font, int width) {
    // A long spec text gives way to the quantity, which must stay readable.
    return WholeTail::text({}, line.size, QStringLiteral("数量x%1").arg(line.num), font, width);
}

// Five equal gaps around four cells: if kCell were 70 at width 375, each gap would be (375 − 280)
// / 5 = 19.
double ProductView::gap(double width) { return (width - 4 * kCell) / 5.0; }

QRectF ProductView::cellFrame(int index, double width) {
    const int c = index % 4;
    const int r = index / 4;
    const double g = gap(width);
    // Column from index % 4, row from index / 4: index 5 is column 1 of row 1, at x = kCell +
    // 2·gap and y = kRowPitch + 3.
    return {c * kCell + (c + 1) * g, double(kRowPitch * r + 3), double(kCell), double(kCell)};
}

// lines / 4 also counts the add cell's row: 4 lines put the add cell on a second row, so 4 / 4 = 1
// pitch above the 82 base, while 3 lines give none.
int ProductView::stripHeight(int lines) { return (lines / 4) * kRowPitch + 82; }

ProductView::ProductView(QWidget* parent) : QWidget(parent) {
    ViewColors::setBackgroundColor(this, Qt::white);
    setAutoFillBackground(true);
}

void ProductView::removeAllSubviews() {
    // Later, not now: the button whose tap led here may still be on the stack.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Unparented at once, so pictures() and addButton() stop finding them before they are
        // deleted.
        child->setParent(nullptr);
        child->deleteLater();
    }
}

void ProductView::setImageViewWithData(const QList<ShopCarProduct>& lines, BackLock result) {
    m_lines = lines;
    m_backLock = std::move(result);
    // A view not yet laid out has width 0; 375 is used until resizeEvent places the cells at the
    // real width.
    const double w = width() > 0 ? width() : 375;
    for (int i = 0; i < lines.size(); ++i) {
        const ShopCarProduct& line = lines.at(i);
        auto* picture = new Label(this);
        picture->setObjectName(QLatin1String(kPictureName));
        picture->setGeometry(cellFrame(i, w).toRect());
        picture->setScaledContents(true);
        picture->setStyleSheet(QStringLiteral("Label#productCell { border: 0.5px solid lightgray; background: white; }"));
        ImageLoader::shared().setImage(picture, line.product_pic);

        // Parented to the picture so that it moves with its cell and deleteButton() finds it as
        // the picture's direct QPushButton.
        auto* remove = new Button(picture);
        remove->setGeometry(25, -10, 60, 60);
        remove->setFlat(true);
        remove->setIcon(QIcon(QStringLiteral(":/images/shanchu.png")));
        remove->setIconSize(QSize(22, 22));
        remove->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setProperty("tag", i + kTagBase);
        // The tag is captured by value as i + kTagBase; the confirmation subtracts kTagBase again
        // to get the line's index.
        connect(remove, &QPushButton::clicked, this, [this, tag = i + kTagBase] { clickButton(tag); });

        auto* caption = new Label(picture);
        caption->setGeometry(0, 59, kCell, 15);
        caption->setStyleSheet(QStringLiteral("Label { color: white; background: rgba(0,0,0,77); border: none; }"));
        QFont f = caption->font();
        f.setPixelSize(13);
        caption->setFont(f);
        caption->setText(captionText(line, f, kCell));
        picture->show();
    }
    auto* add = new Button(this);
    add->setObjectName(QLatin1String(kAddName));
    // The add cell takes the next slot, index lines.size(); with no lines it is the first cell.
    add->setGeometry(cellFrame(int(lines.size()), w).toRect());
    add->setFlat(true);
    add->setIcon(QIcon(QStringLiteral(":/images/Addthegoods.png")));
    add->setIconSize(QSize(kCell, kCell));
    add->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, &ProductView::clickImage);
    add->show();
}

void ProductView::setImageViewWithData(const QJsonArray& items) {
    m_lines.clear();
    m_backLock = {};
    const double w = width() > 0 ? width() : 375;
    for (int i = 0; i < items.size(); ++i) {
        // An entry that is not an object becomes an empty object, giving a cell with empty texts.
        const QJsonObject item = items.at(i).toObject();
        auto* picture = new Label(this);
        picture->setObjectName(QLatin1String(kPictureName));
        picture->setGeometry(cellFrame(i, w).toRect());
        picture->setScaledContents(true);
        picture->setStyleSheet(QStringLiteral("Label#productCell { border: 0.5px solid lightgray; background: white; }"));
        ImageLoader::shared().setImage(picture, ns::labelText(item.value(QStringLiteral("pic_path"))));
        auto* caption = new Label(QStringLiteral("%1  数量x%2").arg(ns::isolated(ns::labelText(item.value(QStringLiteral("true_size")))),
                                                                     ns::labelText(item.value(QStringLiteral("num")))),
                                   picture);
        caption->setGeometry(0, 59, kCell, 15);
        caption->setStyleSheet(QStringLiteral("Label { color: white; background: rgba(0,0,0,77); border: none; }"));
        QFont f = caption->font();
        f.setPixelSize(13);
        caption->setFont(f);
        picture->show();
    }
}

void ProductView::clickButton(int tag) {
    // Stored on the view, so the confirmation uses the tag of the latest tap.
    m_tag = tag;
    // Guards the callback: if the view is destroyed while the alert is open, the answer is
    // ignored.
    QPointer<ProductView> self(this);
    Alert::showAlert(QString(), QStringLiteral("确定删除商品?"), QStringLiteral("取消"), {QStringLiteral("确认")},
                     [self](Alert*, int index) {
                         // Only button 1, "确认", deletes; "取消", or a view with no callback, does
                         // nothing.
                         if (!self || index != 1 || !self->m_backLock)
                             return;
                         self->m_backLock(self->m_tag - kTagBase, kDeleteKind);
                     });
}

void ProductView::clickImage() {
    // The 0 carries no line; kAddKind is what tells the owner which action this is.
    if (m_backLock)
        m_backLock(0, kAddKind);
}

QList<Label*> ProductView::pictures() const {
    return findChildren<Label*>(QLatin1String(kPictureName), Qt::FindDirectChildrenOnly);
}

QPushButton* ProductView::addButton() const {
    return findChild<QPushButton*>(QLatin1String(kAddName), Qt::FindDirectChildrenOnly);
}

QPushButton* ProductView::deleteButton(int index) const {
    const QList<Label*> cells = pictures();
    if (index < 0 || index >= cells.size())
        return nullptr;
    // The delete button is the picture's direct QPushButton; cells from JSON items have none, so
    // for them this gives null.
    return cells.at(index)->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

Label* ProductView::caption(int index) const {
    const QList<Label*> cells = pictures();
    if (index < 0 || index >= cells.size())
        return nullptr;
    // The caption is the picture's direct Label child.
    return cells.at(index)->findChild<Label*>(QString(), Qt::FindDirectChildrenOnly);
}

void ProductView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cells follow the width: four to a row with equal gaps.
    const QList<Label*> cells = pictures();
    // Cells are placed in the order findChildren returns them, with the add cell after the last.
    for (int i = 0; i < cells.size(); ++i)
        cells.at(i)->setGeometry(cellFrame(i, width()).toRect());
    if (QPushButton* add = addButton())
        add->setGeometry(cellFrame(int(cells.size()), width()).toRect());
}
