#include "customers/AddressFormView.h"

#include "core/PickCustomView.h"
#include "core/ShopCar.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ViewColors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kGrouped(239, 239, 244);

QLabel* titleLabel(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    ViewColors::setTextColor(l, QColor(51, 51, 51));
    l->setFixedSize(80, 44);
    return l;
}

QLineEdit* lineField(const QString& placeholder) {
    auto* f = new QLineEdit;
    f->setPlaceholderText(placeholder);
    f->setFrame(false);
    f->setFixedHeight(44);
    f->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; font-size: 15px; }"));
    return f;
}

QPlainTextEdit* textBox(int height) {
    auto* t = new QPlainTextEdit;
    t->setFixedHeight(height);
    t->setFrameShape(QFrame::NoFrame);
    t->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; font-size: 15px; }"));
    return t;
}

QLabel* hint(QWidget* box, const QString& text) {
    auto* l = new QLabel(text, box);
    ViewColors::setTextColor(l, QColor(199, 199, 205));
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    l->setWordWrap(true);
    l->setFixedWidth(300);
    l->move(6, 6);
    l->adjustSize();
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QWidget* row(QWidget* title, QWidget* value) {
    auto* w = new QWidget;
    ViewColors::setBackgroundColor(w, Qt::white);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(15, 0, 15, 0);
    h->addWidget(title, 0, Qt::AlignTop | Qt::AlignLeft);
    h->addWidget(value, 1);
    return w;
}

} // namespace

AddressFormView::AddressFormView(const QString& saveTitle, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ViewColors::setBackgroundColor(content, kGrouped);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 20);
    column->setSpacing(1);

    income_text = textBox(90);
    income_text->setProperty("tag", 101);
    incomePlaceHoner = hint(income_text->viewport(), QStringLiteral("粘贴整段地址，自动识别姓名、电话和地址"));
    fenxi = new QPushButton(QStringLiteral("智能分析"));
    fenxi->setFixedSize(90, 32);
    fenxi->setCursor(Qt::PointingHandCursor);
    fenxi->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(0,122,255); border-radius: 4px;"
                                        " font-size: 14px; }"));
    auto* pasteRow = new QWidget;
    ViewColors::setBackgroundColor(pasteRow, Qt::white);
    auto* pasteLayout = new QVBoxLayout(pasteRow);
    pasteLayout->setContentsMargins(10, 8, 10, 8);
    pasteLayout->addWidget(income_text);
    pasteLayout->addWidget(fenxi, 0, Qt::AlignRight);
    column->addWidget(pasteRow);
    column->addSpacing(10);

    name_text = lineField(QStringLiteral("请输入姓名"));
    tele_text = lineField(QStringLiteral("请输入手机号码"));
    sheng_label = lineField(QStringLiteral("请选择省份"));
    shi_label = lineField(QStringLiteral("请选择城市"));
    qu_label = lineField(QStringLiteral("请选择区县"));
    address = textBox(70);
    adressPlaceHoner = hint(address->viewport(), QStringLiteral("街道、门牌号等详细地址"));
    column->addWidget(row(titleLabel(QStringLiteral("姓名")), name_text));
    column->addWidget(row(titleLabel(QStringLiteral("手机号码")), tele_text));
    column->addWidget(row(titleLabel(QStringLiteral("省份")), sheng_label));
    column->addWidget(row(titleLabel(QStringLiteral("城市")), shi_label));
    column->addWidget(row(titleLabel(QStringLiteral("区县")), qu_label));
    auto* street = titleLabel(QStringLiteral("详细地址"));
    column->addWidget(row(street, address));
    column->addSpacing(30);

    baocun = new QPushButton(saveTitle);
    baocun->setFixedHeight(44);
    baocun->setCursor(Qt::PointingHandCursor);
    baocun->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,41,104);"
                                         " border-radius: 5px; font-size: 17px; }"
                                         "QPushButton:disabled { background: rgb(255,150,180); }"));
    auto* saveRow = new QWidget;
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(15, 0, 15, 0);
    saveLayout->addWidget(baocun);
    column->addWidget(saveRow);
    column->addStretch(1);
    setWidget(content);

    for (QPlainTextEdit* box : {income_text, address}) {
        box->installEventFilter(this);
        connect(box, &QPlainTextEdit::textChanged, this, &AddressFormView::updatePlaceholders);
    }
    connect(fenxi, &QPushButton::clicked, this, &AddressFormView::zhinengfenxi);
    loadPicker();
    updatePlaceholders();
}

void AddressFormView::loadPicker() {
    if (!m_picker) {
        m_picker = new PickCustomView;
        ViewColors::setBackgroundColor(m_picker, QColor(255, 253, 240));
        for (QLineEdit* area : {sheng_label, shi_label, qu_label})
            InputViewHost::instance().setInputView(area, m_picker);
    }
    m_picker->resize(width(), PickerView::kHeight);
    QPointer<AddressFormView> self(this);
    m_picker->loadPickViewType(PickCustomView::Area, sheng_label->text(), shi_label->text(), qu_label->text(), {},
                               [self](const QString& sheng, const QString& shi, const QString& qu, int) {
        if (!self)
            return;
        self->sheng_label->setText(sheng);
        self->shi_label->setText(shi);
        self->qu_label->setText(qu);
    });
}

void AddressFormView::setValues(const QString& name, const QString& mobile, const QString& province,
                                const QString& city, const QString& district, const QString& street) {
    name_text->setText(name);
    tele_text->setText(mobile);
    sheng_label->setText(province);
    shi_label->setText(city);
    qu_label->setText(district);
    address->setPlainText(street);
    loadPicker();
    updatePlaceholders();
}

void AddressFormView::zhinengfenxi() {
    QPointer<AddressFormView> self(this);
    ShopCar::defaultShopCar().jiance(
        income_text->toPlainText(),
        [self](const std::optional<QString>& name, const std::optional<QString>& mobile, const QString& province,
               const QString& city, const QString& district, const QString& rest) {
            if (self)
                self->setValues(name.value_or(QString()), mobile.value_or(QString()), province, city, district, rest);
        });
}

void AddressFormView::updatePlaceholders() {
    incomePlaceHoner->setVisible(income_text->toPlainText().isEmpty());
    adressPlaceHoner->setVisible(address->toPlainText().isEmpty());
}

void AddressFormView::endEditing() {
    if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    InputViewHost::instance().hide();
}

bool AddressFormView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* box = qobject_cast<QWidget*>(watched))
                box->clearFocus();
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
