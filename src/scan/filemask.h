#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <string>
#include <vector>

// File masks as users of wildcard searches know them: "*" any run, "?" one character (of the text
// the list shows, not one byte), letters without regard to case, "*.*" every name, "" none.
class FileMaskList final
{
public:
    explicit FileMaskList(const QStringList &masks);

    qsizetype count() const { return qsizetype(masks_.size()); }
    // False when every mask is empty, so that no name can ever match.
    bool canMatch() const;
    // Position of the first mask that matches the name, or -1 when none does.
    qsizetype firstMatch(QByteArrayView name) const;

private:
    struct Mask
    {
        enum Kind
        {
            Nothing,
            Everything,
            Pattern
        } kind = Nothing;
        bool ascii = false;
        QByteArray bytes;      // ASCII masks only: lower-cased
        std::u32string folded; // case-folded code points, for names that are not ASCII
    };

    std::vector<Mask> masks_;
};

// One mask against one name, for callers that test a single name.
bool matchesMask(const QString &mask, QByteArrayView name);
