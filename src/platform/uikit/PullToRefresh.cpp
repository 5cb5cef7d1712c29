/*
 * The header is driven by the table's scroll signals. follow() repositions it on every scroll and,
 * while the user drags, switches between Idle, Pulling and ReadyToRelease according to the offset.
 * released(), at the end of a drag, either starts a refresh (pinning the header with a top inset
 * and emitting refresh()) or returns to Idle. setState() is the single place that rewrites the
 * texts, the arrow, the spinner and the date, and then lays them out again. The header is a child
 * of the viewport, placed above the content by the negative offset.
 */
#include "platform/uikit/PullToRefresh.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewColors.h"

#include <QEvent>
#include <QJsonValue>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
const QString kDefaultTitle = QStringLiteral("下拉刷新");
const QString kReleaseText = QStringLiteral("松开立即刷新");
const QString kRefreshingText = QStringLiteral("正在刷新...");
constexpr int kIndicatorGap = 10;
} // namespace

PullToRefresh::PullToRefresh(TableView* table, const QString& lastUpdateKey)
    : QWidget(table->viewport()), m_table(table), m_key(lastUpdateKey), m_title(kDefaultTitle) {
    // Presses pass through to the table beneath, so the header never takes a drag away from it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stateLabel = new Label(this);
    m_dateLabel = new Label(this);
    m_arrow = new Label(QStringLiteral("↓"), this);
    m_spinner = new ActivityIndicatorView(this);
    m_spinner->setColor(QColor(120, 120, 120));
    for (Label* l : {m_stateLabel, m_dateLabel}) {
        l->setAlignment(Qt::AlignCenter);
        ViewColors::setTextColor(l, QColor(120, 120, 120));
    }
    QFont f = m_stateLabel->font();
    f.setPixelSize(13);
    f.setBold(true);
    m_stateLabel->setFont(f);
    f.setBold(false);
    f.setPixelSize(11);
    m_dateLabel->setFont(f);
    f.setPixelSize(22);
    m_arrow->setFont(f);
    ViewColors::setTextColor(m_arrow, QColor(120, 120, 120));
    m_arrow->setAlignment(Qt::AlignCenter);

    connect(table, &TableView::didScroll, this, &PullToRefresh::follow);
    connect(table, &TableView::didEndDragging, this, &PullToRefresh::released);
    table->viewport()->installEventFilter(this);
    setState(State::Idle);
    place();
    show();
}

void PullToRefresh::setTitle(const QString& title) {
    // An empty title falls back to the default. setState(m_state) redraws the label with the new
    // text without changing the state.
    m_title = title.isEmpty() ? kDefaultTitle : title;
    setState(m_state);
}

QString PullToRefresh::stateText() const { return m_stateLabel->text(); }
QString PullToRefresh::lastUpdatedText() const { return m_dateLabel->text(); }

QDateTime PullToRefresh::lastUpdated() const {
    if (m_key.isEmpty())
        return {};
    const QJsonValue v = UserDefaults::standardUserDefaults().objectForKey(m_key);
    if (!v.isDouble())
        return {};
    // The value is stored as a double of milliseconds since the epoch, as endRefreshing() writes
    // it. Any other value reads as no record.
    return QDateTime::fromMSecsSinceEpoch(qint64(v.toDouble()));
}

void PullToRefresh::beginRefreshing() {
    if (!m_table || isRefreshing())
        return;
    setState(State::Refreshing);
    // Unlike a release, this emits no refresh(). The inset keeps the header in view, and the
    // offset scrolls it there.
    m_table->setContentInsetTop(kHeight);
    m_table->setContentOffset(-kHeight);
}

void PullToRefresh::endRefreshing() {
    if (!isRefreshing())
        return;
    // The date is saved before setState(Idle), so the date label redrawn there already shows this
    // refresh.
    if (!m_key.isEmpty()) {
        UserDefaults& d = UserDefaults::standardUserDefaults();
        d.setObject(double(Clock::instance().msecsSinceEpoch()), m_key);
        d.synchronize();
    }
    setState(State::Idle);
    if (m_table)
        m_table->setContentInsetTop(0);
}

void PullToRefresh::follow(double offset) {
    place();
    if (isRefreshing() || !m_table)
        return;
    // At or above the top, the header is idle, so a pull scrolled back without release returns to
    // Idle.
    if (offset >= 0) {
        setState(State::Idle);
        return;
    }
    // The state changes only during a drag. For example, offset -45 gives Pulling, and -60 or
    // lower gives ReadyToRelease.
    if (m_table->isDragging())
        setState(offset <= -kHeight ? State::ReadyToRelease : State::Pulling);
}

void PullToRefresh::released() {
    if (!m_table || isRefreshing())
        return;
    // The choice depends on the offset at release, not on the last state: a release at -75 starts
    // the refresh, and one at -50 goes back to Idle.
    if (m_table->contentOffset() <= -kHeight) {
        setState(State::Refreshing);
        m_table->setContentInsetTop(kHeight);
        emit refresh();
    } else {
        setState(State::Idle);
    }
}

void PullToRefresh::setState(State s) {
    m_state = s;
    switch (s) {
    case State::Idle:
    case State::Pulling: m_stateLabel->setText(m_title); break;
    case State::ReadyToRelease: m_stateLabel->setText(kReleaseText); break;
    case State::Refreshing: m_stateLabel->setText(kRefreshingText); break;
    }
    m_arrow->setText(s == State::ReadyToRelease ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_arrow->setVisible(s != State::Refreshing);
    if (s == State::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    const QDateTime last = lastUpdated();
    // Without a key the date line is hidden, though its text is still set.
    m_dateLabel->setVisible(!m_key.isEmpty());
    m_dateLabel->setText(last.isValid()
                             ? QStringLiteral("最后更新：") +
                                   last.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : QStringLiteral("最后更新：无记录"));
    place();
}

void PullToRefresh::place() {
    if (!m_table)
        return;
    const int w = m_table->viewport()->width();
    const int h = int(kHeight);
    // The header sits just above the content's top. At offset 0 its y is -60, out of view; a pull
    // to offset -60 brings it to y 0.
    setGeometry(0, int(std::lround(-kHeight - m_table->contentOffset())), w, h);
    const bool dated = !m_key.isEmpty();
    // Without a date line, the state text moves down towards the middle of the 60-pixel header.
    m_stateLabel->setGeometry(0, dated ? 12 : 20, w, 18);
    m_dateLabel->setGeometry(0, 32, w, 16);
    // The arrow and the spinner stand left of the centred texts, clear of the wider one shown.
    int textWidth = m_stateLabel->fontMetrics().horizontalAdvance(m_stateLabel->text());
    if (dated)
        textWidth = std::max(textWidth, m_dateLabel->fontMetrics().horizontalAdvance(m_dateLabel->text()));
    // Example: with w 375 and a widest text of 120, the indicators end at 187 - 60 - 10 = 117. The
    // arrow then spans 87 to 117 and the spinner 92 to 112.
    const int indicatorRight = w / 2 - (textWidth + 1) / 2 - kIndicatorGap;
    m_arrow->setGeometry(indicatorRight - 30, 15, 30, 30);
    m_spinner->setGeometry(indicatorRight - 25, 20, 20, 20);
    // Keeps the header above the viewport's other children, including ones added after it.
    raise();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is our parent: compare with it rather than asking the table, which may be
    // half destroyed while its viewport still reports events.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        place();
    return QWidget::eventFilter(watched, event);
}
