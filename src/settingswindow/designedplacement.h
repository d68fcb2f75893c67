#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class LabeledEdit;
class QWidget;

// Places a window's controls as designed for the default font and grows them with a bigger one,
// so that no text is cut: sizes scale with the font's height, none is below its size hint, grown
// controls push those below them down, and a second column stands right of the first's widest.
class DesignedPlacement final
{
    Q_DISABLE_COPY_MOVE(DesignedPlacement)

public:
    DesignedPlacement(QWidget *window, QSize designedSize);

    void add(QWidget *control, const QRect &designed, int column = 0);
    // designedEdit is the edit's rectangle; the label stands above it.
    void add(LabeledEdit *control, const QRect &designedEdit, int column = 0);
    // A control right beside the one added before it (a button that goes with an edit): as
    // high as that one and at its height, whatever the font.
    void addBeside(QWidget *control, int designedWidth);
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
        bool beside = false;
    };

    int editWidthFor(const LabeledEdit *control) const;

    QWidget *window_;
    QSize designedSize_;
    QString fitText_;
    QList<Control> controls_;
};
