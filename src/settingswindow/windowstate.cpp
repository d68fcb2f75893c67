/*
 * Copies the values of a window's controls into a section of an INI file and back, with each
 * control's object name as its key. Both directions share one recursive walk over the window's
 * child objects, which hands the named controls to saveControl or loadControl; these choose the
 * form of the entry by the control's class. The class list in isControl and the two cast chains
 * must agree, since the walk passes on only what isControl accepts. The overloads without a path
 * need initLocations to have run, because it sets the settings file's path.
 */
#include "settingswindow/windowstate.h"

#include "settingsfile/guardedsettingsfile.h"
#include "settingsfile/inifile.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/numberedit.h"
#include "settingswindow/radiogroup.h"
#include "startup/locations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QSlider>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Date and time as days since 30 December 1899, the time of day as the fraction. Before that
// day the whole days count backwards while the fraction still counts forwards from midnight.
constexpr double kMsecsPerDay = 86400000.0;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// The time of day is subtracted before the epoch, so that the whole part still names the date: 29
// December 1899, 06:00 is day -1 and gives -1.25, while 31 December 1899, 06:00 gives 1.25.
double toDays(const QDateTime &dateTime)
{
    const qint64 days = epoch().daysTo(dateTime.date());
    const double time = dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
    return days >= 0 ? double(days) + time : double(days) - time;
}

std::optional<QDateTime> fromDays(double value)
{
    // Far beyond any calendar a date-time control shows.
    if (!std::isfinite(value) || std::abs(value) > 1e8)
        return std::nullopt;
    const double whole = std::trunc(value);
    // The sign belongs to the day count alone: -1.25 splits into day -1 and 0.25 of a day, which
    // is 06:00 on 29 December 1899.
    qint64 msecs = qRound64(std::abs(value - whole) * kMsecsPerDay);
    QDate date = epoch().addDays(qint64(whole));
    // Rounding can reach a full day, which QTime cannot hold: 2.999999999999 rounds to 86400000 ms
    // and becomes midnight of day 3.
    if (msecs >= qint64(kMsecsPerDay)) {
        msecs = 0;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

bool isControl(const QObject *object)
{
    // An action without a check mark has no state to save, so the walk treats it like a container.
    if (const auto *action = qobject_cast<const QAction *>(object))
        return action->isCheckable();
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const LabeledEdit *>(object) ||
           qobject_cast<const QComboBox *>(object) || qobject_cast<const QCheckBox *>(object) ||
           qobject_cast<const RadioGroup *>(object) || qobject_cast<const QListWidget *>(object) ||
           qobject_cast<const QDateTimeEdit *>(object) || qobject_cast<const QSlider *>(object);
}

// The window's controls in creation order. A control is not looked into, so the parts it is made
// of count as nothing of their own; Qt's own unnamed or "qt_" helpers have no key to go under.
template<typename Visit>
void forEachControl(const QObject *parent, const Visit &visit)
{
    // Held as a copy, so the loop's list stays the same if a slot set off by a restored value adds
    // children.
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        if (!isControl(child)) {
            forEachControl(child, visit);
            continue;
        }
        // Names must be unique across the whole window, not just within one container, since the
        // key carries nothing of the parent.
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(u"qt_"))
            visit(child, name);
    }
}

void saveControl(IniFile &ini, const QString &section, QObject *control, const QString &key)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        ini.writeString(section, key, edit->text());
        // A NumberEdit is a QLineEdit too; its number goes under the same key after the text,
        // because loadControl reads it back as a number.
        if (auto *number = qobject_cast<NumberEdit *>(control))
            ini.writeFloat(section, key, number->value());
    } else if (auto *labeled = qobject_cast<LabeledEdit *>(control)) {
        ini.writeString(section, key, labeled->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        ini.writeString(section, key, combo->currentText());
        // A combo box named "mode" uses two keys, "mode" for the text and "modeI" for the index.
        ini.writeInteger(section, key + u'I', combo->currentIndex());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        ini.writeBool(section, key, check->isChecked());
    } else if (auto *group = qobject_cast<RadioGroup *>(control)) {
        ini.writeInteger(section, key, group->itemIndex());
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        // Only the row number is kept, so the list must be filled in the same order before
        // loading; -1 means no current row.
        ini.writeInteger(section, key, list->currentRow());
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        ini.writeBool(section, key, action->isChecked());
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(control)) {
        ini.writeFloat(section, key, toDays(picker->dateTime()));
    } else if (auto *slider = qobject_cast<QSlider *>(control)) {
        ini.writeInteger(section, key, slider->value());
    }
}

// Every read falls back on the control's current value, so a missing or unreadable entry
// changes nothing.
void loadControl(const IniFile &ini, const QString &section, QObject *control, const QString &key)
{
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Index first, then text: on an editable box the index would overwrite typed text, and on
        // a fixed list a text no longer found leaves the index's choice standing.
        combo->setCurrentIndex(ini.readInteger(section, key + u'I', combo->currentIndex()));
        combo->setCurrentText(ini.readString(section, key, combo->currentText()));
    } else if (auto *labeled = qobject_cast<LabeledEdit *>(control)) {
        labeled->setText(ini.readString(section, key, labeled->text()));
    } else if (auto *number = qobject_cast<NumberEdit *>(control)) {
        // Tested ahead of QLineEdit, whose cast a NumberEdit would pass as well.
        number->setValue(ini.readFloat(section, key, number->value()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(ini.readString(section, key, edit->text()));
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setChecked(ini.readBool(section, key, check->isChecked()));
    } else if (auto *group = qobject_cast<RadioGroup *>(control)) {
        group->setItemIndex(ini.readInteger(section, key, group->itemIndex()));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        list->setCurrentRow(ini.readInteger(section, key, list->currentRow()));
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        action->setChecked(ini.readBool(section, key, action->isChecked()));
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(control)) {
        const double days = ini.readFloat(section, key, toDays(picker->dateTime()));
        if (const std::optional<QDateTime> dateTime = fromDays(days))
            picker->setDateTime(*dateTime);
    } else if (auto *slider = qobject_cast<QSlider *>(control)) {
        // QSlider bounds the value to its range, so the range must be set before loading: 80 in a
        // slider from 0 to 50 ends as 50.
        slider->setValue(ini.readInteger(section, key, slider->value()));
    }
}

} // namespace

void saveWindowState(QWidget *window, const QString &filePath, const QString &section)
{
    // Starts from the file's present content, so that other windows' sections are carried over
    // into the rewritten file.
    IniFile ini = IniFile::load(filePath);
    markWritten(ini, section);
    forEachControl(window, [&](QObject *control, const QString &key) {
        saveControl(ini, section, control, key);
    });
    ini.save(filePath);
}

void saveWindowState(QWidget *window)
{
    saveWindowState(window, settingsFilePath(), window->objectName());
}

bool loadWindowState(QWidget *window, const QString &filePath, const QString &section)
{
    const IniFile ini = loadRestoring(filePath);
    const bool present = sectionWritten(ini, section);
    if (present) {
        forEachControl(window, [&](QObject *control, const QString &key) {
            loadControl(ini, section, control, key);
        });
    }
    return present;
}

bool loadWindowState(QWidget *window)
{
    return loadWindowState(window, settingsFilePath(), window->objectName());
}
