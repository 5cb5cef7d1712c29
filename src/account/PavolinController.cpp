/*
 * Runs a sign-in screen in two layers: a horizontally paged picture background, and a panel of
 * logo, fields and buttons over it. As the scroll offset changes, two stacked picture layers
 * cross-fade between neighbouring pages. A timer advances the pages, looping back to the first,
 * until the person drags. The panel opens in sign-in, register or reset mode and closes again
 * through grouped property animations that drive the controller's offset setters, and each setter
 * re-lays out the panel. Submit, the SMS code button and the WeChat chain send network requests
 * that share one m_requestRunning guard. viewDidLoad must run restOffsets before layoutPanel can
 * place anything.
 */
#include "account/PavolinController.h"

#include "account/PavolinArt.h"
#include "account/SignInSession.h"
#include "account/SmsCountdown.h"
#include "core/AppDelegate.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpManager.h"
#include "platform/net/StringOps.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ClearWhileEditing.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ScreenTimer.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSequentialAnimationGroup>
#include <cmath>

namespace {

// scaled() multiplies design points by height()/568, so on a 667-point-high view scaled(25) is
// 25*667/568, about 29.4.
constexpr qreal kDesignHeight = 568;

// A picture that fills its view (aspect fill, centred) over an optional black background.
class ImageLayer : public QWidget {
public:
    // Layers let mouse presses through to whatever lies under them, so a press on the background
    // reaches the controller's mousePressEvent.
    explicit ImageLayer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPixmap(const QPixmap& pix) {
        m_pix = pix;
        update();
    }
    QPixmap pixmap() const { return m_pix; }
    void setBlackBackground(bool on) {
        m_black = on;
        update();
    }

protected:
    // Aspect fill: a 375x667 picture in a 375x812 view gives k = max(1, 812/667) ≈ 1.217, so it is
    // drawn 456x812 at x ≈ -40.6 and both side edges are cropped.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_black)
            p.fillRect(rect(), Qt::black);
        if (m_pix.isNull())
            return;
        // The device-independent size divides out the pixmap's pixel ratio, while the source
        // rectangle below uses its full pixel size, so the whole pixmap is drawn whatever ratio it
        // was made at.
        const QSizeF src = m_pix.deviceIndependentSize();
        const qreal k = std::max(width() / src.width(), height() / src.height());
        const QSizeF drawn = src * k;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2),
                            drawn),
                     m_pix, QRectF(QPointF(0, 0), QSizeF(m_pix.size())));
    }

private:
    QPixmap m_pix;
    bool m_black = false;
};

// The blurred, darkened background behind the open panel.
class BlurLayer : public QWidget {
public:
    explicit BlurLayer(QWidget* parent) : QWidget(parent) {}
    // A null source clears the blur, and paintEvent then falls back to a flat dark blue.
    void setSource(const QPixmap& pix) {
        if (pix.isNull()) {
            m_blurred = QPixmap();
        } else {
            // Shrinking hard and scaling back up smoothly is a cheap wide blur (radius ~35).
            const QImage small = pix.toImage().scaled(QSize(24, 42), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
            m_blurred = QPixmap::fromImage(
                small.scaled(QSize(48, 84), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        update();
    }

protected:
    // The 48x84 pixmap is stretched to the whole rect without keeping its aspect, and the 70-alpha
    // black fill darkens the blur and the fallback alike.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_blurred.isNull())
            p.drawPixmap(rect(), m_blurred);
        else
            p.fillRect(rect(), QColor(20, 30, 50));
        p.fillRect(rect(), QColor(0, 0, 0, 70));
    }

private:
    QPixmap m_blurred;
};

// The logo, drawn at the panel's logo scale about its centre.
class LogoView : public QWidget {
public:
    explicit LogoView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The picture is requested at the view's current size on every paint, so while logoScale
    // animates the geometry the logo is drawn for each new size rather than scaled from one
    // bitmap.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(rect(), PavolinArt::image("log_wite", size()));
    }
};

// The controller sets numberOfPages directly; setCurrentPage also repaints. Dots are 16 apart and
// centred: with 3 pages in a 375-wide view they sit at x 171.5, 187.5 and 203.5, and zero pages
// draws nothing.
class PageDots : public QWidget {
public:
    explicit PageDots(QWidget* parent) : QWidget(parent) {}
    int numberOfPages = 0;
    int currentPage = 0;
    void setCurrentPage(int page) {
        currentPage = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal step = 16;
        qreal x = (width() - step * numberOfPages) / 2 + step / 2;
        for (int i = 0; i < numberOfPages; ++i, x += step) {
            p.setBrush(i == currentPage ? Qt::white : QColor(255, 255, 255, 90));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(x, height() / 2.0), 3.5, 3.5);
        }
    }
};

// Tells when a field stops being edited (it loses the keyboard focus).
class EndEditingWatcher : public QObject {
public:
    EndEditingWatcher(QObject* parent, std::function<void()> ended)
        : QObject(parent), m_ended(std::move(ended)) {}

protected:
    // Every FocusOut fires the callback, and the event is still passed to the base filter, so the
    // field itself handles it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            m_ended();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_ended;
};

// NoFocus means a click leaves the keyboard focus where it was; the handlers that need editing to
// end call endEditing themselves.
Button* makeButton(QWidget* parent, const QString& title, const QString& css) {
    auto* b = new Button(title, parent);
    b->setStyleSheet(css);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Weights map to three CSS values: Bold or heavier gives 700, Light or lighter gives 300, and
// anything between, such as Medium, gives 400.
QString fontCss(const QFont& f) {
    // All its families, so that the sheet's font falls back as the font does.
    return QStringLiteral("font-family: '%1'; font-size: %2px; font-weight: %3;")
        .arg(f.families().join(QLatin1String("', '")))
        .arg(f.pixelSize())
        .arg(f.weight() >= QFont::Bold ? 700 : f.weight() <= QFont::Light ? 300 : 400);
}

// An empty icon name adds no leading icon action, and only fields asked for get ClearWhileEditing.
QLineEdit* makeField(QWidget* parent, const QString& icon, bool clearButton) {
    auto* f = new TextField(parent);
    f->setFrame(false);
    f->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0,0,0,51); color: white; border: "
                                    "none; border-radius: 2px; padding: 0 6px; }"));
    // Its font is the field's own, not the sheet's, so that a long text can shrink it to fit.
    f->setFont(PavolinStyle::font("Helvetica", 17));
    f->setShrinks(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 200));
    pal.setColor(QPalette::Text, Qt::white);
    f->setPalette(pal);
    if (!icon.isEmpty())
        f->addAction(QIcon(PavolinArt::image(icon, QSize(27, 27))), QLineEdit::LeadingPosition);
    if (clearButton)
        ClearWhileEditing::apply(f);
    return f;
}

} // namespace

// ---- creation ----------------------------------------------------------------------------------

PavolinController::PavolinController(const QList<PavolinPage>& pages,
                                     PavolinControllerDelegate* delegate, QWidget* parent)
    : ViewController(parent), m_pages(pages), m_delegate(delegate) {
    // The 1000 ms interval is only a starting value; autoScrollToNextPage sets each page's own
    // interval before every start. After this, the first two pages are prepared with the same size
    // and ratio that pagePicture later passes, so image() can find them already drawn.
    m_pagingTimer = new ScreenTimer(this, 1000, [this] { animateScrolling(); });
    // The first pages' pictures are drawn beside the building of the screen, not after it.
    for (int page = 0; page < qMin(2, int(m_pages.size())); ++page)
        PavolinArt::prepare(m_pages.at(page).pictureName, QSize(Window::kWidth, Window::kHeight),
                            qMax(1.0, devicePixelRatioF()));
    setupView();
}

