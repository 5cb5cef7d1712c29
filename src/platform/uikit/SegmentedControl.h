#pragma once
// The phone's segmented control: a row of titled segments of which one is selected, drawn in
// the tint colour (outline and selected fill).
//
// setSelectedSegmentIndex changes the selection quietly, as the phone's setter does; a user's
// tap (or a test's selectSegment) changes it and emits valueChanged.
#include <QColor>
#include <QStringList>
#include <QWidget>

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList& titles = {}, QWidget* parent = nullptr);

    int numberOfSegments() const { return int(m_titles.size()); }
    QStringList titles() const { return m_titles; }
    QString titleForSegmentAtIndex(int index) const { return m_titles.value(index); }
    void setTitleForSegmentAtIndex(const QString& title, int index); // ignored out of range
    void insertSegment(const QString& title, int index);              // clamped to 0…count

    int selectedSegmentIndex() const { return m_selected; }
    // kNoSegment or an index; anything else is ignored. Emits nothing.
    void setSelectedSegmentIndex(int index);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);

    // The user taps segment index: selects it and emits valueChanged(index). A tap on the
    // selected segment, out of range or while disabled does nothing.
    void selectSegment(int index);
    // The segment under a point of this widget, or kNoSegment.
    int segmentAt(const QPoint& pos) const;

    QSize sizeHint() const override;

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // What a segment's title is drawn in, and where: its room is the rect's width.
    virtual QFont titleFont() const;
    virtual QRect titleRect(int index) const;

private:
    QRectF segmentRect(int index) const;

    QStringList m_titles;
    int m_selected = kNoSegment;
    QColor m_tint{0, 122, 255};
};
