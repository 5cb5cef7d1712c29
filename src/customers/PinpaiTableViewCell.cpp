/*
 * Shows one brand as a row: the brand name on top, a thin divider under it, and four caption and
 * value pairs in bands below. The constructor creates the five value labels, four grey captions
 * and the divider. setBrand copies five fields of the model into the value labels.
 * layoutDefaultViews pairs captions with values by list position, so the caption order must match
 * referrer, level, status, startTime.
 */
#include "customers/PinpaiTableViewCell.h"

#include "customers/RelationLabel.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

PinpaiTableViewCell::PinpaiTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), brandName(RelationLabel::make(this, 16, QColor(51, 51, 51), true)),
      referrer(RelationLabel::make(this, 14, QColor(80, 80, 80))), level(RelationLabel::make(this, 14, QColor(80, 80, 80))),
      status(RelationLabel::make(this, 14, QColor(52, 170, 90))), startTime(RelationLabel::make(this, 14, QColor(80, 80, 80))),
      m_line(new ColorView(QColor(230, 230, 230), this)) {
    // A tap on a brand row gives no highlight.
    setSelectionHighlight(false);
    // This order must match the values list in layoutDefaultViews, because caption i is placed
    // beside value i.
    for (const char* caption : {"推荐人", "代理等级", "状态", "开始时间"}) {
        Label* c = RelationLabel::make(this, 14, QColor(150, 150, 150));
        c->setText(QString::fromUtf8(caption));
        m_captions.append(c);
    }
}

void PinpaiTableViewCell::setBrand(const pinpaiModle& brand) {
    brandName->setText(ns::labelText(brand.pinpaiName));
    referrer->setText(ns::labelText(brand.tuijian));
    level->setText(ns::labelText(brand.leve));
    status->setText(ns::labelText(brand.status));
    startTime->setText(ns::labelText(brand.startTime));
}

void PinpaiTableViewCell::layoutDefaultViews() {
    const int w = width();
    // Four caption rows share what is left under the name, whatever the row's height.
    const int top = 44;
    // The bands split the height left under the divider, with a floor of 20. For example, a height
    // of 150 gives (150 - 44 - 10) / 4 = 24, while a height of 100 gives 11, which is raised to
    // 20.
    const int step = std::max(20, (height() - top - 10) / 4);
    brandName->setGeometry(15, 10, w - 30, 24);
    // The divider runs from x = 15 to the right edge, at y = 38, just under the 24-point name that
    // starts at y = 10.
    m_line->setGeometry(15, 38, w - 15, 1);
    const QList<Label*> values{referrer, level, status, startTime};
    for (int i = 0; i < values.size(); ++i) {
        m_captions.at(i)->setGeometry(15, top + i * step, 80, step);
        values.at(i)->setGeometry(100, top + i * step, w - 115, step);
    }
}
