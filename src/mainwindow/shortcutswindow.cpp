/*
 * Fills a two-column table once, in the constructor, and keeps a copy of the entries for keys().
 * Nothing refreshes the table later, so changed shortcuts need a new window.
 */
#include "mainwindow/shortcutswindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ShortcutsWindow::ShortcutsWindow(const Keys &keys, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , keys_(keys)
{
    setObjectName(u"ShortcutsWindow"_s);
    setWindowTitle(tr("Keyboard Shortcuts"));
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *table = new QTreeWidget(this);
    table->setObjectName(u"ShortcutsList"_s);
    table->setRootIsDecorated(false);
    table->setHeaderLabels({tr("Keys"), tr("What they do")});
    for (const auto &[key, what] : keys)
        table->addTopLevelItem(new QTreeWidgetItem({key, what}));
    // The key column fits its longest entry; the last column takes the remaining width, as tree
    // headers do by default.
    table->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addWidget(buttons);
    resize(820, 520);
}

void ShortcutsWindow::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
