#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace qelm {

// Reads what a person typed into a date or time box against the box's display
// format ("dd/MM/yyyy", "HH:mm", "dd/MM/yyyy HH:mm"), with no help from the
// value the box showed: a day the shown month lacks stays the day typed, and
// a date that does not exist is no date.
//
// A text is a run of fields, one for each section of the format, made of
// digits; any other character that is not a letter (/ . - : or a space)
// separates them. A field that has as many digits as its section takes
// (two for a day, four for a year) is full, and the next digit starts the
// next field. How a separator counts depends on how the text was made:
// - Whole: the person typed the whole value from nothing. A separator closes
//   the field it follows, but one that comes when no digit has been typed
//   into the field yet (after a full field) is the one the person typed to
//   close that full field, and counts for nothing: "5/3/2027" and
//   "05032027" are both 5 March 2027.
// - InPlace: the text is the box's own with one part corrected. Every
//   separator stands where the format put it and moves on to the next field,
//   also after an empty one, so "16//2026" is a month left out.
class TypedDateTime
{
public:
    enum class Mode { Whole, InPlace };

    explicit TypedDateTime(const QString &displayFormat);

    // False for a format with a section that is not typed as digits (month
    // or day names, AM/PM, a time zone): such a box is left to take its
    // typing as Qt's box does.
    bool isSupported() const { return m_supported; }
    bool hasDate() const { return m_hasDate; }
    bool hasTime() const { return m_hasTime; }

    // Whether the text holds the whole value, so that nothing more is to
    // come: a whole typing once it has every field and the last one is full
    // ("5/3/2027"); a correction in place once every field is full.
    bool isComplete(const QString &text, Mode mode) const;

    // The value the text spells. A whole typing that stopped early (the
    // person pressed Tab after "20" or "20/11") takes the sections it did
    // not reach from shown. Invalid when the text is not a value of the
    // format: a date or time that does not exist, a field missing or too
    // long, a letter, or a missing section with no shown value to take it
    // from.
    QDateTime read(const QString &text, Mode mode, const QDateTime &shown) const;

    // The section of the field the character before position belongs to;
    // -1 before the first character or when the text is not made of fields.
    int sectionBefore(const QString &text, int position, Mode mode) const;
    int sectionCount() const { return int(m_sections.size()); }

private:
    enum class Kind { Day, Month, Year, ShortYear, Hour, Minute, Second, Millisecond };
    struct Section
    {
        Kind kind;
        int digits; // a full field's length
    };

    // The fields of the text, or false when it is no run of fields.
    bool fields(const QString &text, Mode mode, QStringList *out, int stopAt = -1,
                int *lastField = nullptr) const;

    QList<Section> m_sections;
    bool m_supported = true;
    bool m_hasDate = false;
    bool m_hasTime = false;
};

} // namespace qelm
