#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class LabeledEdit;
class QWidget;

// Places a window's controls by hand, as designed for the default font (9 pt at 96 pixels per
// inch), and grows the places and sizes with a bigger font, so that no text is cut: every size
// is scaled by the font's height against the default one, no control is smaller than its size
// hint, and controls that grew push the ones below them down. The controls of a second column
// are designed from its left edge, which stands right of the widest control of the first.
class DesignedPlacement final
{
    Q_DISABLE_COPY_MOVE(DesignedPlacement)

public:
    DesignedPlacement(QWidget *window, QSize designedSize);

    void add(QWidget *control, const QRect &designed, int column = 0);
    // designedEdit is the edit's rectangle; the label stands above it.
    void add(LabeledEdit *control, const QRect &designedEdit, int column = 0);
    // Makes every labelled edit of the first column wide enough to show this text whole, and the
    // window with them.
    void fitEditsTo(const QString &text) { fitText_ = text; }

    // Places everything for the window's current font.
    void apply();

    // How much bigger than the default font the window's font is; 1 at most sizes below.
    double scale() const;

private:
    struct Control
    {
        QWidget *widget;
        LabeledEdit *labeled; // or null
        QRect designed;
        int column;
    };

    int editWidthFor(const LabeledEdit *control) const;

    QWidget *window_;
    QSize designedSize_;
    QString fitText_;
    QList<Control> controls_;
};
