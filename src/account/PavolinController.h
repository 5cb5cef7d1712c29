#pragma once
// The signed-out screen: picture pages that page and cross-fade by themselves, the buttons
// "注   册" and "登   录", and a panel that opens over a blurred background in one of three
// modes (sign-in 0, registration 1, password reset 2) and runs that mode's flow. In
// introduction mode the same screen is the help screen: only the pages under a navigation bar.
// A hidden third button starts the sign-in through WeChat.
#include "account/PavolinStyle.h"
#include "account/SmsCodeGate.h"
#include "account/WeChatAuthState.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QEasingCurve>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAbstractAnimation;
class Label;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QGraphicsOpacityEffect;
class ScreenTimer;
struct Notification;

class PavolinController;

// Every operation is optional: the defaults do nothing.
class PavolinControllerDelegate {
public:
    virtual ~PavolinControllerDelegate() = default;
    virtual void pavolinControllerScrollingFromPageIndex(PavolinController* controller,
                                                         int fromIndex, int toIndex) {
        Q_UNUSED(controller) Q_UNUSED(fromIndex) Q_UNUSED(toIndex)
    }
    virtual void pavolinControllerDidReachLastPage(PavolinController* controller) {
        Q_UNUSED(controller)
    }
    virtual void pavolinControllerDidClickOnLeftButton(PavolinController* controller,
                                                       QPushButton* button) {
        Q_UNUSED(controller) Q_UNUSED(button)
    }
    virtual void pavolinControllerDidClickOnRightButton(PavolinController* controller,
                                                        QPushButton* button) {
        Q_UNUSED(controller) Q_UNUSED(button)
    }
};

class PavolinController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(bool introduceEn READ introduceEn WRITE setIntroduceEn)
    // Panel positions (the constants the open and close animations move), in points.
    Q_PROPERTY(qreal logoScale READ logoScale WRITE setLogoScale)
    Q_PROPERTY(qreal userCenterX READ userCenterX WRITE setUserCenterX)
    Q_PROPERTY(qreal keyCenterX READ keyCenterX WRITE setKeyCenterX)
    Q_PROPERTY(qreal inviteCenterX READ inviteCenterX WRITE setInviteCenterX)
    Q_PROPERTY(qreal codeFieldRight READ codeFieldRight WRITE setCodeFieldRight)
    Q_PROPERTY(qreal codeButtonLeft READ codeButtonLeft WRITE setCodeButtonLeft)
    Q_PROPERTY(qreal codeRowTop READ codeRowTop WRITE setCodeRowTop)
    Q_PROPERTY(qreal submitTop READ submitTop WRITE setSubmitTop)
