#pragma once
// The bubble of the micro-merchant conversation: the customer bubble's look with a fixed
// sample, leaning to the other side.
#include "account/MsgChatModel.h"
#include "account/MsgKeHuTableViewCell.h"

class MsgWeiShangTableViewCell;

class MsgWeiShangCellDelegate {
public:
    virtual ~MsgWeiShangCellDelegate() = default;
    virtual void MsgWeiShangCell(MsgWeiShangTableViewCell* cell, const QString& tapContent) = 0;
};

class MsgWeiShangTableViewCell : public MsgKeHuTableViewCell {
    Q_OBJECT
public:
    explicit MsgWeiShangTableViewCell(
        const QString& reuseIdentifier = QStringLiteral("msgweishang"));

    msgwsFrame cellFrame;
    MsgWeiShangCellDelegate* delegate = nullptr;

protected:
    bool bubbleOnRight() const override { return false; }
};
