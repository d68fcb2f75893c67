#include "mainwindow/stateicons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Contrast that text needs against its background (WCAG 2, level AA).
constexpr double minimumContrast = 4.5;

struct Look
{
    QColor hue; // as seen on a white background
    const char16_t *sign;
};

Look lookOf(RowState state)
{
    switch (state) {
    case RowState::Rename:
        return {QColor(0x2e, 0x7d, 0x32), u"\u2192"};
    case RowState::Unchanged:
        return {QColor(0x75, 0x75, 0x75), u"="};
    case RowState::Duplicate:
        return {QColor(0xb2, 0x54, 0x00), u"2"};
    case RowState::Taken:
        return {QColor(0x8e, 0x24, 0xaa), u"!"};
    case RowState::Unusable:
        return {QColor(0xc6, 0x28, 0x28), u"\u00d7"};
    case RowState::Missing:
        return {QColor(0x15, 0x65, 0xc0), u"?"};
    }
    return {QColor(Qt::gray), u""};
}

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// The hue at that lightness (0 black, 1 white), its saturation kept.
QColor atLightness(const QColor &hue, double lightness)
{
    const QColor hsl = hue.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).toRgb();
}

// The palette of the view that paints the icon, else the program's.
QPalette paletteOf(const QPainter *painter)
{
    if (painter && painter->device() && painter->device()->devType() == QInternal::Widget)
        return static_cast<const QWidget *>(painter->device())->palette();
    return QGuiApplication::palette();
}

// Draws itself at the size and pixel ratio of the painter it is given, so it is sharp at every
// scale, and takes its colours from the background it lands on.
class StateIconEngine final : public QIconEngine
{
public:
    explicit StateIconEngine(RowState state)
        : state_(state)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = paletteOf(painter);
        // The state's own colour, as on the row's background; on a selected row a ring in the
        // selection's text colour sets it off from the highlight.
        const QColor background = palette.color(QPalette::Base);
        if (background != background_) {
            background_ = background;
            disc_ = stateColor(state_, background);
        }
        QColor disc = disc_;
        if (mode == QIcon::Disabled)
            disc.setAlphaF(0.4f);
        const QColor sign = contrastRatio(disc, Qt::white) >= contrastRatio(disc, Qt::black)
                                ? Qt::white
                                : Qt::black;
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2,
                            rect.y() + (rect.height() - side) / 2, side, side);
        const qreal inset = side / 16;

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        if (mode == QIcon::Selected) {
            painter->setPen(QPen(palette.color(QPalette::HighlightedText), qMax(1.0, inset)));
        } else {
            painter->setPen(Qt::NoPen);
        }
        painter->setBrush(disc);
        painter->drawEllipse(square.adjusted(inset, inset, -inset, -inset));
        QFont font = painter->font();
        font.setPixelSize(qMax(1, qRound(side * 0.7)));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(sign);
        painter->drawText(square, Qt::AlignCenter, stateSign(state_));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new StateIconEngine(state_); }
    QString key() const override { return u"vellmark-state"_s; }

private:
    RowState state_;
    // The colour for the background met last, which is nearly always the next one too.
    QColor background_;
    QColor disc_;
};

} // namespace

QIcon stateIcon(RowState state)
{
    return QIcon(new StateIconEngine(state));
}

QString stateSign(RowState state)
{
    return QString::fromUtf16(lookOf(state).sign);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The state's hue as near its own lightness as the contrast allows: darker on a light
// background, lighter on a dark one.
QColor stateColor(RowState state, const QColor &background)
{
    const QColor hue = lookOf(state).hue;
    if (contrastRatio(hue, background) >= minimumContrast)
        return hue;
    const double start = hue.toHsl().lightnessF();
    // Towards black or white, whichever can stand further apart from the background.
    const bool lighter =
        contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    double near = start;
    double far = lighter ? 1.0 : 0.0;
    if (contrastRatio(atLightness(hue, far), background) < minimumContrast)
        return atLightness(hue, far);
    for (int step = 0; step < 20; ++step) {
        const double middle = (near + far) / 2;
        if (contrastRatio(atLightness(hue, middle), background) >= minimumContrast)
            far = middle;
        else
            near = middle;
    }
    return atLightness(hue, far);
}
