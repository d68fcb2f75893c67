#include "mainwindow/stateicons.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace {

struct Look
{
    const char16_t *themeName;
    QColor color;
    const char16_t *glyph;
};

Look lookOf(RowState state)
{
    switch (state) {
    case RowState::Rename:
        return {u"go-next", QColor(0x2e, 0x7d, 0x32), u"\u2192"};
    case RowState::Unchanged:
        return {u"emblem-default", QColor(0x75, 0x75, 0x75), u"="};
    case RowState::Duplicate:
        return {u"edit-copy", QColor(0xb2, 0x54, 0x00), u"2"};
    case RowState::Taken:
        return {u"dialog-warning", QColor(0xb2, 0x54, 0x00), u"!"};
    case RowState::Unusable:
        return {u"dialog-error", QColor(0xc6, 0x28, 0x28), u"\u00d7"};
    case RowState::Missing:
        return {u"dialog-question", QColor(0xc6, 0x28, 0x28), u"?"};
    }
    return {u"", QColor(), u""};
}

// A coloured disc with a sign on it, for systems without an icon theme.
QPixmap drawnIcon(RowState state)
{
    const QString key = u"vellmark-state-%1"_s.arg(int(state));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const Look look = lookOf(state);
    pixmap = QPixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.color);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf16(look.glyph));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QIcon stateIcon(RowState state)
{
    const QString name = QString::fromUtf16(lookOf(state).themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QIcon(drawnIcon(state));
}

QColor stateColor(RowState state)
{
    return lookOf(state).color;
}