// The WeChat observer registered in didClickOnButton3 captures this, so it is removed along with
// any others before the controller goes.
PavolinController::~PavolinController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Changing the shared PavolinStyle here affects every screen that later reads it, including this
// one's setOverlayTexts. startScrolling only arms the paging timer; with a single page each turn
// finds next == numberOfPages and loops back to page 0 without moving.
PavolinController* PavolinController::createStandard(bool introduce) {
    const QList<PavolinPage> pages{PavolinPage(QString(), QString(), "tutorial_background_00@2x", 3.0)};
    PavolinStyle& style = PavolinStyle::sharedInstance();
    style.setTitleStyle(PavolinLabelStyle(PavolinStyle::font("Helvetica-Bold", 17), Qt::white, 1, 180));
    style.setSubTitleColor(Qt::white);
    style.setSubTitleOffset(150);
    auto* screen = new PavolinController(pages);
    screen->setIntroduceEn(introduce);
    screen->startScrolling();
    return screen;
}

// Each picture is cached by page index, so the cache must be emptied when the pages change, and
// m_layersPage = -1 forces the next scroll to reload the layers.
void PavolinController::setPages(const QList<PavolinPage>& pages) {
    m_pages = pages;
    m_pictures.clear();
    m_layersPage = -1;
    if (isViewLoaded()) {
        m_pageContent->setFixedSize(numberOfPages() * width(), height());
        static_cast<PageDots*>(m_pageControl)->numberOfPages = numberOfPages();
        setOverlayTexts();
        // The old current index is clamped into the new range: index 4 with 3 new pages gives 2,
        // and an empty list gives 0, whose picture is null.
        loadLayers(qBound(0, m_currentPageIndex, qMax(0, numberOfPages() - 1)));
    }
}

qreal PavolinController::scaled(qreal designPoints) const {
    return designPoints * height() / kDesignHeight;
}

// Siblings stack in creation order, so the two picture layers lie lowest, the scroll surface with
// its labels above them, then the gradient, dots, blur, logo and the panel's controls on top.
void PavolinController::setupView() {
    // Bottom to top, as they overlap.
    m_frontLayerView = new ImageLayer(this);
    m_backLayerView = new ImageLayer(this);
    m_scrollView = new QScrollArea(this);
    m_gradientView = new ImageLayer(this);
    m_pageControl = new PageDots(this);
    m_blurView = new BlurLayer(this);
    m_logoLayerView = new LogoView(this);
    m_overlayTitle = new Label(this);
    m_userTextField = makeField(this, "user.png", true);
    m_keytextField = makeField(this, "key.png", true);
    m_yaoQingTexield = makeField(this, "code.png", true);
    m_checkTextField = makeField(this, QString(), false);
    const QString heiti = fontCss(PavolinStyle::font("STHeitiSC-Light", 18));
    Button* code = makeButton(this, "获取验证码",
                              QStringLiteral("QPushButton { background: rgb(1,150,219); color: white; "
                                             "border: none; border-radius: 2px; %1 }"
                                             "QPushButton:disabled { background: rgb(120,170,200); }")
                                  .arg(heiti));
    code->setShrinks(true);
    m_chekCodeButton = code;
    m_findButton = makeButton(this, "忘记密码？",
                              QStringLiteral("QPushButton { background: transparent; color: white; "
                                             "border: none; padding: 0; text-align: right; %1 }")
                                  .arg(fontCss(PavolinStyle::font("STHeitiSC-Light", 15))));
    m_submitButton = makeButton(this, "登录",
                                QStringLiteral("QPushButton { background: rgb(1,150,219); color: white; "
                                               "border: none; border-radius: 2px; %1 }")
                                    .arg(fontCss(PavolinStyle::font("STHeitiSC-Light", 22))));
    m_closeButton = makeButton(this, QString(), "QPushButton { border: none; background: transparent; }");
    const QString bottomCss =
        QStringLiteral("QPushButton { background: transparent; color: rgb(1,150,219); border: 1px "
                       "solid rgb(1,150,219); border-radius: 5px; font-size: 22px; font-weight: 700; }"
                       "QPushButton:pressed { background: rgba(1,150,219,40); }");
    m_leftButton = makeButton(this, "注   册", bottomCss);
    m_rightButton = makeButton(this, "登   录", bottomCss);
    m_WXLognBtn = makeButton(this, "使用微信账号登陆", bottomCss);
    m_headView = new QWidget(this);
    m_headButton = makeButton(m_headView, QString(), "QPushButton { border: none; background: transparent; }");
    m_headLabel = new Label("用户帮助", m_headView);

    // Layers and scroll surface.
    auto* gradient = static_cast<ImageLayer*>(m_gradientView);
    // Drawn for this screen, as the pages are: twice its pixels would be four times the memory.
    gradient->setPixmap(PavolinArt::image("background-gradient.png", QSize(375, 200),
                                          qMax(1.0, devicePixelRatioF())));
    // The scroll area is made fully transparent so that the picture layers underneath show
    // through. Its content's size is set by hand to pages × width, which is why it is not
    // resizable.
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_pageContent = new QWidget;
    m_pageContent->setAttribute(Qt::WA_TranslucentBackground);
    m_scrollView->setWidget(m_pageContent);
    m_scrollView->setWidgetResizable(false);
    // A left-button drag scrolls kinetically. Dragging marks the pages as manual, and coming to
    // rest updates the dots.
    QScroller::grabGesture(m_scrollView->viewport(), QScroller::LeftMouseButtonGesture);
    connect(QScroller::scroller(m_scrollView->viewport()), &QScroller::stateChanged, this,
            [this](QScroller::State state) {
                if (state == QScroller::Dragging)
                    scrollViewWillBeginDragging();
                else if (state == QScroller::Inactive)
                    scrollViewDidEndDecelerating();
            });
    // Every change of the horizontal offset, whether from a drag, an animation or setValue, drives
    // the layer cross-fade in scrollViewDidScroll.
    connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scrollViewDidScroll(); });

    auto* dots = static_cast<PageDots*>(m_pageControl);
    dots->numberOfPages = numberOfPages();
    m_pageControl->setHidden(true);
    m_blurView->setHidden(true);

    m_overlayTitle->setAlignment(Qt::AlignCenter);
    m_overlayTitle->setStyleSheet(QStringLiteral("color: white; background: transparent; %1")
                                      .arg(fontCss(PavolinStyle::font("Helvetica-Bold", 32))));
    m_overlayTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Fields.
    m_userTextField->setPlaceholderText("  手机号/登陆名");
    m_keytextField->setPlaceholderText("  请输入您的密码");
    m_keytextField->setEchoMode(QLineEdit::Password);
    m_yaoQingTexield->setPlaceholderText("  请输入邀请码");
    m_checkTextField->setPlaceholderText("验证码");
    m_checkTextField->setAlignment(Qt::AlignCenter);
    // The validator accepts digits only, including an empty text, so the six-character checks in
    // registerSeller and resetPassword count digits.
    m_checkTextField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_checkTextField->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_checkTextField));
    // Return clears the focus, which fires the FocusOut that EndEditingWatcher turns into
    // textFieldDidEndEditing for the user field.
    for (QLineEdit* f : {m_userTextField, m_keytextField, m_yaoQingTexield, m_checkTextField})
        connect(f, &QLineEdit::returnPressed, f, [f] { f->clearFocus(); });
    m_userTextField->installEventFilter(new EndEditingWatcher(this, [this] {
        textFieldDidEndEditing(m_userTextField);
    }));
    // The find button appears only in sign-in mode; didClickOnButton2 and closedLoginView show it.
    m_findButton->setHidden(true);
    m_closeButton->setIcon(QIcon(PavolinArt::image("closebutton", QSize(36, 36))));
    m_closeButton->setIconSize(QSize(36, 36));

    // Top bar (kept hidden).
    m_headView->setStyleSheet("background: rgba(255,255,255,102);");
    m_headView->setAttribute(Qt::WA_StyledBackground);
    m_headButton->setIcon(QIcon(PavolinArt::image("menu_new.png", QSize(32, 32))));
    m_headButton->setIconSize(QSize(32, 32));
    m_headLabel->setAlignment(Qt::AlignCenter);
    m_headLabel->setStyleSheet("color: white; background: transparent;");
    m_headView->setHidden(true);

    // Panel at rest: off screen, transparent where it fades in.
    setAlpha(m_logoLayerView, 0);
    setAlpha(m_closeButton, 0);
    setAlpha(m_submitButton, 0);
    setAlpha(m_blurView, 0);
    for (QWidget* w : {static_cast<QWidget*>(m_userTextField), static_cast<QWidget*>(m_keytextField),
                       static_cast<QWidget*>(m_yaoQingTexield), static_cast<QWidget*>(m_checkTextField),
                       static_cast<QWidget*>(m_chekCodeButton), static_cast<QWidget*>(m_leftButton),
                       static_cast<QWidget*>(m_rightButton), static_cast<QWidget*>(m_WXLognBtn),
                       m_frontLayerView, m_backLayerView})
        setAlpha(w, 1);

    connect(m_leftButton, &QPushButton::clicked, this, [this] { didClickOnButton1(); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { didClickOnButton2(); });
    connect(m_WXLognBtn, &QPushButton::clicked, this, [this] { didClickOnButton3(); });
    connect(m_findButton, &QPushButton::clicked, this, [this] { findButtonClicked(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { didClickOnColosedButton(); });
    connect(m_chekCodeButton, &QPushButton::clicked, this, [this] { didClickOnCheckButton(); });
    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitButtonClick(); });
    connect(m_headButton, &QPushButton::clicked, this, [this] { backoutView(); });

    // The resize reaches resizeEvent, but layoutPanel does nothing until restOffsets has run in
    // viewDidLoad.
    resize(Window::kWidth, Window::kHeight);
}

