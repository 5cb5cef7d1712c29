/*
 * Shows the sales statistics for a period the user picks. One screen holds two overlapping
 * full-size views: a panel with start and end date pickers, and the statistics table. findData
 * hides the panel, shows the table and sends a "collection" request for the pickers' dates. custom
 * shows the panel again with the pickers untouched. Exactly one of the two bar buttons sits in the
 * bar at a time: "查询" with the panel, "自定义" with the table. Replies go through CollectionTable's
 * numbering, so only the latest request's rows are kept.
 */
#include "finance/CustomFindController.h"

#include "core/NetApi.h"
#include "finance/CollectionQuery.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/PullToRefresh.h"

#include <QLabel>
#include <QPointer>

namespace {
constexpr int kCaptionHeight = 40;

// Captions use a 15-pixel font, a 15-pixel indent, and the grouped background colour so they read
// as section headers.
Label* caption(const QString& text, QWidget* parent) {
    auto* l = new Label(text, parent);
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    l->setIndent(15);
    l->setStyleSheet(QStringLiteral("color: rgb(85,85,85); background: rgb(239,239,244);"));
    return l;
}
} // namespace

// The items get this screen as parent so they survive being swapped out of the bar and go away
// with the screen.
CustomFindController::CustomFindController(QWidget* parent) : ViewController(parent) {
    // Owned here: only one of the two is in the bar at a time.
    m_bar1 = new BarButtonItem(QStringLiteral("查询"), this);
    m_bar2 = new BarButtonItem(QStringLiteral("自定义"), this);
    connect(m_bar1, &BarButtonItem::triggered, this, &CustomFindController::findData);
    connect(m_bar2, &BarButtonItem::triggered, this, &CustomFindController::custom);
}

QString CustomFindController::titleFor(const QString& selectType) {
    // A kind whose integer value is 1 gets the "自己" title. Every other value gets the "代理" title.
    return ns::intValue(selectType) == 1 ? QStringLiteral("自定义-自己") : QStringLiteral("自定义—代理");
}

void CustomFindController::viewDidLoad() {
    setTitle(titleFor(m_selectType));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_table = new TableView(this);
    // The pull handler calls findData again, so a refresh repeats the query with the dates still
    // set in the pickers.
    m_rows.attach(m_table,
                  {QStringLiteral("品牌种类"), QStringLiteral("收益(元)"), QStringLiteral("订单数"), QStringLiteral("数量")},
                  [this] { findData(); });
    // The table stays hidden until the first query, so the screen opens on the pickers.
    m_table->hide();

    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_panel->setPalette(pal);
    m_startCaption = caption(QStringLiteral("开始时间"), m_panel);
    m_stopCaption = caption(QStringLiteral("结束时间"), m_panel);
    // No day after the moment the screen loaded can be picked.
    const QDate today = Clock::instance().now().toLocalTime().date();
    m_startPicker = new DatePicker(m_panel);
    m_stopPicker = new DatePicker(m_panel);
    // Both pickers start on today and stop at today. A query sent without touching them covers
    // today alone.
    for (DatePicker* p : {m_startPicker, m_stopPicker}) {
        p->setMaximumDate(today);
        p->setDate(today);
    }
    setRightBarButtonItem(m_bar1);
    layout();
}

void CustomFindController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layout();
}

void CustomFindController::layout() {
    // resizeEvent can arrive before viewDidLoad has built the views. Until then there is nothing
    // to place.
    if (!m_table)
        return;
    const int w = width();
    // The table and the panel share the whole screen. Which one shows is decided only by show and
    // hide in findData and custom.
    m_table->setGeometry(0, 0, w, height());
    m_panel->setGeometry(0, 0, w, height());
    m_startCaption->setGeometry(0, 0, w, kCaptionHeight);
    // The pickers take PickerView's height. With captions of 40, the stop caption starts at 40
    // plus that height.
    m_startPicker->setGeometry(0, kCaptionHeight, w, PickerView::kHeight);
    const int second = kCaptionHeight + PickerView::kHeight;
    m_stopCaption->setGeometry(0, second, w, kCaptionHeight);
    m_stopPicker->setGeometry(0, second + kCaptionHeight, w, PickerView::kHeight);
}

void CustomFindController::custom() {
    m_panel->show();
    m_table->hide();
    setRightBarButtonItem(m_bar1);
}

void CustomFindController::findData() {
    // The working HUD blocks touches. CollectionTable::read dismisses it on success and leaves the
    // error for the HUD on failure.
    m_hud.showWorking(QStringLiteral("查询中"), Hud::Touches::Block);
    m_panel->hide();
    m_table->show();
    setRightBarButtonItem(m_bar2);
    // The number is taken before posting so the reply can be matched against any query sent after
    // it, such as a second tap or a pull.
    const quint64 sent = m_rows.nextRequest();
    QPointer<CustomFindController> self(this);
    NetApi::defaultNetApi().postCollection(
        CollectionQuery::forDays(m_startPicker->date(), m_stopPicker->date(), m_selectType, m_agrmeId),
        [self, sent](bool ok, const QJsonObject& reply) {
            // A reply that arrives after the screen is gone is dropped through the QPointer.
            if (self)
                self->m_rows.read(self->m_hud, sent, ok, reply);
        });
}
