#pragma once
// Short icon messages over a view (the key window when none is given): a dark box with an
// icon and a text that goes away by itself after 0.7 s, and a plain message the caller hides.
#include <QLabel>
#include <QWidget>

class IconHud : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 700;

    static IconHud* show(const QString& text, const QString& icon, QWidget* view = nullptr);
    static IconHud* showError(const QString& text, QWidget* view = nullptr);
    static IconHud* showSuccess(const QString& text, QWidget* view = nullptr);
    // Stays, over a dimmed view, until the caller calls hide(); nullptr without any window.
    static IconHud* showMessag(const QString& text, QWidget* view = nullptr);

    QString text() const { return m_text; }
    QString icon() const { return m_icon; }
    bool dimsBackground() const { return m_dim; }
    // Hides and removes the HUD.
    void hide();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IconHud(QWidget* host, const QString& text, const QString& icon, bool dim);
    void place();
    QString m_text;
    QString m_icon;
    bool m_dim;
};