void PavolinController::viewDidLoad() {
    m_wxInfoDic = QJsonObject();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The offsets must exist before layoutPanel, which returns early without them, and before the
    // content size and labels that use the width.
    restOffsets();
    layoutPanel();
    m_pageContent->setFixedSize(numberOfPages() * width(), height());
    startTimer();
    setOverlayTexts();
    m_overlayTitle->setText(QString());
    // Loads page 0 into the layers and puts the paging state back to automatic.
    setOriginLayersState();
}

void PavolinController::viewWillAppear(bool animated) {
    // With introduce on, the two bottom buttons and the user and code fields are hidden and the
    // navigation bar is shown; otherwise the bar is hidden. The head view and WeChat button are
    // hidden either way.
    const bool hide = m_introduceEn;
    m_leftButton->setHidden(hide);
    m_rightButton->setHidden(hide);
    m_userTextField->setHidden(hide);
    m_checkTextField->setHidden(hide);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(!m_introduceEn, animated);
    m_headView->setHidden(true);
    m_WXLognBtn->setHidden(true);
    handleTimer(); // the countdown went on while the screen was away
}

// Whatever viewWillAppear chose, the navigation bar is shown again for the next screen.
void PavolinController::viewWillDisappear(bool animated) {
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

// The content widget is kept at pages × width so that each page is one viewport wide.
void PavolinController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_pageContent)
        m_pageContent->setFixedSize(qMax(0, numberOfPages() * width()), height());
    layoutPanel();
}

// Only presses that reach the controller itself end editing; buttons take their own presses.
void PavolinController::mousePressEvent(QMouseEvent* event) {
    endEditing();
    ViewController::mousePressEvent(event);
}


// ---- layout --------------------------------------------------------------------------------------

void PavolinController::restOffsets() {
    // Resting offsets put the user field one width left of centre and the key and invite fields
    // one width right. The code row sits ±0.5125w from centre: for w = 320 the field spans x -137
    // to -4 and the button starts at 324, so both are off screen. closedRegisterView animates back
    // to these values.
    const qreal w = width();
    m_logoScale = 1;
    m_userCenterX = -w;
    m_keyCenterX = w;
    m_inviteCenterX = w;
    m_codeFieldRight = -0.5125 * w;
    m_codeButtonLeft = 0.5125 * w;
    m_codeRowTop = scaled(25);
    m_submitTop = scaled(160);
    m_offsetsSet = true;
}

// All panel geometry comes from the offset members. The animated setters call this method on every
// change, so each animation frame re-lays out the panel.
void PavolinController::layoutPanel() {
    if (!m_offsetsSet)
        return;
    const qreal w = width(), h = height();
    const QRect bounds = rect();
    m_frontLayerView->setGeometry(bounds);
    m_backLayerView->setGeometry(bounds);
    m_blurView->setGeometry(bounds);
    m_scrollView->setGeometry(bounds);
    m_gradientView->setGeometry(0, int(h - 200), int(w), 200);
    // The title is at least 212 wide and otherwise the width less 108: 212 for w = 320, 267 for w
    // = 375.
    const int titleWidth = int(qMax<qreal>(212, w - 108));
    m_overlayTitle->setGeometry(int((w - titleWidth) / 2), int(scaled(116)), titleWidth, 44);
    m_pageControl->setGeometry(0, int(h - scaled(100) - 32), int(w), 32);

    const int bh = int(scaled(42));
    // Two bottom buttons share the width less 16 margins and a 20 gap: for w = 320 each is 134
    // wide, at x 16 and x 170.
    const int half = int((w - 32 - 20) / 2);
    m_leftButton->setGeometry(16, int(h - scaled(35)) - bh, half, bh);
    m_rightButton->setGeometry(int(w - 16 - half), int(h - scaled(35)) - bh, half, bh);
    m_WXLognBtn->setGeometry(16, int(h - scaled(10)) - bh, int(w - 32), bh);
    m_closeButton->setGeometry(16, 30, 36, 36);

    // The logo square is 120 × logoScale around a fixed centre, so opening at scale 5 starts it
    // 600 wide and shrinks it into place.
    const qreal logo = 120 * m_logoScale;
    const QPointF logoCentre(w / 2, h / 2 - scaled(120));
    m_logoLayerView->setGeometry(QRectF(logoCentre - QPointF(logo / 2, logo / 2), QSizeF(logo, logo)).toRect());

    const qreal fw = 274, fh = 40;
    // Fields are 274x40 and stack downward with a scaled(25) gap, starting just above the vertical
    // centre.
    const qreal userTop = h / 2 - scaled(20) - fh / 2;
    m_userTextField->setGeometry(QRectF(w / 2 + m_userCenterX - fw / 2, userTop, fw, fh).toRect());
    const qreal keyTop = userTop + fh + scaled(25);
    m_keytextField->setGeometry(QRectF(w / 2 + m_keyCenterX - fw / 2, keyTop, fw, fh).toRect());
    const qreal inviteTop = keyTop + fh + scaled(25);
    m_yaoQingTexield->setGeometry(QRectF(w / 2 + m_inviteCenterX - fw / 2, inviteTop, fw, fh).toRect());
    // The code row follows the invite row after codeRowTop; reset mode's -40 cancels the field's
    // 40 height, so codeTop equals inviteTop.
    const qreal codeTop = inviteTop + fh + m_codeRowTop;
    m_checkTextField->setGeometry(QRectF(w / 2 + m_codeFieldRight - 133, codeTop, 133, 40).toRect());
    m_chekCodeButton->setGeometry(QRectF(w / 2 + m_codeButtonLeft, codeTop, 133, 40).toRect());
    const qreal keyRight = w / 2 + m_keyCenterX + fw / 2;
    m_findButton->setGeometry(QRectF(keyRight - 75, keyTop + fh + 5, 75, 30).toRect());
    // submitTop is measured from the key field's bottom: scaled(155) when registering, 44 for
    // sign-in, 85 for reset and scaled(160) at rest.
    m_submitButton->setGeometry(QRectF((w - fw) / 2, keyTop + fh + m_submitTop, fw, scaled(40)).toRect());

    m_headView->setGeometry(0, 0, int(w), 64);
    m_headButton->setGeometry(10, 26, 32, 32);
    m_headLabel->setGeometry(int(w / 2 - 100), 26, 200, 32);
}

