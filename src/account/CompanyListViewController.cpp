/*
 * Shows the channels in a pull-to-refresh table and keeps the chosen channel's name and id for
 * registration. Each appearance and each pull clears the list and queries "channels", and a
 * generation counter lets only the latest reply fill the table. Tapping a row records the channel
 * and puts its name in the title. Submitting hands that name and a lazily built parameter map to
 * the registration helper, which also handles the navigation bar.
 */
#include "account/CompanyListViewController.h"

#include "account/CompanyRegistration.h"
#include "core/NetApi.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PullToRefresh.h"

#include <QResizeEvent>
#include <QVBoxLayout>

CompanyCell::CompanyCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    m_comImage = new Label(this);
    m_comImage->setScaledContents(true);
    m_comImage->setStyleSheet("background: rgb(236,240,244); border-radius: 6px;");
    m_comLabel = new Label("点击选择", this);
    m_comLabel->setAlignment(Qt::AlignCenter);
    m_comLabel->setStyleSheet("color: white; background: rgba(0,0,0,90); border-radius: 4px; "
                              "font-size: 12px; padding: 2px 6px;");
}

// The label is sized to its text first, so its right and bottom edges sit 20 px and 14 px inside
// the cell: a 355×100 cell with a 70×20 label puts it at (265, 66).
void CompanyCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    m_comImage->setGeometry(10, 6, width() - 20, height() - 12);
    m_comLabel->adjustSize();
    m_comLabel->move(width() - 20 - m_comLabel->width(), height() - 14 - m_comLabel->height());
}

CompanyListViewController::CompanyListViewController(QWidget* parent)
    : CompanyScreen(parent), m_tableView(new TableView(this)) {}

void CompanyListViewController::viewDidLoad() {
    m_sourceArray.reserve(10);
    setTitle("选择品牌");
    m_comPantName.clear();
    m_comPanyId.clear();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_tableView->registerClass<CompanyCell>("company");
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setGeometry(rect());
    m_refresh = new PullToRefresh(m_tableView);
    m_refresh->setTitle("下拉刷新");
    connect(m_refresh, &PullToRefresh::refresh, this, [this] { HandleData(); });
    m_refresh->beginRefreshing();
    m_refresh->endRefreshing();
    // The helper saves the navigation bar's style sheet here and restores it when the screen
    // disappears.
    m_registration->viewDidLoad();
}

void CompanyListViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_tableView->setGeometry(rect());
}

void CompanyListViewController::viewWillAppear(bool animated) { m_registration->viewWillAppear(animated); }

void CompanyListViewController::viewDidAppear(bool animated) {
    Q_UNUSED(animated)
    HandleData();
}

void CompanyListViewController::viewWillDisappear(bool animated) {
    m_registration->viewWillDisappear(animated);
}

// Both the pull and every appearance come here. If the query fails the list stays empty, because a
// failed reply leaves m_sourceArray untouched.
void CompanyListViewController::HandleData() {
    m_sourceArray.clear();
    refreshData();
}

void CompanyListViewController::refreshData() {
    // Only the newest query fills the list.
    const quint64 generation = ++m_generation;
    QPointer<CompanyListViewController> self(this);
    NetApi::defaultNetApi().getChannelsListparams(
        {{"c", "channels"}}, [self, generation](bool ok, const QJsonObject& reply) {
            // A reply to an older query, or one that arrives after the screen is destroyed, is
            // dropped: after two quick pulls (generations 1 and 2), only reply 2 fills the list.
            if (!self || generation != self->m_generation)
                return;
            if (ok)
                self->m_sourceArray = Company::setDataParams(reply);
            if (self->m_refresh)
                self->m_refresh->endRefreshing();
            self->m_tableView->reloadData();
        });
}

int CompanyListViewController::numberOfRows(TableView*, int) { return int(m_sourceArray.size()); }

TableViewCell* CompanyListViewController::cellForRow(TableView* tableView, const IndexPath& indexPath) {
    auto* cell = static_cast<CompanyCell*>(tableView->dequeueReusableCell("company"));
    ImageLoader::shared().setImage(cell->comImage(), m_sourceArray.at(indexPath.row).pic_url);
    return cell;
}

void CompanyListViewController::didSelectRow(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRow(indexPath);
    if (indexPath.row < 0 || indexPath.row >= m_sourceArray.size())
        return;
    const Company& company = m_sourceArray.at(indexPath.row);
    m_hud.showSuccess(company.channels_name);
    setTitle(company.channels_name);
    // tijiao and registrationParams read these two fields; while the name is empty, submitting
    // stops at the choose-a-channel alert.
    m_comPantName = company.channels_name;
    m_comPanyId = company.channels_id;
}

// A WeChat sign-up sends the WeChat identity from wxDict, and any other sign-up sends the helper's
// mobile number and password; both carry the chosen channel id, which is empty if none was chosen.
QVariantMap CompanyListViewController::registrationParams() const {
    const QVariantMap& wx = m_registration->wxDict;
    if (m_registration->isWxresgister)
        return {{"wxopenid", wx.value("openid")},
                {"wxname", wx.value("nickname")},
                {"wxheadimage", wx.value("headimgurl")},
                {"channels_id", m_comPanyId}};
    return {{"mobile", m_registration->userID},
            {"password", m_registration->passWord},
            {"channels_id", m_comPanyId}};
}

// The parameters are built only when the user confirms, so they use the channel chosen at that
// moment; if the screen is gone by then, an empty map is sent.
void CompanyListViewController::tijiao() {
    QPointer<CompanyListViewController> self(this);
    m_registration->tijiao(m_comPantName, [self] { return self ? self->registrationParams() : QVariantMap(); });
}
