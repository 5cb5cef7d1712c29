#pragma once
// A semi-modal sheet: a screen that slides up from the bottom over part of its parent. The
// parent stays where it is (it gets no disappearance calls); optionally it is drawn pushed back
// (shrunk) and shaded with black at the shadow opacity. A tap on the parent's visible part
// closes the sheet, as does dismiss().
//
// The sheet's height is its controller's sizeHint height (at most the window's). The sheet
// controller gets its appearance calls, is dropped() with the screens inside it on dismissal,
// and is deleted after it when autoDelete.
// Tests read what it shows (options, sheet, parent) and answer with tapParent.
#include "platform/uikit/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>

class QWidget;

class SemiModalSheet : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool pushParentBack = true;
        int animationDurationMs = 500;
        double shadowOpacity = 0.3;
    };

    // Shows sheet over parent's window. Returns nullptr (and shows nothing) when parent already
    // shows a sheet or sheet is shown elsewhere.
    static SemiModalSheet* present(ViewController* parent, ViewController* sheet,
                                   const Options& options);
    static SemiModalSheet* present(ViewController* parent, ViewController* sheet) {
        return present(parent, sheet, Options{});
    }
    // The sheet that shows vc, or nullptr: the sheet controller closes itself through it.
    static SemiModalSheet* sheetShowing(const ViewController* vc);
    static SemiModalSheet* lastShown();
    // A sheet goes with its window (its layer is a child of it) as it goes when dismissed: it
    // is no longer counted as showing.
    ~SemiModalSheet() override;

    ViewController* parentController() const { return m_parent; }
    ViewController* sheetController() const { return m_sheet; }
    Options options() const { return m_options; }
    bool isVisible() const { return m_visible; }

    // Closes the sheet (at once; the completion runs after the sheet's disappearance calls).
    // A second call does nothing.
    void dismiss(std::function<void()> completion = {});
    void tapParent(); // the user tapped the parent's visible part

signals:
    void dismissed();

private:
    SemiModalSheet(ViewController* parent, ViewController* sheet, const Options& options);
    void layout();

    QPointer<ViewController> m_parent;
    QPointer<ViewController> m_sheet;
    QPointer<QWidget> m_layer;
    QPointer<QVariantAnimation> m_slide;
    Options m_options;
    bool m_visible = false;
    friend class SemiModalLayer;
};