// Each generated setter stores the value and re-lays out the panel. move() animates these by
// property name, so the names it passes must match properties the controller exposes.
#define PAVOLIN_SETTER(Name, member)         \
    void PavolinController::Name(qreal v) { \
        member = v;                          \
        layoutPanel();                       \
    }
PAVOLIN_SETTER(setLogoScale, m_logoScale)
PAVOLIN_SETTER(setUserCenterX, m_userCenterX)
PAVOLIN_SETTER(setKeyCenterX, m_keyCenterX)
PAVOLIN_SETTER(setInviteCenterX, m_inviteCenterX)
PAVOLIN_SETTER(setCodeFieldRight, m_codeFieldRight)
PAVOLIN_SETTER(setCodeButtonLeft, m_codeButtonLeft)
PAVOLIN_SETTER(setCodeRowTop, m_codeRowTop)
PAVOLIN_SETTER(setSubmitTop, m_submitTop)
#undef PAVOLIN_SETTER

// ---- alpha and animations ------------------------------------------------------------------------

qreal PavolinController::alpha(const QWidget* view) {
    // A widget without an opacity effect, or a null widget, reads as fully opaque.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view ? view->graphicsEffect() : nullptr);
    return effect ? effect->opacity() : 1.0;
}

// The effect is made once per widget. Its opacityChanged connection lets animated fades switch
// mouse transparency too, so a faded widget below 0.01 takes no clicks.
void PavolinController::setAlpha(QWidget* view, qreal value) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
        // A view that has faded out takes no touches, as on the phone.
        connect(effect, &QGraphicsOpacityEffect::opacityChanged, view, [view](qreal o) {
            view->setAttribute(Qt::WA_TransparentForMouseEvents, o < 0.01);
        });
    }
    effect->setOpacity(value);
    // The attribute is also set directly, because an unchanged opacity, such as 1 on a new effect,
    // emits no opacityChanged.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, value < 0.01);
}

// The effect must exist before the animation targets its opacity property, so a widget without one
// gets it at full opacity first.
PavolinController::Change PavolinController::fade(QWidget* view, qreal value) {
    if (!view->graphicsEffect())
        setAlpha(view, 1);
    return {view->graphicsEffect(), "opacity", value};
}

PavolinController::Change PavolinController::move(const char* property, qreal value) {
    return {this, property, value};
}

// An optional pause is followed by a parallel group in which every change shares the duration and
// curve. Each property starts from whatever value it has when the group starts, after the pause.
void PavolinController::animate(int durationMs, int delayMs, QEasingCurve::Type curve,
                                const QList<Change>& changes, std::function<void()> done) {
    auto* sequence = new QSequentialAnimationGroup(this);
    if (delayMs > 0)
        sequence->addPause(delayMs);
    auto* group = new QParallelAnimationGroup(sequence);
    for (const Change& c : changes) {
        auto* a = new QPropertyAnimation(c.target, c.property, group);
        a->setDuration(durationMs);
        a->setEasingCurve(curve);
        a->setEndValue(c.value);
        group->addAnimation(a);
    }
    // With no changes the sequence is just a pause of the duration, so done still runs that long
    // after the start.
    if (changes.isEmpty())
        sequence->addPause(durationMs);
    else
        sequence->addAnimation(group);
    // Every run is recorded with its changes and completion so that finishAnimations can jump it
    // to its end.
    m_animations.append({sequence, changes, std::move(done)});
    connect(sequence, &QAbstractAnimation::finished, this,
            [this, sequence] { completeAnimation(sequence, false); });
    sequence->start();
}

void PavolinController::completeAnimation(QAbstractAnimation* animation, bool jump) {
    for (int i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i].animation != animation)
            continue;
        // The entry is removed before done runs, so a completion that starts new animations
        // appends to the list safely, and an animation not in the list does nothing.
        Running run = m_animations.takeAt(i);
        if (run.animation) {
            // Disconnecting first keeps the finished connection from completing this run a second
            // time. The object is deleted later because this may run inside its own finished
            // signal.
            run.animation->disconnect(this);
            run.animation->stop();
            run.animation->deleteLater();
        }
        // A jump writes the end values directly, as if the animation had played out.
        if (jump) {
            for (const Change& c : run.changes)
                c.target->setProperty(c.property.constData(), c.value);
        }
        if (run.done)
            run.done();
        return;
    }
}

// Each open or close calls this first, so new animations start from final values rather than from
// halfway through an older transition.
void PavolinController::finishAnimations() {
    // Completions may start further animations; run until everything has settled.
    while (!m_animations.isEmpty())
        completeAnimation(m_animations.first().animation, true);
}

