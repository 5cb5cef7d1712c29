#pragma once
// The rows of the member detail and of the customer card, one class for their prototypes:
// "info123" (head, name, mobile, call and remark buttons), "info234" (title and value),
// "info345" (title and the invitation button), "info456" (title and the open/freeze switch),
// "info567" (name and mobile over the address) and "info678" (title and order count).
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>
#include <QPushButton>

class RemarkNameLabel;
class RoundedImageView;
class Switch;

class KeHuInfoCell : public TableViewCell {
    Q_OBJECT
public:
    explicit KeHuInfoCell(const QString& prototype);

    RoundedImageView* head = nullptr; // 3211
    Label* name = nullptr;           // 3212, 3221, 3231, 3241, 3251, 3261
    RemarkNameLabel* memberName = nullptr; // 3212, the same label as name
    Label* value = nullptr;          // 3213, 3222, 3252, 3262
    QPushButton* callButton = nullptr;   // 3214
    QPushButton* remarkButton = nullptr; // 3215
    QPushButton* inviteButton = nullptr; // 3232
    Switch* statusSwitch = nullptr;      // 3242

protected:
    void layoutDefaultViews() override;
};
