/*
 * Paints the check box as a rounded track with a round knob. When checked, the track is green and
 * the knob sits at the right. When unchecked, the track is white with a grey outline and the knob
 * sits at the left.
 */
#include "platform/uikit/Switch.h"

#include <QPainter>

Switch::Switch(QWidget* parent) : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased outline stays inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    QColor fill = on ? QColor(76, 217, 100) : QColor(255, 255, 255);
    // When on, the outline uses the fill colour, so a disabled switch turns both translucent.
    if (!isEnabled())
        fill.setAlpha(120);
    p.setPen(QPen(on ? fill : QColor(229, 229, 234), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    // The knob leaves 1.5 px on each side: a 31-px switch has a 30-px track and a 27-px knob.
    const double knob = track.height() - 3;
    const double x = on ? track.right() - knob - 1.5 : track.left() + 1.5;
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}
