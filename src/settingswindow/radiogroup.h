#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons in one column, read and set by the index of the selected
// button; -1 stands for none. The group is one stop of the tab chain: Tab lands on the checked
// button (on the first while none is), and the arrow keys select the next or the previous
// button, round the group, as in any radio group.
class RadioGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioGroup)

public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int count() const;
    QRadioButton *button(int index) const;

    int itemIndex() const;
    // Indexes outside -1 .. count() - 1 are clamped to that range.
    void setItemIndex(int index);

Q_SIGNALS:
    // A button was checked or unchecked, by the user or by setItemIndex.
    void itemIndexChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabStop();

    QButtonGroup *buttons_;
};
