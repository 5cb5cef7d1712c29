#pragma once
// The texts a widget draws of itself (its children left out), as its paint event draws them:
// each run of text with where it lies and the clip it is drawn in. For checks of what a field
// shows when its text is drawn by its own code rather than held in a label.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace DrawnText {

struct Run {
    QString text;
    QRectF rect; // in the widget's coordinates, the run's advance wide
    QRectF clip; // what the painter let show, in the widget's coordinates; the widget's own rect when unclipped
};

QList<Run> of(QWidget* widget);

// What is wrong with the titles `widget` draws in as many slots of `slot` pixels side by side
// from its left (a segmented control's, a tab bar's): each slot's text must lie within the slot
// and be its title whole, or the title's start up to a glyph's edge followed by "…". Empty when
// nothing is.
QString titlesInSlotsProblem(QWidget* widget, const QStringList& titles, qreal slot);

} // namespace DrawnText
