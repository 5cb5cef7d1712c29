#pragma once
// Colours that hold under the application's style sheet: a style sheet overrides widget
// palettes, so text and background colours of single widgets are set through their own sheet.
#include <QColor>
#include <QString>
#include <QWidget>

namespace ViewColors {
QString css(const QColor& c); // "rgba(r,g,b,a)"
void setTextColor(QWidget* w, const QColor& c);
void setBackgroundColor(QWidget* w, const QColor& c);
} // namespace ViewColors

// A plain rectangle of one colour (lines, underlines, edges).
class ColorView : public QWidget {
    Q_OBJECT
public:
    explicit ColorView(const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
