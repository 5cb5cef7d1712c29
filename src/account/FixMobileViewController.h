#pragma once
// The shop's contact method: a kind chosen from a bottom picker (QQ, phone number, Wangwang,
// WeChat) and the number or account, sent with "提交". After a successful save the block hears
// the kind's name and the number, and the screen goes back.
#include "core/Reason.h"
#include "core/ScreenHud.h"
#include "platform/uikit/ViewController.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <functional>

class PickerSView;

class FixMobileViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString contactinfo READ contactinfo WRITE setContactinfo)
    Q_PROPERTY(QString contactinfo_type READ contactinfo_type WRITE setContactinfo_type)
public:
    using Block = std::function<void(const QString& kindName, const QString& number)>;

    explicit FixMobileViewController(QWidget* parent = nullptr);

    QString contactinfo() const { return m_contactinfo; }
    void setContactinfo(const QString& v) { m_contactinfo = v; }
    QString contactinfo_type() const { return m_contactinfo_type; }
    void setContactinfo_type(const QString& v) { m_contactinfo_type = v; }
    void setBlock(Block block) { m_block = std::move(block); }

    QLineEdit* typeField() const { return m_typeField; }
    QLineEdit* num() const { return m_num; }
    PickerSView* picker() const { return m_picker; }
    QList<Reason> typeArray() const { return m_typeArray; }
    // The chosen kind's id ("typeid" is taken by the language); "0" while none is chosen.
    QString typeId() const { return m_typeid; }

    // The four kinds, in the picker's order: ids "1" to "4".
    static QList<Reason> contactKinds();

    void viewDidLoad() override;
    // The "提交" button.
    void tijiao();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutRows();

    QString m_contactinfo;
    QString m_contactinfo_type;
    Block m_block;
    QLineEdit* m_typeField;
    QLineEdit* m_num;
    QWidget* m_group;
    PickerSView* m_picker = nullptr;
    QList<Reason> m_typeArray;
    QString m_typeid = QStringLiteral("0");
    bool m_submitting = false;
    ScreenHud m_hud{this};
};
