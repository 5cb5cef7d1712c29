/*
 * Makes a screen whose table fills it and serves as that table's data source and delegate, keeping
 * the table sized to the screen and, when asked, clearing its selected row before appearing.
 */
#include "platform/uikit/TableViewController.h"

TableViewController::TableViewController(TableView::Style style, QWidget* parent)
    : ViewController(parent), m_tableView(new TableView(this, style)) {
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setGeometry(rect());
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Deselects only when a row is actually selected.
    if (m_clearsSelection && m_tableView->indexPathForSelectedRow().isValid())
        m_tableView->deselectRow(m_tableView->indexPathForSelectedRow());
}

void TableViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_tableView->setGeometry(rect());
}
