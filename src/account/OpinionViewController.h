#pragma once
// Feedback ("意见反馈"): a free text sent with "feedback". The text view holds a hint while
// nothing is written; "提交" refuses the hint and an empty text.
#include "core/ScreenHud.h"
#include "core/ViewBaseController.h"

class TextView;

class OpinionViewController : public ViewBaseController {
    Q_OBJECT
public:
    static QString hint() { return QStringLiteral("请您在此留下您宝贵的意见,让Merivo不断成长!"); }

    explicit OpinionViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;

    TextView* textview() const { return m_textview; }

    // The text view gained and lost the keyboard.
    void textViewDidBeginEditing();
    void textViewDidEndEditing();
    // A touch outside the text view: the keyboard goes away.
    void endEditing();
    // "提交".
    void submit();
    bool isSubmitting() const { return m_submitting; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setText(const QString& text);

    TextView* m_textview;
    bool m_submitting = false;
    ScreenHud m_hud{this};
};
