/*
 * Shows sales statistics in a table that the period segment and the kind picker both refresh
 * through HandleData. m_type holds the period code sent with the query and m_selectType the kind
 * code; the custom segue passes the kind and agrme id on. Each request takes a number from m_rows,
 * and the reply is read against that number.
 */
#include "finance/CollectionController.h"

#include "core/NetApi.h"
#include "finance/CollectionQuery.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"

#include <QLabel>
#include <QPointer>

namespace {
constexpr int kBarHeight = 36;

// The title button and its arrow, 65 × 44, centred in the bar.
class TitleView : public QWidget {
public:
    QSize sizeHint() const override { return QSize(65, 44); }
};

// Any code other than "1", the empty string included, shows the agent title.
QString kindTitle(const QString& type) {
    return type == u"1" ? QStringLiteral("自己") : QStringLiteral("代理");
}
} // namespace

CollectionController::CollectionController(QWidget* parent) : ViewController(parent) {}

CollectionController::~CollectionController() {
    delete m_titleView; // the navigation bar holds it, but does not own it
}

void CollectionController::viewDidLoad() {
    setTitle(QStringLiteral("销售统计"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Created without a parent, which is why the destructor deletes it.
    auto* titleView = new TitleView;
    titleView->resize(65, 44);
    m_titleView = titleView;
    auto* titleButton = new Button(kindTitle(QStringLiteral("1")), titleView);
    titleButton->setShrinks(true);
    m_titleButton = titleButton;
    // The button takes the left 50 px and the arrow the next 14, ending at 64 of the view's 65 px.
    m_titleButton->setGeometry(0, 0, 50, 44);
    m_titleButton->setFlat(true);
    m_titleButton->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: black; font-size: 17px; }"));
    connect(m_titleButton, &QPushButton::clicked, this, &CollectionController::clickTitle);
    auto* arrow = new Label(titleView);
    arrow->setGeometry(50, 15, 14, 14);
    arrow->setScaledContents(true);
    arrow->setPixmap(QPixmap(QStringLiteral(":/images/xiajiantou.png")));
    setTitleView(titleView);

    auto* customItem = new BarButtonItem(QStringLiteral("自定义"));
    connect(customItem, &BarButtonItem::triggered, this, &CollectionController::custom);
    setRightBarButtonItem(customItem);

    // Both codes start at "1", matching the title "自己" and the segment index 1 set below.
    m_selectType = QStringLiteral("1");
    m_type = QStringLiteral("1");

    m_table = new TableView(this);
    // attach gets the column titles and a refresh callback that runs HandleData again.
    m_rows.attach(m_table,
                  {QStringLiteral("品牌"), QStringLiteral("收益(元)"), QStringLiteral("订单数"), QStringLiteral("件数")},
                  [this] { HandleData(); });

    m_segmentBar = new QWidget(this);
    m_segmentBar->setAutoFillBackground(true);
    m_segmentBar->setPalette(pal);
    m_segment = new SegmentedControl(
        {QStringLiteral("昨日收益"), QStringLiteral("今日收益"), QStringLiteral("本月收益")}, m_segmentBar);
    m_segment->setTintColor(QColor(0, 122, 255));
    m_segment->setSelectedSegmentIndex(1);
    connect(m_segment, &SegmentedControl::valueChanged, this, &CollectionController::xuanze);
    // layout() does nothing while m_table is null, as in a resize before this point, so it runs
    // once here after every widget exists.
    layout();

    m_hud.showWorking(QStringLiteral("加载数据"));
    HandleData();
}

void CollectionController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layout();
}

void CollectionController::layout() {
    if (!m_table)
        return;
    const int w = width();
    m_segmentBar->setGeometry(0, 0, w, kBarHeight);
    m_segment->setGeometry(10, 3, w - 20, 30);
    // The table fills what the 36 px bar leaves, clamped so its height is never negative.
    m_table->setGeometry(0, kBarHeight, w, std::max(0, height() - kBarHeight));
}

void CollectionController::xuanze(int index) {
    // Segment index 0 (yesterday) sends "0", 1 (today) "1", 2 (this month) "2".
    m_type = index == 1 ? QStringLiteral("1") : index == 2 ? QStringLiteral("2") : QStringLiteral("0");
    m_hud.showWorking(QStringLiteral("加载数据"));
    HandleData();
}

void CollectionController::HandleData() { refreshWithData(); }

void CollectionController::refreshWithData() {
    // The number taken here travels with the reply into read, so read can match the reply to its
    // request.
    const quint64 sent = m_rows.nextRequest();
    QPointer<CollectionController> self(this);
    NetApi::defaultNetApi().postCollection(CollectionQuery::forPeriod(m_type, m_selectType, m_agrmeId),
                                           [self, sent](bool ok, const QJsonObject& reply) {
                                               if (self)
                                                   self->m_rows.read(self->m_hud, sent, ok, reply);
                                           });
}

void CollectionController::custom() { performSegue(QStringLiteral("custom")); }

// Only the "custom" segue receives the kind and agrme id; any other segue gets nothing.
void CollectionController::prepareForSegue(const StoryboardSegue& segue, const QVariant&) {
    if (segue.identifier() == u"custom") {
        segue.setDestinationValue("selectType", m_selectType);
        segue.setDestinationValue("agrme_id", m_agrmeId);
    }
}

void CollectionController::clickTitle() {
    Storyboard* second = Storyboard::storyboardWithName(QStringLiteral("Second"));
    // The picker is created with the current kind, so it opens with that kind marked; if the
    // result is not a BaoBiaoTypeVC, nothing is presented.
    auto* picker = qobject_cast<BaoBiaoTypeVC*>(second->instantiateViewControllerWithIdentifier(
        QStringLiteral("BaoBiaoType"), {{QStringLiteral("selectType"), m_selectType}}));
    if (!picker)
        return;
    // This screen is both delegate and owner, so the picker stops calling back once the screen is
    // destroyed.
    picker->setDelegate(this, this);
    presentViewController(new NavigationController(picker), true);
}

// The picker calls this only for a changed kind; the title is updated first, then the table is
// fetched again with the new kind and the current period.
void CollectionController::changeTypeWithType(const QString& type) {
    m_titleButton->setText(kindTitle(type));
    m_selectType = type;
    HandleData();
}
