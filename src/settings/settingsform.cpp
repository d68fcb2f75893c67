#include "settings/settingsform.h"

using namespace Qt::StringLiterals;

Tsettingsform::Tsettingsform(Tvellmarkmainform *mainform, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , mainform_(mainform)
{
    setObjectName(u"settingsform"_s);
    setWindowTitle(u"Settings"_s);
    // Only the main window keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void Tsettingsform::FormCreate() {}
