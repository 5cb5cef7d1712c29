#include "account/MsgkhTableView.h"

MsgkhTableView::MsgkhTableView(QWidget* parent) : TableView(parent) {
    connect(this, &TableView::contentSizeChanged, this, &MsgkhTableView::contentHeightChanged);
}

void MsgkhTableView::contentHeightChanged(double height) {
    const double before = m_height;
    m_height = height;
    // An empty table has no place to keep; shrinking content keeps the offset.
    if (before > 0 && height > before)
        setContentOffset(contentOffset() + (height - before));
}
