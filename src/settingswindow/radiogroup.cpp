#include "settingswindow/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
    , buttons_(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    for (const QString &item : items) {
        auto *button = new QRadioButton(item, this);
        buttons_->addButton(button, buttons_->buttons().size());
        column->addWidget(button);
    }
    connect(buttons_, &QButtonGroup::buttonToggled, this, &RadioGroup::updateTabStop);
    updateTabStop();
}

void RadioGroup::updateTabStop()
{
    QAbstractButton *stop = buttons_->checkedButton();
    if (!stop)
        stop = button(0);
    for (QAbstractButton *each : buttons_->buttons())
        each->setFocusPolicy(each == stop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(stop);
}

int RadioGroup::count() const
{
    return int(buttons_->buttons().size());
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(buttons_->button(index));
}

int RadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    index = qBound(-1, index, count() - 1);
    if (index >= 0) {
        button(index)->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button go.
    if (QAbstractButton *checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}