// fieldShaken is emitted before the motion, which swings ±10 at ten keyframes over 500 ms: +10 at
// 0.05, -10 at 0.15, and so on to -10 at 0.95, ending back at the origin.
void PavolinController::shake(QWidget* field) {
    emit fieldShaken(field);
    const QPoint origin = field->pos();
    auto* a = new QPropertyAnimation(field, "pos", field);
    a->setDuration(500);
    const int shakes = 10;
    for (int i = 0; i < shakes; ++i) {
        const int dx = (i % 2 == 0) ? 10 : -10;
        a->setKeyValueAt((i + 0.5) / shakes, origin + QPoint(dx, 0));
    }
    a->setStartValue(origin);
    a->setEndValue(origin);
    // The origin is the position when the shake began, so the final layout puts the field back
    // where the current offsets say.
    connect(a, &QAbstractAnimation::finished, this, [this] { layoutPanel(); });
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- opening and closing the panel ---------------------------------------------------------------

void PavolinController::didClickOnButton1() {
    // The delegate hears about the tap before the panel switches to register mode.
    finishAnimations();
    if (m_delegate)
        m_delegate->pavolinControllerDidClickOnLeftButton(this, m_leftButton);
    m_viewType = Register;
    m_findButton->setHidden(true);
    // The code field becomes visible at once but is still off screen; codeFieldRight slides it in
    // with the other fields.
    setAlpha(m_checkTextField, 1);
    m_submitButton->setText("注册");
    m_userTextField->setPlaceholderText("  请输入手机号");
    // The logo jumps to scale 5 and shrinks back to 1 over 800 ms while fading in.
    setLogoScale(5);
    // A hidden widget paints nothing, so the blur must be shown before its fade can be seen.
    m_blurView->setHidden(false);
    animate(500, 0, QEasingCurve::InQuad,
            {fade(m_blurView, 1), fade(m_leftButton, 0), fade(m_rightButton, 0)});
    animate(800, 0, QEasingCurve::OutQuad, {move("logoScale", 1), fade(m_logoLayerView, 1)});
    // Timeline: 0–500 ms blur in and bottom buttons out, 0–800 logo, 300–800 the three fields and
    // the code row slide to centre, 800–1300 submit in and close to half alpha.
    animate(500, 300, QEasingCurve::InQuad,
            {fade(m_userTextField, 1), fade(m_keytextField, 1), fade(m_yaoQingTexield, 1),
             move("userCenterX", 0), move("keyCenterX", 0), move("inviteCenterX", 0),
             move("codeFieldRight", -6), move("codeButtonLeft", 6)});
    animate(500, 800, QEasingCurve::OutQuad,
            {fade(m_submitButton, 1), fade(m_closeButton, 0.5), move("submitTop", scaled(155))});
}

void PavolinController::didClickOnButton2() {
    // The timeline matches register, except that only the user and key fields slide in, the invite
    // field stays off screen and the code field stays transparent.
    finishAnimations();
    if (m_delegate)
        m_delegate->pavolinControllerDidClickOnRightButton(this, m_rightButton);
    m_viewType = SignIn;
    m_keytextField->clear();
    m_findButton->setHidden(false);
    setAlpha(m_checkTextField, 0);
    m_submitButton->setText("登录");
    m_userTextField->setPlaceholderText("  手机号/登陆名");
    setLogoScale(5);
    m_blurView->setHidden(false);
    animate(500, 0, QEasingCurve::InQuad, {fade(m_leftButton, 0), fade(m_rightButton, 0)});
    animate(800, 0, QEasingCurve::OutQuad,
            {move("logoScale", 1), fade(m_blurView, 1), fade(m_logoLayerView, 1)});
    animate(500, 300, QEasingCurve::InQuad,
            {fade(m_userTextField, 1), fade(m_keytextField, 1), move("userCenterX", 0),
             move("keyCenterX", 0)});
    animate(500, 800, QEasingCurve::OutQuad,
            {fade(m_submitButton, 1), fade(m_closeButton, 0.5), move("submitTop", 44)});
}

void PavolinController::findButtonClicked() {
    // Reset mode is reached from sign-in; submitButtonClick sends it to resetPassword through its
    // default branch.
    finishAnimations();
    m_viewType = Reset;
    m_keytextField->clear();
    m_userTextField->setPlaceholderText("  请输入手机号");
    m_blurView->setHidden(false);
    m_findButton->setHidden(true);
    // Two stages: the first 500 ms fades the sign-in panel out, and its completion resets the
    // offsets at once and plays the reset panel in.
    animate(500, 0, QEasingCurve::InQuad,
            {fade(m_blurView, 1), fade(m_logoLayerView, 0), fade(m_userTextField, 0),
             fade(m_keytextField, 0), fade(m_submitButton, 0)},
            [this] {
                m_keytextField->setPlaceholderText("  请输入您新密码");
                // These are set without their setters, so the one layoutPanel call below applies
                // them all at once. The logo restarts small at 0.2 rather than at 5, and submitTop
                // is the raw 160, not scaled.
                m_logoScale = 0.2;
                m_submitButton->setText("密码找回");
                setAlpha(m_checkTextField, 1);
                m_userCenterX = -width();
                m_keyCenterX = width();
                m_submitTop = 160;
                layoutPanel();
                animate(800, 0, QEasingCurve::OutQuad, {move("logoScale", 1), fade(m_logoLayerView, 1)});
                // The code row moves up onto the invitation field's row.
                animate(500, 300, QEasingCurve::InQuad,
                        {fade(m_userTextField, 1), fade(m_keytextField, 1), move("userCenterX", 0),
                         move("keyCenterX", 0), move("codeRowTop", -40), move("codeFieldRight", -6),
                         move("codeButtonLeft", 6)});
                animate(500, 800, QEasingCurve::OutQuad, {fade(m_submitButton, 1), move("submitTop", 85)});
            });
}

void PavolinController::didClickOnColosedButton() {
    // endEditing only clears focus inside this controller, so any other focused widget in the
    // application is cleared as well.
    endEditing();
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    closePanel();
}

// Only sign-in mode uses closedLoginView; register, reset and any other mode use
// closedRegisterView.
void PavolinController::closePanel() {
    if (m_viewType == SignIn)
        closedLoginView();
    else
        closedRegisterView();
}

// Timeline: 0–400 ms logo zooms to 5 and fades with the close button, 0–500 blur out and then
// hidden, 300–800 fields slide off, 500–1000 submit out, then the bottom buttons fade in over 500
// ms. The width is captured now.
void PavolinController::closedLoginView() {
    finishAnimations();
    const qreal w = width();
    animate(400, 0, QEasingCurve::InQuad,
            {fade(m_logoLayerView, 0), fade(m_closeButton, 0), move("logoScale", 5)});
    animate(500, 0, QEasingCurve::InQuad, {fade(m_blurView, 0)}, [this] { m_blurView->setHidden(true); });
    animate(500, 300, QEasingCurve::OutQuad,
            {fade(m_userTextField, 0), fade(m_keytextField, 0), move("userCenterX", -w),
             move("keyCenterX", w)},
            [this] {
                // After a successful signIn this is where the window passes to the tab bar, once
                // the fields have left.
                if (NetApi::defaultNetApi().isLogined())
                    replaceRootWithTabBar();
            });
    // The find button comes back at once, ready for the next sign-in opening.
    m_findButton->setHidden(false);
    animate(500, 500, QEasingCurve::OutQuad, {fade(m_submitButton, 0), move("submitTop", scaled(160))},
            [this] {
                m_keytextField->clear();
                animate(500, 0, QEasingCurve::Linear, {fade(m_leftButton, 1), fade(m_rightButton, 1)});
            });
}

// Besides the fields, the code row returns to restOffsets' values, so the next opening of any mode
// starts from the resting layout.
void PavolinController::closedRegisterView() {
    finishAnimations();
    const qreal w = width();
    // The key placeholder is restored after reset mode changed it.
    animate(400, 0, QEasingCurve::InQuad,
            {fade(m_logoLayerView, 0), fade(m_closeButton, 0), move("logoScale", 5)},
            [this] { m_keytextField->setPlaceholderText("  请输入您的密码"); });
    animate(500, 0, QEasingCurve::InQuad, {fade(m_blurView, 0)}, [this] { m_blurView->setHidden(true); });
    animate(500, 300, QEasingCurve::OutQuad,
            {fade(m_userTextField, 0), fade(m_keytextField, 0), fade(m_yaoQingTexield, 0),
             move("userCenterX", -w), move("keyCenterX", w), move("inviteCenterX", w),
             move("codeFieldRight", -0.5125 * w), move("codeButtonLeft", 0.5125 * w),
             move("codeRowTop", scaled(25))});
    animate(500, 500, QEasingCurve::OutQuad, {fade(m_submitButton, 0), move("submitTop", scaled(160))},
            [this] {
                m_keytextField->clear();
                m_checkTextField->clear();
                m_yaoQingTexield->clear();
                animate(500, 0, QEasingCurve::Linear, {fade(m_leftButton, 1), fade(m_rightButton, 1)});
            });
}

// With no navigation controller nothing happens.
void PavolinController::backoutView() {
    // The side menu this would open does not exist; only the pop remains.
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

// Focus outside this controller is left alone.
void PavolinController::endEditing() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        focus->clearFocus();
}

// ---- pages ----------------------------------------------------------------------------------------

QPixmap PavolinController::pagePicture(int page) const {
    // An out-of-range page, including page + 1 past the last one, gives a null pixmap and is not
    // cached.
    if (page < 0 || page >= numberOfPages())
        return {};
    // Drawing a page takes a frame's worth of time: each is drawn once.
    auto it = m_pictures.constFind(page);
    if (it != m_pictures.constEnd())
        return *it;
    // Names PavolinArt knows are drawn at window size for the screen's ratio; any other name is
    // loaded from the :/images resources, and a missing resource gives a null pixmap that is
    // cached like any other.
    const QString name = m_pages.at(page).pictureName;
    const QPixmap picture = PavolinArt::knows(name)
                                ? PavolinArt::image(name, QSize(Window::kWidth, Window::kHeight),
                                                    qMax(1.0, devicePixelRatioF()))
                                : QPixmap(QStringLiteral(":/images/%1").arg(name));
    m_pictures.insert(page, picture);
    return picture;
}

// Labels are rebuilt from scratch, so this is called again whenever the pages or the shared style
// change.
void PavolinController::setOverlayTexts() {
    qDeleteAll(m_pageLabels);
    m_pageLabels.clear();
    const PavolinStyle& shared = PavolinStyle::sharedInstance();
    const int w = width(), h = height();
    for (int i = 0; i < numberOfPages(); ++i) {
        const PavolinPage& page = m_pages.at(i);
        // own refers to the page's own style, and common is the shared style for the same part.
        const struct {
            const PavolinLabelStyle& own;
            PavolinLabelStyle common;
        } parts[] = {{page.title, shared.titleStyle()}, {page.subTitle, shared.subTitleStyle()}};
        for (const auto& part : parts) {
            if (part.own.text.isEmpty())
                continue;
            auto* label = new Label(part.own.text, m_pageContent);
            // Each label sits on its own page of the scrolling content, at x = i × width; y is the
            // height less the shared offset, so with h 568 and offset 150 it sits at 418.
            label->setGeometry(i * w, h - int(part.common.offset), w, 45);
            label->setAlignment(Qt::AlignCenter);
            // A page's own font or colour wins over the shared one; without either the title font
            // or white is used. Word wrap is off only when the shared style asks for exactly one
            // line.
            label->setWordWrap(part.common.linesNumber != 1);
            const QFont font = part.own.font ? *part.own.font
                                             : part.common.font.value_or(shared.titleFont());
            const QColor color = part.own.textColor ? *part.own.textColor
                                                    : part.common.textColor.value_or(Qt::white);
            label->setFont(font);
            label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color.name()));
            label->show();
            m_pageLabels.append(label);
        }
    }
}

