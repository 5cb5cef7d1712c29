#pragma once
// The rows of the relations lists: a partner (WeiShangTableViewCell), a supplier
// (GongYingTableViewCell) and a customer (KeHuTableViewCell, also the customer picker's row).
#include "core/ContactHolder.h"
#include "core/KehuHolder.h"
#include "core/gonyingModle.h"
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
    QLabel* title;
    QLabel* phoneNum;
    QLabel* gongxianBack; // "贡献" tag
    QLabel* describe;     // " <gongxian>"
    QLabel* huoliBack;    // "活力" tag
    QLabel* numLabel;     // " <num>"
    QLabel* RankNum;      // "NO.<rank>"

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
    QLabel* titleLab;
    QLabel* shangxinLab;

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
    QLabel* title;
    QLabel* describe;
    QLabel* mark; // rounded, corner radius 4
    QLabel* time;

protected:
    void layoutDefaultViews() override;

private:
    double m_describeLeading = 120;
};
