#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <string>
#include <vector>

// File masks as users of wildcard searches know them: "*" stands for any run of characters,
// "?" for one character, letters compare without regard to case, "*.*" matches every name and an
// empty mask matches nothing. Names are native bytes; a name that is not ASCII is compared as the
// text the list shows for it, so "?" stands for one character, not one byte.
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