// Callers get a copy of the list; the labels themselves stay owned by the content widget.
QList<Label*> PavolinController::pageLabels() const { return m_pageLabels; }

// This only arms the timer; the first page turn comes after the current page's duration.
void PavolinController::startScrolling() { autoScrollToNextPage(); }

// The manual flag stays set until setOriginLayersState clears it.
void PavolinController::stopScrolling() {
    m_currentState = StateManual;
    m_pagingTimer->stop();
}

bool PavolinController::isPagingTimerRunning() const { return m_pagingTimer->isRunning(); }

// m_timer is null until viewDidLoad's startTimer.
bool PavolinController::isCountdownTimerRunning() const { return m_timer && m_timer->isRunning(); }

// The next page turn waits for the current page's duration, and only while the screen shows.
void PavolinController::autoScrollToNextPage() {
    // With auto-scroll off, no pages or an out-of-range index, the timer is stopped rather than
    // armed.
    if (!m_autoScrollEnabled || m_currentPageIndex < 0 || m_currentPageIndex >= numberOfPages()) {
        m_pagingTimer->stop();
        return;
    }
    // The duration is in seconds: 3.0 gives a 3000 ms interval.
    m_pagingTimer->setInterval(qint64(m_pages.at(m_currentPageIndex).duration * 1000));
    m_pagingTimer->start();
}

// On each paging tick, a manual state stops the timer instead of turning the page.
void PavolinController::animateScrolling() {
    if (m_currentState & StateManual) {
        m_pagingTimer->stop();
        return;
    }
    int next = m_currentPageIndex + 1;
    // Past the last page the pages loop: the back layer shows page 0 at alpha 0 and the scroll
    // returns to 0, with scrollViewDidScroll cross-fading the two pictures on the way back.
    if (next == numberOfPages()) {
        if (!m_autoScrollEnabled) {
            m_currentState = StateManual;
            m_pagingTimer->stop();
            return;
        }
        // The looping flag makes scrollViewDidScroll treat the whole return as one fade instead of
        // page-by-page reloads.
        m_currentState = StateLooping;
        setAlpha(m_frontLayerView, 1);
        setAlpha(m_backLayerView, 0);
        static_cast<ImageLayer*>(m_backLayerView)->setPixmap(pagePicture(0));
        m_backPage = 0;
        m_layersPage = -1;
        next = 0;
    } else {
        m_currentState = StateAutomatic;
    }
    QScrollBar* bar = m_scrollView->horizontalScrollBar();
    const int target = next * width();
    // The scroll goes through animate, so finishAnimations, run when the panel opens, jumps it to
    // its end; when the bar is already there no animation is made.
    if (bar->value() != target)
        animate(300, 0, QEasingCurve::InOutQuad, {Change{bar, "value", target}});
    static_cast<PageDots*>(m_pageControl)->setCurrentPage(next);
    // The dots move at once, before the scroll arrives.
    autoScrollToNextPage();
}

void PavolinController::scrollViewWillBeginDragging() {
    // Once the person takes over, the pages stop moving by themselves for good.
    m_currentState = StateManual;
    m_pagingTimer->stop();
}

// When kinetic scrolling stops, the dots show the page the layers last loaded.
void PavolinController::scrollViewDidEndDecelerating() {
    static_cast<PageDots*>(m_pageControl)->setCurrentPage(m_currentPageIndex);
}

// The jump is immediate, and scrollViewDidScroll still loads the layers for the new offset.
void PavolinController::didClickOnPageControl() {
    const int page = static_cast<PageDots*>(m_pageControl)->currentPage;
    m_scrollView->horizontalScrollBar()->setValue(page * width());
}

// Nothing is done with zero width or no pages, since the offset is divided by the width.
void PavolinController::scrollViewDidScroll() {
    const qreal w = width();
    if (w <= 0 || numberOfPages() == 0)
        return;
    // f is the offset in pages: with w 320 and value 400, f is 1.25.
    const qreal f = m_scrollView->horizontalScrollBar()->value() / w;
    const int target = (m_currentState & StateLooping) ? 0 : int(f);
    // The delegate hears each change of target page once, not every pixel. While looping the
    // target is always 0.
    if (target != m_nextPageIndex) {
        if (m_delegate)
            m_delegate->pavolinControllerScrollingFromPageIndex(this, m_currentPageIndex, target);
        m_nextPageIndex = target;
    }
    // The last-page callback fires on every scroll event while the target is the last page, not
    // just once.
    if (m_nextPageIndex == numberOfPages() - 1 && m_delegate)
        m_delegate->pavolinControllerDidReachLastPage(this);

    if (m_currentState & StateLooping) {
        // While looping, r is the share of the way still to go: scrolling back from page 2 of 3,
        // value 2w gives r = 2/3, back alpha 1/3 and front 2/3. Reaching 0 restores the normal
        // layers and automatic state.
        const qreal r = f / numberOfPages();
        if (r != 0) {
            setAlpha(m_backLayerView, 1 - r);
            setAlpha(m_frontLayerView, r);
        } else {
            setOriginLayersState();
        }
        return;
    }
    // For f 1.25, page 1 is in front and page 2 behind, at back alpha 0.25 and front alpha 0.75.
    const int page = int(f);
    const qreal a = f - page;
    // An offset before page 0 truncates to page 0 with a negative fraction: f -0.2 leaves no back
    // picture and front alpha 0.8, fading toward black.
    if (a < 0 && m_currentPageIndex == 0) {
        static_cast<ImageLayer*>(m_backLayerView)->setPixmap(QPixmap());
        m_backPage = -1;
        m_layersPage = -1;
        setAlpha(m_frontLayerView, 1 + a);
        return;
    }
    // Within a page only the two layers' alpha moves; pictures change with the page.
    if (page != m_layersPage)
        loadLayers(page);
    setAlpha(m_backLayerView, a);
    setAlpha(m_frontLayerView, 1 - a);
}

// Black behind both layers makes a partly faded picture darken toward black. This also clears the
// manual and looping flags.
void PavolinController::setOriginLayersState() {
    m_currentState = StateAutomatic;
    static_cast<ImageLayer*>(m_frontLayerView)->setBlackBackground(true);
    static_cast<ImageLayer*>(m_backLayerView)->setBlackBackground(true);
    loadLayers(0);
}

