#pragma once
// A table's section index: a narrow column of short titles over the right edge of a list.
// Touching or dragging over it reports the position touched. The title searchSymbol() is
// drawn as a magnifier (the phone's search entry of an index).
#include <QStringList>
#include <QWidget>

class SectionIndexView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 18;
    static QString searchSymbol() { return QStringLiteral("{search}"); }

    explicit SectionIndexView(QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const { return m_titles; }
    // The position under a y of this widget, -1 when none.
    int positionAt(int y) const;
    // What a touch on that position does.
    void touch(int position);

signals:
    void touched(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double rowHeight() const;
    double top() const;
    QStringList m_titles;
    int m_last = -1;
};
