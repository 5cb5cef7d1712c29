#pragma once
// The table of a conversation screen. Older rows are put above the ones on screen; when the
// content grows, the offset grows by the same amount, so the rows the seller is looking at
// stay where they were instead of being pushed down.
#include "platform/uikit/TableView.h"

class MsgkhTableView : public TableView {
    Q_OBJECT
public:
    explicit MsgkhTableView(QWidget* parent = nullptr);

private:
    void contentHeightChanged(double height);

    double m_height = 0; // the content height before the change
};

class MsgwsTableView : public MsgkhTableView {
    Q_OBJECT
public:
    using MsgkhTableView::MsgkhTableView;
};
