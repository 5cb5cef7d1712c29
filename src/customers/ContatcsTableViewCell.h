#pragma once
// A member row of the customer list and of the member import: head picture, name with the
// remark, mobile number, orders with the seller and the level badge.
#include "customers/Contacts.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class RemarkNameLabel;
class RoundedImageView;

class ContatcsTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 51;
    static QString reuseId() { return QStringLiteral("contatcsCell"); }

    explicit ContatcsTableViewCell(const QString& reuseIdentifier = reuseId());
    void setDatasource(const Contacts& member, const QString& contype);

    RoundedImageView* headImage;
    RemarkNameLabel* name;
    Label* phone;
    Label* comeOrder;
    Label* level;
    QWidget* spetrView;

protected:
    void layoutDefaultViews() override;
};
