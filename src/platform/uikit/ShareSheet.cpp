/*
 * Builds a share panel: a title, a grid of round icon buttons kColumns wide, and a cancel button,
 * with choices reported through targetChosen and cancelled. Each icon is drawn at run time as a
 * coloured circle holding the first character of the name nameOf gives, the colour picked by
 * target type. heightForWidth adds up the margins, rows and heights the layout uses, so the panel
 * can be sized before it is shown.
 */
#include "platform/uikit/ShareSheet.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kColumns = 4;
constexpr int kCellHeight = 86;

// Several types share a colour; any type not listed gets the default one.
QColor colourFor(int type) {
    switch (type) {
    case 22: case 23: case 37: return {9, 187, 7};     // the chat app's green
    case 24: case 6: return {18, 183, 245};            // blue
    case 19: return {76, 217, 100};
    case 21: return {142, 142, 147};
    case 18: return {0, 122, 255};
    default: return {255, 149, 0};
    }
}

QIcon roundIcon(int type, const QString& name) {
    // Drawn at 104 px for a 52 px icon size, twice the displayed size; the 2 px inset keeps the
    // circle's antialiased edge inside the pixmap.
    QPixmap pm(104, 104);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colourFor(type));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 100, 100));
    QFont f;
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Only the name's first character is drawn; an empty name leaves the circle blank.
    p.drawText(QRectF(0, 0, 104, 104), Qt::AlignCenter, name.left(1));
    return QIcon(pm);
}
} // namespace

ShareSheet::ShareSheet(const QList<int>& targets, const NameOf& nameOf, QWidget* parent)
    : QWidget(parent), m_targets(targets) {
    setAttribute(Qt::WA_StyledBackground);
    setObjectName("shareSheet");
    setStyleSheet("#shareSheet{background:#f7f7f7;border-radius:10px}"
                  "QToolButton{border:none;color:#333;font-size:12px;background:transparent}"
                  "#shareCancel{background:white;border:none;border-radius:8px;font-size:17px;"
                  "color:rgb(0,122,255);min-height:44px}");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* title = new Label(QStringLiteral("分享到"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("color:#888;font-size:13px");
    layout->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < targets.size(); ++i) {
        const int type = targets[i];
        auto* b = new QToolButton(this);
        // Each button is named after its type, so findChild can reach it; duplicate types give
        // buttons the same name.
        b->setObjectName(QStringLiteral("shareTarget%1").arg(type));
        b->setText(nameOf(type));
        b->setIcon(roundIcon(type, nameOf(type)));
        b->setIconSize(QSize(52, 52));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedHeight(kCellHeight);
        b->setFocusPolicy(Qt::NoFocus);
        // type is captured by value, so each button reports its own target.
        connect(b, &QToolButton::clicked, this, [this, type] { emit targetChosen(type); });
        // Fills row by row: the sixth target (i = 5) lands in row 1, column 1.
        grid->addWidget(b, i / kColumns, i % kColumns);
    }
    layout->addLayout(grid);
    auto* cancel = new Button(QStringLiteral("取消"), this);
    cancel->setObjectName("shareCancel");
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, &ShareSheet::cancelled);
    layout->addSpacing(6);
    layout->addWidget(cancel);
}

int ShareSheet::heightForWidth(int) const {
    const int rows = (int(m_targets.size()) + kColumns - 1) / kColumns;
    // Rounds the row count up: 5 targets make 2 rows, so 12 + 20 + 2 × 90 + 6 + 44 + 24 = 286. The
    // width is not used.
    return 12 + 20 + rows * (kCellHeight + 4) + 6 + 44 + 24;
}

// The hint's width is fixed at 359, and its height comes from heightForWidth.
QSize ShareSheet::sizeHint() const { return {359, heightForWidth(359)}; }
