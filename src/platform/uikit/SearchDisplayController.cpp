/*
 * Runs a search over a contents controller: the bar's begin-editing and typing signals switch the
 * display on, its cancel button switches it off, and setActive does the work in both directions.
 * Turning on shows the bar's cancel button, scrolls an enclosing table back to its top, places the
 * results table below the bar and raises it over the contents. Turning off clears the text, drops
 * keyboard focus, hides the table and emits didEndSearch before reloading. An event filter on the
 * contents view re-places the results table on resizes while a search is active.
 */
#include "platform/uikit/SearchDisplayController.h"

#include "platform/uikit/SearchBar.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QEvent>

#include <algorithm>

SearchDisplayController::SearchDisplayController(SearchBar* searchBar, ViewController* contents)
    : QObject(contents), m_bar(searchBar), m_contents(contents) {
    // The results table is a child of the contents view and stays hidden until a search begins;
    // raise() is what later puts it above the contents' other children.
    m_results = new TableView(contents);
    m_results->hide();
    contents->installEventFilter(this);
    connect(searchBar, &SearchBar::textDidBeginEditing, this, [this] { setActive(true); });
    connect(searchBar, &SearchBar::textDidChange, this, [this] {
        if (!m_active)
            setActive(true);
    });
    connect(searchBar, &SearchBar::cancelButtonClicked, this, [this] { setActive(false); });
}

// m_contents is a QPointer, so the filter is removed only while the contents view still exists.
SearchDisplayController::~SearchDisplayController() {
    if (m_contents)
        m_contents->removeEventFilter(this);
}

ViewController* SearchDisplayController::searchContentsController() const {
    // Gives nullptr once the contents view is gone, or when it is not a ViewController.
    return qobject_cast<ViewController*>(m_contents.data());
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource* dataSource) {
    m_results->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate* delegate) {
    m_results->setDelegate(delegate);
}

void SearchDisplayController::setActive(bool active) {
    // A call that repeats the current state, or one made after the bar has been destroyed, does
    // nothing.
    if (active == m_active || !m_bar)
        return;
    m_active = active;
    if (active) {
        m_bar->setShowsCancelButton(true);
        revealBar();
        // Runs after revealBar because scrolling the list moves the bar, and the results' top is
        // read from where the bar now is.
        layoutResults();
        m_results->reloadData();
        m_results->show();
        m_results->raise();
        emit didBeginSearch();
        return;
    }
    m_bar->setShowsCancelButton(false);
    m_bar->setText(QString());
    m_bar->resignFirstResponder();
    m_results->hide();
    // Emitted before reloadData, so an owner that empties its results in the slot has the hidden
    // table reload with no rows.
    emit didEndSearch();
    m_results->reloadData();
}

void SearchDisplayController::revealBar() {
    // A bar heading a list that was scrolled would be cut off, and what is typed into it with
    // it: the list goes back to its top, as the phone brings the bar into view.
    for (QWidget* w = m_bar->parentWidget(); w && w != m_contents; w = w->parentWidget()) {
        // Only the nearest TableView ancestor below the contents view is scrolled; the walk stops
        // at the contents view itself.
        if (auto* table = qobject_cast<TableView*>(w)) {
            if (table->contentOffset() > 0)
                table->setContentOffset(0);
            return;
        }
    }
}

void SearchDisplayController::layoutResults() {
    if (!m_contents || !m_bar)
        return;
    // Below the bar as it stands in the contents view (it scrolls with the list it heads).
    int top = m_contents->mapFromGlobal(m_bar->mapToGlobal(QPoint(0, m_bar->height()))).y();
    // Keeps the results' height between 0 and the view's height when the bar sits above or below
    // the view.
    top = std::clamp(top, 0, m_contents->height());
    m_results->setGeometry(0, top, m_contents->width(), m_contents->height() - top);
}

bool SearchDisplayController::eventFilter(QObject* watched, QEvent* event) {
    // The base class's result is returned, so the resize still reaches the contents view.
    if (watched == m_contents && event->type() == QEvent::Resize && m_active)
        layoutResults();
    return QObject::eventFilter(watched, event);
}
