/*
 * Builds the radio buttons and keeps choice, focus and tab stop in step. A button's id in the
 * QButtonGroup is its index, and the other methods rest on that. Whether a click, an arrow key or
 * setItemIndex changes the choice, the group's buttonToggled signal moves the tab stop and then
 * reports the index.
 */
#include "settingswindow/radiogroup.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
    , buttons_(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    for (const QString &item : items) {
        auto *button = new QRadioButton(item, this);
        // The id is the number of buttons added before, so the first gets 0.
        buttons_->addButton(button, buttons_->buttons().size());
        button->installEventFilter(this);
        column->addWidget(button);
    }
    // Connected first, so the tab stop is right by the time listeners hear of the change. Going
    // from one button to another toggles both, so itemIndexChanged comes twice.
    connect(buttons_, &QButtonGroup::buttonToggled, this, &RadioGroup::updateTabStop);
    connect(buttons_, &QButtonGroup::buttonToggled, this,
            [this] { Q_EMIT itemIndexChanged(itemIndex()); });
    // Nothing has toggled yet, so the first stop is set by hand.
    updateTabStop();
}

// Qt's buttons move the focus alone while none of them is checked, which leaves the choice
// where it was; here an arrow always selects.
bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return QGroupBox::eventFilter(watched, event);
    }
    // Arrows may carry the keypad modifier; with Shift, Ctrl or Alt they are left to Qt.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QGroupBox::eventFilter(watched, event);
    const int from = buttons_->id(qobject_cast<QAbstractButton *>(watched));
    if (from < 0 || count() == 0)
        return QGroupBox::eventFilter(watched, event);
    // count() is added because % keeps a minus sign: of five buttons, Up from 0 gives (0 - 1 + 5)
    // % 5 = 4, and Down from 4 gives 0.
    QRadioButton *next = button((from + step + count()) % count());
    next->setChecked(true);
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void RadioGroup::updateTabStop()
{
    QAbstractButton *stop = buttons_->checkedButton();
    if (!stop)
        stop = button(0);
    // The others still take the focus by mouse, but Tab passes them. In an empty group stop is
    // null, which clears the proxy.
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
    // With no buttons both bounds are -1, so nothing is looked up.
    index = qBound(-1, index, count() - 1);
    if (index >= 0) {
        button(index)->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button go.
    if (QAbstractButton *checked = buttons_->checkedButton()) {
        // Exclusivity is lifted just for the unchecking, which reports -1; without its return two
        // buttons could be checked at once.
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}
