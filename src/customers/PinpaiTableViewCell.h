#pragma once
// A brand row of the partner and supplier details: the brand's name, then the referrer,
// the seller's agent level, the status and the start date, each under its caption. Labels
// carry the tags of the detail they serve (the partner detail 201-205, the supplier detail
// 1001-1005).
#include "customers/pinpaiModle.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class PinpaiTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit PinpaiTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell1"));

    // Fills the five values.
    void setBrand(const pinpaiModle& brand);

    Label* brandName;
    Label* referrer;
    Label* level;
    Label* status;
    Label* startTime;

protected:
    void layoutDefaultViews() override;

private:
    QList<Label*> m_captions;
    QWidget* m_line;
};
