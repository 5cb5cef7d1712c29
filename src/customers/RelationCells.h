#pragma once
// The rows of the relations lists: a partner (WeiShangTableViewCell), a supplier
// (GongYingTableViewCell) and a customer (KeHuTableViewCell, also the customer picker's row).
#include "core/ContactHolder.h"
#include "core/KehuHolder.h"
#include "core/gonyingModle.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class RoundedImageView;

class WeiShangTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 70;
    static QString reuseId() { return QStringLiteral("weishang"); }

    explicit WeiShangTableViewCell(const QString& reuseIdentifier = reuseId());

    // The record's rank shown as "NO.<rank>" (hidden for 0).
    void setDataWith(const ContactHolder& partner);

    // "<name>   <mobile>", the name in black, the rest in light grey (rich text).
    static QString titleText(const ContactHolder& partner);

    RoundedImageView* headImage;
    Label* title;
    Label* phoneNum;
    Label* gongxianBack; // "贡献" tag
    Label* describe;     // " <gongxian>"
    Label* huoliBack;    // "活力" tag
    Label* numLabel;     // " <num>"
    Label* RankNum;      // "NO.<rank>"

protected:
    void layoutDefaultViews() override;
};

class GongYingTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56;
    static QString reuseId() { return QStringLiteral("gongying"); }

    explicit GongYingTableViewCell(const QString& reuseIdentifier = reuseId());
    void setDataWith(const gonyingModle& supplier);

    RoundedImageView* LogoView;
    Label* titleLab;
    Label* shangxinLab;

protected:
    void layoutDefaultViews() override;
};

class KeHuTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56;
    static QString reuseId() { return QStringLiteral("kehu"); }

    explicit KeHuTableViewCell(const QString& reuseIdentifier = reuseId());
    // title = name, describe = "来往订单x<trade_num>"; the other views are the screen's.
    void setDataWith(const KehuHolder& customer);

    // The describe label's leading edge (the nib's constraint).
    double describeLeading() const { return m_describeLeading; }
    void setDescribeLeading(double x);

    RoundedImageView* headImg;
    Label* title;
    Label* describe;
    Label* mark; // rounded, corner radius 4
    Label* time;

protected:
    void layoutDefaultViews() override;

private:
    double m_describeLeading = 120;
};
