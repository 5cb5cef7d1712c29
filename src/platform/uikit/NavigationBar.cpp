#include "platform/uikit/NavigationBar.h"

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextFitting.h"
#include "platform/uikit/ViewController.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {
const QString kBackTitle = QStringLiteral("返回");
const QString kChevron = QStringLiteral("‹ ");
constexpr const char* kOwnSize = "titleViewOwnSize";
} // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_title = new Label(this);
    m_title->setObjectName("navigationTitle");
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    m_left = new QWidget(this);
    m_leftLayout = new QHBoxLayout(m_left);
    m_leftLayout->setContentsMargins(4, 0, 0, 0);
    m_leftLayout->setSpacing(0);
    m_back = new QToolButton(m_left);
    m_back->setObjectName("navigationBackButton");
    m_back->setAutoRaise(true);
    m_back->hide();
    m_leftLayout->addWidget(m_back);
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::pressBack);

    m_right = new QWidget(this);
    m_rightLayout = new QHBoxLayout(m_right);
    m_rightLayout->setContentsMargins(0, 0, 4, 0);
    m_rightLayout->setSpacing(0);
}

QToolButton* NavigationBar::buttonFor(BarButtonItem* item) {
    auto* button = new QToolButton;
    button->setObjectName("barButtonItem");
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QPointer<BarButtonItem> guard(item);
    auto sync = [button, guard] {
        if (!guard)
            return;
        button->setText(guard->title());
        button->setIcon(guard->image().isNull() ? QIcon() : QIcon(guard->image()));
        button->setToolButtonStyle(guard->title().isEmpty() ? Qt::ToolButtonIconOnly
                                                            : Qt::ToolButtonTextBesideIcon);
        button->setEnabled(guard->isEnabled());
    };
    sync();
    connect(item, &BarButtonItem::changed, button, sync);
    connect(button, &QToolButton::clicked, item, &BarButtonItem::trigger);
    return button;
}

void NavigationBar::clearButtons() {
    // Spacers go too: each refresh adds its own, and old ones would push the buttons inwards.
    auto clear = [](QHBoxLayout* layout, QWidget* keep) {
        for (int i = layout->count() - 1; i >= 0; --i) {
            if (keep && layout->itemAt(i)->widget() == keep)
                continue;
            QLayoutItem* item = layout->takeAt(i);
            delete item->widget();
            delete item;
        }
    };
    clear(m_leftLayout, m_back);
    clear(m_rightLayout, nullptr);
    m_leftItems.clear();
    m_rightItems.clear();
}

void NavigationBar::showItemsOf(ViewController* top, ViewController* previous) {
    clearButtons();
    QWidget* const titleView = top ? top->titleView() : nullptr;
    // A title view that stays is left as it is: hiding it would take the focus out of it
    // (a search field in the title would stop taking what is typed).
    if (m_titleView && m_titleView != titleView) {
        m_titleView->hide();
        m_titleView = nullptr;
    }
    if (!top) {
        m_title->clear();
        m_back->hide();
        return;
    }
    m_title->setText(top->title());
    if (titleView) {
        if (m_titleView != titleView) {
            // The size its screen gave it is kept before the bar first sizes it.
            if (!titleView->property(kOwnSize).isValid())
                titleView->setProperty(kOwnSize, titleView->testAttribute(Qt::WA_Resized)
                                                     ? titleView->size()
                                                     : QSize());
            titleView->setParent(this);
            m_titleView = titleView;
            titleView->show();
        }
        m_title->hide();
    } else {
        m_title->show();
    }

    BarButtonItem* left = top->leftBarButtonItem();
    const bool back = previous && !top->hidesBackButton() && !left;
    if (back) {
        // A screen may name the back button of the screens pushed over it (the phone's
        // backBarButtonItem) in its "backBarButtonTitle" property; else its title stands.
        const QString named = previous->property(kBackBarButtonTitle).toString();
        const QString title = !named.isEmpty()              ? named
                              : previous->title().isEmpty() ? kBackTitle
                                                            : previous->title();
        m_back->setText(kChevron + title);
        m_back->setProperty("backTitle", title);
    }
    m_back->setVisible(back);
    if (left) {
        m_leftLayout->addWidget(buttonFor(left));
        m_leftItems.append(left);
    }
    m_leftLayout->addStretch();

    m_rightLayout->addStretch();
    const auto rights = top->rightBarButtonItems();
    // The first item sits at the right edge.
    for (auto it = rights.crbegin(); it != rights.crend(); ++it) {
        m_rightLayout->addWidget(buttonFor(*it));
        m_rightItems.prepend(*it);
    }
    layoutTitle();
}

QString NavigationBar::titleText() const { return m_title->text(); }

bool NavigationBar::isBackButtonShown() const { return !m_back->isHidden(); }

QString NavigationBar::backButtonTitle() const {
    return isBackButtonShown() ? m_back->property("backTitle").toString() : QString();
}

QList<BarButtonItem*> NavigationBar::leftItems() const {
    QList<BarButtonItem*> items;
    for (const auto& item : m_leftItems)
        if (item)
            items.append(item);
    return items;
}

QList<BarButtonItem*> NavigationBar::rightItems() const {
    QList<BarButtonItem*> items;
    for (const auto& item : m_rightItems)
        if (item)
            items.append(item);
    return items;
}

void NavigationBar::pressBack() {
    if (isBackButtonShown())
        emit backPressed();
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTitle();
}

void NavigationBar::layoutTitle() {
    const int w = width();
    const int side = w / 4;
    m_left->setGeometry(0, 0, side, height());
    m_right->setGeometry(w - side, 0, side, height());
    const QRect middle(side, 0, w - 2 * side, height());
    m_title->setGeometry(middle); // a title too long for the middle ends in "…", as the label cuts it
    // A previous title too long for the left quarter gives way to "返回", then to the chevron
    // alone, as on the phone, instead of showing a cut-off piece of it. The room is the quarter's
    // less what the button asks for beyond its text (its sheet's padding, its style's margins).
    const QString backTitle = m_back->property("backTitle").toString();
    m_back->ensurePolished();
    const QFont font = m_back->font();
    const QString chevron = kChevron.trimmed();
    m_back->setText(chevron);
    const qreal chrome = m_back->sizeHint().width() - TextFitting::widthOf(chevron, font);
    // (a pixel kept for the button's own measure, which rounds each text's width)
    const qreal room = side - m_leftLayout->contentsMargins().left() - chrome - 1;
    QString backText = kChevron + backTitle;
    if (TextFitting::widthOf(backText, font) > room)
        backText = kChevron + kBackTitle;
    if (TextFitting::widthOf(backText, font) > room)
        backText = chevron;
    m_back->setText(backText);
    if (m_titleView)
        m_titleView->setGeometry(titleViewFrame());
}

QRect NavigationBar::titleViewFrame() const {
    // The size its screen gave it (else its hint), centred in the bar as far as the buttons
    // let it, and narrowed to the room between them when it is wider.
    QSize size = m_titleView->property(kOwnSize).toSize();
    if (!size.isValid())
        size = m_titleView->sizeHint();
    if (!size.isValid())
        size = QSize(width() / 2, height());
    const int roomLeft = std::min(m_leftLayout->sizeHint().width(), m_left->width());
    const int roomRight = width() - std::min(m_rightLayout->sizeHint().width(), m_right->width());
    const int w = std::clamp(size.width(), 0, std::max(0, roomRight - roomLeft));
    const int h = std::min(size.height(), height());
    const int x = std::max(roomLeft, std::min((width() - w) / 2, roomRight - w));
    return QRect(x, (height() - h) / 2, w, h);
}
