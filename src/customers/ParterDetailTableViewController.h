#pragma once
// One partner ("parterdetail"): a card of what the opening screen handed over (picture, name,
// mobile, contribution, count figure) and the brands through which the partner works with the
// seller ("mypartnerdetail").
#include "customers/RelationDetailScreen.h"
#include "platform/uikit/Label.h"

#include <QLabel>

class RoundedImageView;

class ParterDetailTableViewController : public RelationDetailScreen {
    Q_OBJECT
    Q_PROPERTY(QString idd READ idd WRITE setIdd)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString head READ head WRITE setHead)
    Q_PROPERTY(QString tle READ tle WRITE setTle)
    Q_PROPERTY(QString gongxian READ gongxian WRITE setGongxian)
    Q_PROPERTY(QString num READ num WRITE setNum)
public:
    explicit ParterDetailTableViewController(QWidget* parent = nullptr);

    QString idd() const { return m_idd; }
    void setIdd(const QString& v) { m_idd = v; }
    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString head() const { return m_head; }
    void setHead(const QString& v) { m_head = v; }
    QString tle() const { return m_tle; }
    void setTle(const QString& v) { m_tle = v; }
    QString gongxian() const { return m_gongxian; }
    void setGongxian(const QString& v) { m_gongxian = v; }
    QString num() const { return m_num; }
    void setNum(const QString& v) { m_num = v; }

    void viewDidLoad() override;
    QString titleForHeader(TableView*, int section) override;

protected:
    TableViewCell* headerCell(TableView* tableView) override;
    double headerHeight() const override { return 170; }
    double brandHeight() const override { return 138; }
    // The seller is the referrer of every brand a partner works through.
    QString referrerText(const pinpaiModle&) const override { return QStringLiteral("我"); }

private:
    QString m_idd, m_name, m_head, m_tle, m_gongxian, m_num;
};

// The partner card (row 0).
class PartnerCardCell : public TableViewCell {
    Q_OBJECT
public:
    PartnerCardCell();
    RoundedImageView* picture; // 101
    Label* nameLabel;         // 102
    Label* mobileLabel;       // 103
    Label* gongxianLabel;     // 104: "<gongxian>元"
    Label* numLabel;          // 106

protected:
    void layoutDefaultViews() override;

private:
    QList<Label*> m_captions;
    QList<QWidget*> m_lines; // 105, 1005
};
