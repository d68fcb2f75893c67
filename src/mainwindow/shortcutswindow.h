#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QTreeWidget;

// Every key of the main window in one list, beside it.
class ShortcutsWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutsWindow)

public:
    // Each entry: the keys, and what they do.
    using Keys = QList<std::pair<QString, QString>>;

    explicit ShortcutsWindow(const Keys &keys, QWidget *parent = nullptr);

    Keys keys() const { return keys_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Keys keys_;
};
