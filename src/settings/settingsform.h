#pragma once

#include "rules/renamesettings.h"

#include <QWidget>

class Tvellmarkmainform;

// Edits the rename settings and holds the active copy of them for the whole program.
class Tsettingsform final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tsettingsform)

public:
    explicit Tsettingsform(Tvellmarkmainform *mainform, QWidget *parent = nullptr);

    const RenameSettings &renameSettings() const { return settings_; }

    void FormCreate();

private:
    Tvellmarkmainform *mainform_;
    RenameSettings settings_;
};
