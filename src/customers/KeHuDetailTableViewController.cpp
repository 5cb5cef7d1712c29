/*
 * Shows one KehuHolder read-only in two grouped sections of one row each. Section 0 has a fixed
 * picture, the name, the mobile number and a call button. Section 1 has a name and mobile line
 * above the address, both built by CustomerRules. setKehu must be called before the table draws,
 * and call opens a telprompt URL for the mobile number.
 */
#include "customers/KeHuDetailTableViewController.h"

#include "customers/CustomerRules.h"
#include "customers/KeHuInfoCell.h"
#include "customers/RemarkNameLabel.h"
#include "customers/RelationArt.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RoundedImageView.h"

#include <QUrl>

KeHuDetailTableViewController::KeHuDetailTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    setTitle(QStringLiteral("客户详情"));
}

void KeHuDetailTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // Both ids make a KeHuInfoCell, whose constructor builds its child widgets from the id it is
    // given.
    for (const QString& id : {QStringLiteral("info123"), QStringLiteral("info567")})
        tableView()->registerCell(id, [](const QString& reuse) { return new KeHuInfoCell(reuse); });
    tableView()->setAllowsSelection(false);
}

void KeHuDetailTableViewController::call() {
    // An undefined or null mobile value opens nothing.
    if (m_kehu.mobile.isUndefined() || m_kehu.mobile.isNull())
        return;
    Application::sharedApplication().openURL(QUrl(QStringLiteral("telprompt:") + ns::labelText(m_kehu.mobile)));
}

TableViewCell* KeHuDetailTableViewController::cellForRow(TableView* table, const IndexPath& ip) {
    const auto s = [](const QJsonValue& v) { return ns::labelText(v); };
    // Section 0 uses the info123 layout, and every other section uses info567.
    auto* cell = qobject_cast<KeHuInfoCell*>(table->dequeueReusableCell(ip.section == 0 ? QStringLiteral("info123")
                                                                                         : QStringLiteral("info567")));
    if (!cell)
        return nullptr;
    if (ip.section == 0) {
        cell->head->setPixmap(RelationArt::image(QStringLiteral("user")));
        // Only the name is filled, so the label has just the name to show.
        Contacts shown;
        shown.name = s(m_kehu.name);
        cell->memberName->setMember(shown);
        cell->value->setText(s(m_kehu.mobile));
        // This screen edits nothing, so the remark button is hidden.
        cell->remarkButton->hide();
        // A reused cell would otherwise call call() once more for every time it was filled.
        cell->callButton->disconnect(this);
        connect(cell->callButton, &QPushButton::clicked, this, &KeHuDetailTableViewController::call);
    } else {
        cell->name->setText(CustomerRules::cardLine(s(m_kehu.name), s(m_kehu.mobile)));
        cell->value->setText(CustomerRules::addressLine(s(m_kehu.sheng), s(m_kehu.shi), s(m_kehu.qu), s(m_kehu.xiqngxi)));
    }
    return cell;
}