void PavolinController::loadLayers(int page) {
    m_currentPageIndex = page;
    m_layersPage = page;
    // Each call is counted in m_layerLoads.
    ++m_layerLoads;
    setAlpha(m_frontLayerView, 1);
    setAlpha(m_backLayerView, 0);
    const QPixmap front = pagePicture(page);
    static_cast<ImageLayer*>(m_frontLayerView)->setPixmap(front);
    // page + 1 past the last page gives a null back picture and m_backPage -1; the second
    // pagePicture call is a cache hit.
    static_cast<ImageLayer*>(m_backLayerView)->setPixmap(pagePicture(page + 1));
    m_frontPage = front.isNull() ? -1 : page;
    m_backPage = pagePicture(page + 1).isNull() ? -1 : page + 1;
    // The panel's blur always shows the page currently in front.
    static_cast<BlurLayer*>(m_blurView)->setSource(front);
}

// ---- SMS code and countdown -------------------------------------------------------------------------

void PavolinController::startTimer() {
    // The last send time comes from SmsCountdown's store, so a countdown started elsewhere still
    // holds the button; the check runs at once and then every second.
    m_lastSendTime = SmsCountdown::lastSend();
    m_timer = new ScreenTimer(this, 1000, [this] { handleTimer(); });
    m_timer->start();
    handleTimer();
}

void PavolinController::handleTimer() {
    const SmsCountdown::State state =
        SmsCountdown::stateAt(Clock::instance().secsSinceEpoch(), m_lastSendTime);
    // An enabled state sets the title only on the change from disabled, while a disabled state
    // rewrites the title on every tick so the countdown shows.
    if (state.enabled) {
        if (!m_chekCodeButton->isEnabled()) {
            m_chekCodeButton->setText(state.title);
            m_chekCodeButton->setEnabled(true);
        }
    } else {
        m_chekCodeButton->setEnabled(false);
        m_chekCodeButton->setText(state.title);
    }
}

// Only the user field in register mode is checked, when it loses focus; a malformed number gets an
// alert and no request.
void PavolinController::textFieldDidEndEditing(QLineEdit* field) {
    if (field != m_userTextField || m_viewType != Register)
        return;
    const QString mobile = m_userTextField->text();
    if (!StringOps::isPhoneNumber(mobile)) {
        Alert::showAlert("提示", "手机格式错误!", "确定");
        return;
    }
    QPointer<PavolinController> self(this);
    // A network failure is silent. A reply that is not a success shows its message and empties the
    // field, but only if this controller still exists.
    NetApi::defaultNetApi().postMobile({{"mobile", mobile}}, [self, hud = m_mobileHud](bool ok, const QJsonObject& reply) {
        if (!self || !ok || Envelope::isSuccess(reply))
            return;
        hud.showError(Envelope::message(reply));
        self->m_userTextField->setText(QString());
    });
}

// A malformed number shakes the user field instead of sending.
void PavolinController::didClickOnCheckButton() {
    endEditing();
    const QString mobile = m_userTextField->text();
    if (!StringOps::isPhoneNumber(mobile)) {
        shake(m_userTextField);
        return;
    }
    // The same flag guards submit's requests, so only one request of either kind runs at a time.
    if (m_requestRunning)
        return;
    m_requestRunning = true;
    m_hud.showWorking("发送中...", Hud::Touches::Block);
    const QString msgType = SmsCodeGate::msgTypeForMode(m_viewType);
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().postMsgindex(
        {{"mobile", mobile}, {"msg_type", msgType}}, false,
        [self, mobile, msgType, hud = m_hud](bool ok, const QJsonObject& reply) {
            if (!self)
                return; // its "发送中..." went with it
            self->m_requestRunning = false;
            if (hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
                // Kept by this screen alone: the stored time is only read, so a relaunch
                // starts with the button usable.
                self->m_lastSendTime = Clock::instance().secsSinceEpoch();
                const QJsonValue data = Envelope::data(reply);
                // The gate records the number, type and the reply's data.code, or Undefined when
                // data is not an object, for checkCode to judge later. handleTimer then sees the
                // new send time and starts the countdown.
                self->m_gate.codeSent(mobile, msgType,
                                      data.isObject() ? data.toObject().value("code")
                                                      : QJsonValue(QJsonValue::Undefined));
                self->handleTimer();
                hud.showSuccess("验证码已成功发送");
            }
        });
}

// Any verdict but Accepted shows an error on m_hud, empties the code field and blocks the request.
bool PavolinController::checkCode(const QString& msgType) {
    const SmsCodeGate::Verdict verdict =
        m_gate.check(m_userTextField->text(), msgType, m_checkTextField->text());
    if (verdict == SmsCodeGate::Verdict::Accepted)
        return true;
    m_hud.showError("验证码无效，请重新获取", Hud::Touches::Block);
    m_checkTextField->clear();
    return false;
}

// ---- submit ---------------------------------------------------------------------------------------

void PavolinController::submitButtonClick() {
    // A request already running ignores the tap; otherwise the mode chooses the request.
    endEditing();
    if (m_requestRunning)
        return;
    switch (m_viewType) {
    case SignIn:
        signIn();
        break;
    case Register:
        registerSeller();
        break;
    default:
        resetPassword();
        break;
    }
}

void PavolinController::signIn() {
    const QString user = m_userTextField->text();
    const QString password = m_keytextField->text();
    // Only emptiness blocks sign-in, so a login name that is not a phone number still goes
    // through. When blocked, an empty password shakes its field and a non-phone user shakes its
    // own.
    if (StringOps::isEmpty(user) || StringOps::isEmpty(password)) {
        if (StringOps::isEmpty(password))
            shake(m_keytextField);
        if (!StringOps::isPhoneNumber(user))
            shake(m_userTextField);
        return;
    }
    m_requestRunning = true;
    m_hud.showWorking("请等待...", Hud::Touches::Block);
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().postLoginparams(
        {{"username", user}, {"password", password}}, false, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            if (self)
                self->m_requestRunning = false;
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            // Both refusals leave the hud with an error shown. A parsed session is stored before
            // closedLoginView, whose animation completion hands the window to the tab bar.
            const auto values = SignInSession::fromPasswordReply(Envelope::data(reply));
            if (!values) {
                hud.showError("数据解析失败");
                return;
            }
            SignInSession::store(*values);
            // Said while this screen is on top; it stays as the tab bar takes the window.
            hud.showSuccess("欢迎回来");
            if (self && NetApi::defaultNetApi().isLogined())
                self->closedLoginView();
        });
}

void PavolinController::registerSeller() {
    const QString user = m_userTextField->text();
    const QString password = m_keytextField->text();
    const QString code = m_checkTextField->text();
    // The invite field shakes when empty but does not block: a valid number, a password and a
    // six-digit code are enough.
    if (!StringOps::isPhoneNumber(user) || StringOps::isEmpty(password) || code.size() != 6) {
        if (code.size() != 6)
            shake(m_checkTextField);
        if (StringOps::isEmpty(m_yaoQingTexield->text()))
            shake(m_yaoQingTexield);
        if (StringOps::isEmpty(password))
            shake(m_keytextField);
        if (!StringOps::isPhoneNumber(user))
            shake(m_userTextField);
        return;
    }
    // checkCode runs before any request, so a rejected code sends nothing and leaves
    // m_requestRunning alone.
    if (!checkCode("1"))
        return;
    const QVariantMap params{{"username", user},
                             {"password", password},
                             {"code", m_yaoQingTexield->text()},
                             {"sms_code", code}};
    m_requestRunning = true;
    m_hud.showWorking("注册中", Hud::Touches::Block);
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().postRegisterparams(params, false, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
        if (self)
            self->m_requestRunning = false;
        if (!ok) {
            hud.showError(Envelope::networkError());
            return;
        }
        // A refused register reply clears the code field. Only the exact message checked below is
        // shown as a success, with touches blocked.
        if (!Envelope::isSuccess(reply)) {
            // A refused code is spent or wrong: the next one is typed into an empty field,
            // not after it.
            if (self)
                self->m_checkTextField->clear();
            const QString msg = Envelope::message(reply);
            if (msg == QStringLiteral("注册成功，请等待审核"))
                hud.showSuccess("注册成功,请等待审核!", Hud::Touches::Block);
            else
                hud.showError(msg);
            return;
        }
        const auto values = SignInSession::fromPasswordReply(Envelope::data(reply));
        if (!values) {
            // The account exists, but this reply cannot start a session.
            hud.showError("注册成功,数据解析失败");
        } else {
            SignInSession::store(*values);
            // Said while this screen is on top; it stays as the tab bar takes the window.
            hud.showSuccess("注册成功");
            // Here the panel closes and the root is replaced at once, not after the close
            // animation as in sign-in.
            if (self && NetApi::defaultNetApi().isLogined()) {
                self->closedRegisterView();
                self->replaceRootWithTabBar();
            }
        }
        // Whether or not the session parsed, the code is spent: the field is emptied and the gate
        // reset.
        if (self) {
            self->m_checkTextField->clear();
            self->m_gate.reset();
        }
    });
}

