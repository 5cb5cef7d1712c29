/*
 * Lays a list of titles out as equal rows, centred vertically in the widget, and turns presses and
 * drags into position reports. rowHeight and top give the geometry that both paintEvent and
 * positionAt use, so a press maps back to the cell its title was drawn in. During a drag a
 * position is reported only when the one under the pointer changes, tracked in m_last.
 */
#include "platform/uikit/SectionIndexView.h"

#include "platform/uikit/Style.h"

#include <QMouseEvent>
#include <QPainter>

SectionIndexView::SectionIndexView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SectionIndexView::setTitles(const QStringList& titles) {
    m_titles = titles;
    update();
}

double SectionIndexView::rowHeight() const {
    if (m_titles.isEmpty())
        return 0;
    // Rows are at most 14 px: 10 titles in a 100 px view get 10 px rows, in a 300 px view 14 px.
    return std::min(14.0, double(height()) / m_titles.size());
}

// With 10 titles at 14 px in a 300 px view the column starts at (300 - 140) / 2 = 80.
double SectionIndexView::top() const { return (height() - rowHeight() * m_titles.size()) / 2; }

int SectionIndexView::positionAt(int y) const {
    const double h = rowHeight();
    if (h <= 0)
        return -1;
    // Continuing that example, y 100 gives (100 - 80) / 14 = 1.43, so position 1.
    const int i = int((y - top()) / h);
    return i >= 0 && i < m_titles.size() ? i : -1;
}

void SectionIndexView::touch(int position) {
    if (position >= 0 && position < m_titles.size())
        emit touched(position);
}

void SectionIndexView::mousePressEvent(QMouseEvent* event) {
    m_last = positionAt(int(event->position().y()));
    touch(m_last);
}

void SectionIndexView::mouseMoveEvent(QMouseEvent* event) {
    const int i = positionAt(int(event->position().y()));
    // m_last becomes -1 when the pointer leaves the titles, so moving back onto one reports it
    // again; touch ignores -1.
    if (i != m_last) {
        m_last = i;
        touch(i);
    }
}

void SectionIndexView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Style::systemBlue());
    const double h = rowHeight();
    double y = top();
    for (const QString& t : m_titles) {
        const QRectF cell(0, y, width(), h);
        // The search title is drawn as a small circle with a handle instead of text.
        if (t == searchSymbol()) {
            const QPointF c = cell.center() - QPointF(1, 1);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Style::systemBlue(), 1.3));
            p.drawEllipse(c, 3.2, 3.2);
            p.drawLine(c + QPointF(2.3, 2.3), c + QPointF(4.5, 4.5));
        } else {
            p.drawText(cell, Qt::AlignCenter, t);
        }
        y += h;
    }
}
