#pragma once
// A marquee: a one-line text that slides sideways on a step timer. Mode 1001 runs two copies
// one after the other with a gap, so the text flows without a seam; mode 1002 runs one copy
// from the right edge across and out to the left. Time comes from Clock, so tests step it.
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>
#include <QWidget>

class RepeatingTimer;

class ROllLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kTwoCopies = 1001;
    static constexpr unsigned kOneCopy = 1002;
    static constexpr unsigned kOptionsUnset = 0xFFFFFFFFu;
    // Animation curve bits of the options (ease-in-out is 0).
    static constexpr unsigned kCurveEaseIn = 1u << 16;
    static constexpr unsigned kCurveEaseOut = 2u << 16;
    static constexpr unsigned kCurveLinear = 3u << 16;

    ROllLabel(const QRectF& frame, const QColor& background, QWidget* parent = nullptr);

    void rollLabelTitle(const QString& text, const QColor& textColor, const QFont& font,
                        unsigned middleSpace);
    void rollOnlyOneTitle(const QString& text, const QColor& textColor, const QFont& font);
    void beginScrollWithTimeOfTimer(unsigned seconds, unsigned mode);
    void pause();
    void reStart();

    Label* label1() const { return m_label1; }
    Label* label2() const { return m_label2; }
    QRectF frame1() const { return m_frame1; }
    QRectF frame2() const { return m_frame2; }
    QRectF rollFrame() const { return m_rollFrame; }
    unsigned space() const { return m_space; }
    float timeInterval() const { return m_timeInterval; }
    void setTimeInterval(float seconds) { m_timeInterval = seconds; }
    unsigned mode() const { return m_mode; }
    void setMode(unsigned mode) { m_mode = mode; }
    unsigned animationOption() const { return m_animationOption; }
    void setAnimationOption(unsigned options) { m_animationOption = options; }
    QSizeF contentSize() const { return m_contentSize; }

    bool isRunning() const;
    qint64 periodMs() const { return m_periodMs; }
    int stepCount() const { return m_steps; }
    qint64 lastSlideMs() const { return m_lastSlideMs; }
    // Where label1 is (its resting place; the end of a slide while one runs).
    double label1X() const { return m_x1; }
    double label2X() const { return m_x2; }
    bool isSliding() const { return m_sliding; }

private:
    void step();
    void stepTwoCopies();
    void stepOneCopy();
    void slide(double to1, double to2, qint64 ms, std::function<void()> landed);
    void place(double x1, double x2);
    QSizeF measure(const QString& text, const QFont& font) const;
    Label* makeLabel(const QString& text, const QColor& color, const QFont& font);

    Label* m_label1 = nullptr;
    Label* m_label2 = nullptr;
    unsigned m_space = 0;
    QRectF m_frame1, m_frame2, m_rollFrame;
    QPointer<RepeatingTimer> m_timer;
    float m_timeInterval = 0;
    unsigned m_mode = 0;
    unsigned m_animationOption = kOptionsUnset;
    QSizeF m_contentSize;
    qint64 m_periodMs = 0;
    int m_steps = 0;
    qint64 m_lastSlideMs = 0;
    double m_x1 = 0, m_x2 = 0;
    bool m_sliding = false;
    quint64 m_slideGeneration = 0;
    QPropertyAnimation* m_anim1 = nullptr;
    QPropertyAnimation* m_anim2 = nullptr;
};