void PavolinController::resetPassword() {
    const QString user = m_userTextField->text();
    const QString password = m_keytextField->text();
    const QString code = m_checkTextField->text();
    if (!StringOps::isPhoneNumber(user) || StringOps::isEmpty(password) || code.size() != 6) {
        if (code.size() != 6)
            shake(m_checkTextField);
        if (StringOps::isEmpty(password))
            shake(m_keytextField);
        if (!StringOps::isPhoneNumber(user))
            shake(m_userTextField);
        return;
    }
    // The working hud shows before the code check; a rejected code replaces it with checkCode's
    // error on the same hud.
    m_hud.showWorking("请等待...", Hud::Touches::Block);
    if (!checkCode("2"))
        return;
    m_requestRunning = true;
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().postModifyMiMa(
        {{"login_name", user}, {"new_password", password}, {"sms_code", code}},
        [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            if (self)
                self->m_requestRunning = false;
            // Only a reply the server refused clears the code field; a network failure keeps it
            // for a retry. Success empties the field, resets the gate and closes the panel.
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
                if (ok && self)
                    self->m_checkTextField->clear(); // refused: the next code starts afresh
            } else {
                hud.showSuccess("重置成功");
                if (self) {
                    self->m_checkTextField->clear();
                    self->m_gate.reset();
                    self->closedRegisterView();
                }
            }
            if (self)
                self->endEditing();
        });
}

void PavolinController::replaceRootWithTabBar() {
    AppDelegate* app = AppDelegate::shared();
    if (!app)
        return;
    // The window's root passes from this screen to the tab bar through NetApi, and user_info_cd is
    // posted afterward.
    NetApi::defaultNetApi().setCustomAnimation(app->window(), app->tabBar(), "moveIn");
    NotificationCenter::defaultCenter().postNotificationName("user_info_cd");
}

// ---- WeChat ------------------------------------------------------------------------------------------

void PavolinController::didClickOnButton3() {
    // The flag keeps repeated taps from registering the observer twice; weixinloginRequest clears
    // it.
    if (!m_observingWx) {
        m_observingWx = true;
        NotificationCenter::defaultCenter().addObserver(
            this, "WXLOGIN_SUCCESS", [this](const Notification& note) { weixinloginRequest(note); });
    }
    sendAuthRequest();
    closePanel();
}

void PavolinController::sendAuthRequest() {
    SendAuthReq req;
    req.scope = "snsapi_userinfo";
    // The state begun here must come back unchanged in the login notification, or
    // weixinloginRequest ignores it.
    req.state = m_wxState.begin();
    WXApi::sendReq(req);
}

void PavolinController::weixinloginRequest(const Notification& note) {
    const QString code = note.object.toString();
    // An empty code or a stale state leaves the observer in place for the right answer.
    if (code.isEmpty())
        return;
    // Only the answer to our own pending request counts.
    if (!m_wxState.accept(note.userInfo.value("state").toString()))
        return;
    NotificationCenter::defaultCenter().removeObserver(this, "WXLOGIN_SUCCESS");
    m_observingWx = false;
    m_wxHud.showWorking("请求中");
    getOpendIDWithCode(code);
}

void PavolinController::getOpendIDWithCode(const QString& code) {
    const AppConfig& config = AppConfig::instance();
    // The code, the app id and the app secret are exchanged for an access token and openid at the
    // configured base address.
    const QString url = config.string(AppConfig::kWeChatOpenApiBase) + "/sns/oauth2/access_token";
    const QVariantMap params{{"appid", config.string(AppConfig::kWeChatAppId)},
                             {"secret", config.string(AppConfig::kWeChatAppSecret)},
                             {"code", code},
                             {"grant_type", "authorization_code"}};
    QPointer<PavolinController> self(this);
    HttpManager::defaultManager().getRequestToUrl(url, params, [self, hud = m_wxHud](bool ok, const QJsonObject& reply) {
        // A failed request, a reply without access_token or a vanished controller all show the
        // same error.
        if (!ok || !reply.contains("access_token") || !self) {
            hud.showError("请求失败");
            return;
        }
        self->getwxaccessDataWithToken(ns::text(reply.value("access_token")),
                                       ns::text(reply.value("openid")));
    });
}

void PavolinController::getwxaccessDataWithToken(const QString& token, const QString& openId) {
    // A network failure and a reply without openid get different messages.
    const QString url = AppConfig::instance().string(AppConfig::kWeChatOpenApiBase) + "/sns/userinfo";
    QPointer<PavolinController> self(this);
    HttpManager::defaultManager().getRequestToUrl(
        url, {{"access_token", token}, {"openid", openId}}, [self, hud = m_wxHud](bool ok, const QJsonObject& reply) {
            if (!ok) {
                hud.showError("请检查网络");
            } else if (!reply.contains("openid") || !self) {
                hud.showError("请求失败");
            } else {
                self->checkIsregister(reply);
            }
        });
}

void PavolinController::checkIsregister(const QJsonObject& userInfo) {
    const QString openId = ns::text(userInfo.value("openid"));
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().checkWxIstRegister(
        {{"wxopenid", openId}}, [self, userInfo, openId, hud = m_wxHud](bool ok, const QJsonObject& reply) {
            if (!ok || !self) {
                hud.showError(Envelope::networkError());
                return;
            }
            // A data value of "0" pushes the select-company screen with the WeChat user info;
            // without a screen or navigation controller the new screen is deleted and nothing
            // moves. Any other value signs in by openid.
            if (ns::longText(reply.value("data")) == QStringLiteral("0")) {
                // Not registered yet: choose a company to register under.
                ViewController* next =
                    Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
                        "selectCompany",
                        {{"wxDict", userInfo.toVariantMap()}, {"isWxresgister", true}});
                self->m_checkTextField->clear();
                if (next && self->navigationController())
                    self->navigationController()->pushViewController(next, true);
                else
                    delete next;
                hud.dismiss();
                return;
            }
            hud.showWorking("请等待...", Hud::Touches::Block);
            self->signInWithWeChat(openId);
        });
}

void PavolinController::signInWithWeChat(const QString& openId) {
    QPointer<PavolinController> self(this);
    NetApi::defaultNetApi().postLoginparams(
        {{"wxopenid", openId}}, true, [self, openId, hud = m_wxHud](bool ok, const QJsonObject& reply) {
            // acceptOrShowError shows any failure itself. A reply that parses into no session
            // shows the server's message, or a fallback when it is empty; a stored session
            // dismisses the hud and hands over the window.
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            const auto values = SignInSession::fromWeChatReply(Envelope::data(reply), openId);
            if (!values) {
                // Without a token this is no session: stay signed out and say why.
                const QString msg = Envelope::message(reply);
                hud.showError(msg.isEmpty() ? QStringLiteral("数据解析失败") : msg);
                return;
            }
            SignInSession::store(*values);
            hud.dismiss();
            if (self && NetApi::defaultNetApi().isLogined())
                self->replaceRootWithTabBar();
        });
}
