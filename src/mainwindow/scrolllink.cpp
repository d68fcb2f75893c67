#include "mainwindow/scrolllink.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void linkVerticalScrolling(QAbstractScrollArea *first, QAbstractScrollArea *second)
{
    QScrollBar *a = first->verticalScrollBar();
    QScrollBar *b = second->verticalScrollBar();
    // Setting the value it already has emits nothing, so the two cannot bounce.
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}