public:
    // Paging state bits.
    enum : unsigned { StateAutomatic = 1, StateManual = 2, StateLooping = 4 };
    enum ViewType { SignIn = 0, Register = 1, Reset = 2 };

    explicit PavolinController(const QList<PavolinPage>& pages,
                               PavolinControllerDelegate* delegate = nullptr,
                               QWidget* parent = nullptr);
    ~PavolinController() override;

    // The sign-in screen as the application starts it: one picture page, the shared label
    // styles, paging started. With introduce, the help screen.
    static PavolinController* createStandard(bool introduce);

    // --- pages -----------------------------------------------------------------------------
    bool introduceEn() const { return m_introduceEn; }
    void setIntroduceEn(bool on) { m_introduceEn = on; }
    bool autoScrollEnabled() const { return m_autoScrollEnabled; }
    void setAutoScrollEnabled(bool on) { m_autoScrollEnabled = on; }
    void startScrolling();
    void stopScrolling();
    unsigned getCurrentState() const { return m_currentState; }
    int numberOfPages() const { return int(m_pages.size()); }
    QList<PavolinPage> pages() const { return m_pages; }
    void setPages(const QList<PavolinPage>& pages);
    int currentPageIndex() const { return m_currentPageIndex; }
    int nextPageIndex() const { return m_nextPageIndex; }
    PavolinControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PavolinControllerDelegate* delegate) { m_delegate = delegate; }

    // --- panel -----------------------------------------------------------------------------
    int viewType() const { return m_viewType; }
    QJsonObject wxInfoDic() const { return m_wxInfoDic; }

    // Button targets.
    void didClickOnButton1();        // open registration
    void didClickOnButton2();        // open sign-in
    void didClickOnButton3();        // WeChat sign-in
    void findButtonClicked();        // open password reset
    void didClickOnColosedButton();  // close the panel
    void didClickOnCheckButton();    // request an SMS code
    void submitButtonClick();        // run the mode's flow
    void didClickOnPageControl();
    void backoutView();
    void closedLoginView();
    void closedRegisterView();

    // Text-field delegate.
    void textFieldDidEndEditing(QLineEdit* field);
    void endEditing();

    // Scrolling: the scroll view reports here; tests may call these directly.
    void scrollViewDidScroll();
    void scrollViewWillBeginDragging();
    void scrollViewDidEndDecelerating();
    void animateScrolling();
    void handleTimer();

    // Jumps every running panel and paging animation to its end, running what follows each.
    void finishAnimations();
    bool isAnimating() const { return !m_animations.isEmpty(); }

    // --- parts, for the flows' tests and the look --------------------------------------------
    QLineEdit* userTextField() const { return m_userTextField; }
    QLineEdit* keytextField() const { return m_keytextField; }
    QLineEdit* yaoQingTexield() const { return m_yaoQingTexield; }
    QLineEdit* checkTextField() const { return m_checkTextField; }
    QPushButton* chekCodeButton() const { return m_chekCodeButton; }
    QPushButton* submitButton() const { return m_submitButton; }
    QPushButton* findButton() const { return m_findButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* leftButton() const { return m_leftButton; }
    QPushButton* rightButton() const { return m_rightButton; }
    QPushButton* WXLognBtn() const { return m_WXLognBtn; }
    QWidget* blurView() const { return m_blurView; }
    QWidget* logoLayerView() const { return m_logoLayerView; }
    QWidget* frontLayerView() const { return m_frontLayerView; }
    QWidget* backLayerView() const { return m_backLayerView; }
    QWidget* headView() const { return m_headView; }
    QWidget* pageControl() const { return m_pageControl; }
    Label* overlayTitle() const { return m_overlayTitle; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QList<Label*> pageLabels() const;
    // The page shown by a background layer (-1: none).
    int frontLayerPage() const { return m_frontPage; }
    int backLayerPage() const { return m_backPage; }
    // How often the background layers were loaded (each load sets two pictures and blurs one).
    int layerLoadCount() const { return m_layerLoads; }
    bool isPagingTimerRunning() const;
    bool isCountdownTimerRunning() const;
    static qreal alpha(const QWidget* view);

    // Animated panel positions.
    qreal logoScale() const { return m_logoScale; }
    void setLogoScale(qreal v);
    qreal userCenterX() const { return m_userCenterX; }
    void setUserCenterX(qreal v);
    qreal keyCenterX() const { return m_keyCenterX; }
    void setKeyCenterX(qreal v);
    qreal inviteCenterX() const { return m_inviteCenterX; }
    void setInviteCenterX(qreal v);
    qreal codeFieldRight() const { return m_codeFieldRight; }
    void setCodeFieldRight(qreal v);
    qreal codeButtonLeft() const { return m_codeButtonLeft; }
    void setCodeButtonLeft(qreal v);
    qreal codeRowTop() const { return m_codeRowTop; }
    void setCodeRowTop(qreal v);
    qreal submitTop() const { return m_submitTop; }
    void setSubmitTop(qreal v);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

signals:
    // A field was shaken to point at what is missing or wrong.
    void fieldShaken(QWidget* field);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Change {
        QObject* target;
        QByteArray property;
        QVariant value;
    };
    struct Running {
        QPointer<QAbstractAnimation> animation;
        QList<Change> changes;
        std::function<void()> done;
    };

    void setupView();
    void setOverlayTexts();
    void layoutPanel();
    void setOriginLayersState();
    void loadLayers(int page);
    void autoScrollToNextPage();
    QPixmap pagePicture(int page) const;
    void startTimer();
    void setAlpha(QWidget* view, qreal alpha);
    Change fade(QWidget* view, qreal alpha);
    Change move(const char* property, qreal value);
    void animate(int durationMs, int delayMs, QEasingCurve::Type curve, const QList<Change>& changes,
                 std::function<void()> done = {});
    void completeAnimation(QAbstractAnimation* animation, bool jump);
    void restOffsets();
    qreal scaled(qreal designPoints) const; // fraction of a 568-point-high screen
    void shake(QWidget* field);
    void closePanel();

    // Flows.
    void signIn();
    void registerSeller();
    void resetPassword();
    bool checkCode(const QString& msgType);
    void replaceRootWithTabBar();
    void sendAuthRequest();
    void weixinloginRequest(const Notification& note);
    void getOpendIDWithCode(const QString& code);
    void getwxaccessDataWithToken(const QString& token, const QString& openId);
    void checkIsregister(const QJsonObject& userInfo);
    void signInWithWeChat(const QString& openId);

    QList<PavolinPage> m_pages;
    PavolinControllerDelegate* m_delegate = nullptr;
    QJsonObject m_wxInfoDic;
    bool m_autoScrollEnabled = true;
    bool m_introduceEn = false;
    int m_viewType = SignIn;
    unsigned m_currentState = 0;
    int m_currentPageIndex = 0;
    int m_nextPageIndex = 0;
    int m_frontPage = -1;
    int m_backPage = -1;
    int m_layersPage = -1; // the page the layers were last loaded for (-1: other pictures)
    int m_layerLoads = 0;
    ScreenTimer* m_pagingTimer = nullptr;
    mutable QHash<int, QPixmap> m_pictures; // rendered page pictures by page
    bool m_scheduled = false;

    QWidget* m_frontLayerView = nullptr;
    QWidget* m_backLayerView = nullptr;
    QWidget* m_gradientView = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_pageContent = nullptr;
    QWidget* m_blurView = nullptr;
    Label* m_overlayTitle = nullptr;
    QWidget* m_pageControl = nullptr;
    QPushButton* m_leftButton = nullptr;
    QPushButton* m_rightButton = nullptr;
    QPushButton* m_WXLognBtn = nullptr;
    QWidget* m_logoLayerView = nullptr;
    QLineEdit* m_userTextField = nullptr;
    QLineEdit* m_keytextField = nullptr;
    QLineEdit* m_yaoQingTexield = nullptr;
    QLineEdit* m_checkTextField = nullptr;
    QPushButton* m_chekCodeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_submitButton = nullptr;
    QPushButton* m_findButton = nullptr;
    QWidget* m_headView = nullptr;
    QPushButton* m_headButton = nullptr;
    Label* m_headLabel = nullptr;
    QList<Label*> m_pageLabels;

    qreal m_logoScale = 1;
    qreal m_userCenterX = 0, m_keyCenterX = 0, m_inviteCenterX = 0;
    qreal m_codeFieldRight = 0, m_codeButtonLeft = 0, m_codeRowTop = 0, m_submitTop = 0;
    bool m_offsetsSet = false;
    QList<Running> m_animations;

    // SMS code and countdown.
    qint64 m_lastSendTime = 0;
    ScreenTimer* m_timer = nullptr;
    SmsCodeGate m_gate;
    bool m_requestRunning = false;
    ScreenHud m_hud{this};       // the code request's or the submit's, one at a time
    ScreenHud m_mobileHud{this}; // the registration's check of the mobile number
    ScreenHud m_wxHud{this};     // the WeChat sign-in's steps

    // WeChat.
    WeChatAuthState m_wxState;
    bool m_observingWx = false;
};
