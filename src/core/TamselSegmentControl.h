#pragma once
// The brand bar above the goods lists: one title per brand side by side in a horizontally
// scrolling strip, a 2-point underline under the selected title that slides to a tapped one,
// and an automatic scroll that brings the selected title towards the middle. A tap selects;
// a drag only scrolls. The selection goes to the delegate when it has one, else to the block.
#include "core/TamselSegmentLayout.h"
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStringList>
#include <QWidget>
#include <functional>

class TamselSegmentControl;

class TamselSegmentControlDelegate {
public:
    virtual ~TamselSegmentControlDelegate() = default;
    virtual void segmentControl(TamselSegmentControl* control, int selectedIndex) = 0;
};

// The view of one title.
class TamselSegmentControlItem : public QWidget {
    Q_OBJECT
public:
    TamselSegmentControlItem(const QRectF& frame, const QString& title, QWidget* parent = nullptr);
    Label* titleLabel;
};

class TamselSegmentControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double contentOffset READ contentOffset WRITE setContentOffset)
public:
    using SelectedBlock = std::function<void(int index)>;
    using Measure = TamselSegmentLayout::Measure;

    explicit TamselSegmentControl(const QRectF& frame, QWidget* parent = nullptr);
    TamselSegmentControl(const QRectF& frame, const QStringList& items, QWidget* parent = nullptr);
    TamselSegmentControl(const QRectF& frame, const QStringList& items, SelectedBlock block,
                         QWidget* parent = nullptr);
    // The delegate is not owned; it is held weakly and must be a QObject that implements
    // TamselSegmentControlDelegate, else the block is used.
    TamselSegmentControl(const QRectF& frame, const QStringList& items, QObject* delegate,
                         QWidget* parent = nullptr);

    void setItem(const QStringList& items);
    void setItem(const QStringList& items, SelectedBlock block);
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    void setSelectedBlock(SelectedBlock block) { m_block = std::move(block); }

    // Moves the underline and scrolls it into view; does not report.
    void selectIndex(int index);
    void moveIndexWithProgress(double progress);
    void endMoveIndex(int index) { selectIndex(index); }
    // Reports the index to the delegate or the block.
    void transformAction(int index);
    // What a tap at a point of the content does (content coordinates).
    void doTap(const QPointF& contentPoint);

    int currentIndex() const { return m_currentIndex; }
    QList<QRectF> itemFrames() const { return m_itemFrames; }
    QList<TamselSegmentControlItem*> items() const { return m_items; }
    // Where the underline stands (its end position while it slides).
    QRectF lineFrame() const { return m_lineFrame; }
    QWidget* lineView() const { return m_lineView; }
    QWidget* leftShadowView() const { return m_leftShadow; }
    QWidget* rightShadowView() const { return m_rightShadow; }
    QWidget* contentView() const { return m_contentView; }

    // Horizontal scroll of the content (its end value while it slides).
    double contentOffset() const { return m_offset; }
    void setContentOffset(double x); // immediate; refreshes the edge lines
    double contentWidth() const { return TamselSegmentLayout::contentWidth(m_itemFrames); }

    // The title width in the 16-point font unless replaced (tests).
    static void setTextMeasure(Measure measure);
    static double measureTitle(const QString& title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void initItemsWithTitleArray(const QStringList& titles);
    void addRedLine();
    void setLine(const QRectF& frame, bool animated);
    void scrollTo(double x, bool animated);
    void resetShadowView();
    void placeChrome();

    QWidget* m_contentView = nullptr;
    QWidget* m_leftShadow = nullptr;
    QWidget* m_rightShadow = nullptr;
    QWidget* m_bottomLine = nullptr;
    QWidget* m_lineView = nullptr;
    QList<QRectF> m_itemFrames;
    QList<TamselSegmentControlItem*> m_items;
    QRectF m_lineFrame;
    int m_currentIndex = 0;
    double m_offset = 0;
    TamselSegmentLayout::Shadows m_shadows;
    QPointer<QObject> m_delegate;
    SelectedBlock m_block;
    QPropertyAnimation* m_lineAnimation = nullptr;
    QVariantAnimation* m_scrollAnimation = nullptr;
    double m_shownOffset = 0;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pressOffset = 0;
};
