#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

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
// - Whole: the person typed the text from nothing. A separator closes the
//   field it follows, but one that comes when no digit has been typed into
//   the field yet (after a full field) is the one the person typed to close
//   that full field, and counts for nothing: "5/3/2027" and "05032027" are
//   both 5 March 2027.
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
    int sectionCount() const { return int(m_sections.size()); }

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

    // Whether the text has a four-digit year typed with fewer digits ("27"
    // for 2027): a year the box cannot tell.
    bool hasShortYear(const QString &text, Mode mode) const;

    // The section of the field the character before position belongs to;
    // -1 before the first character or when the text is not made of fields.
    int sectionBefore(const QString &text, int position, Mode mode) const;

    // The section a caret at position stands in, in a box's own text: the
    // one whose digit is just before it (a caret behind a section's last
    // digit is in that section), else the one whose digit comes next (a
    // caret in front of a section, or just after a separator, is in the
    // section after it). -1 when the text has no digits or is not made of
    // fields.
    int sectionAtCaret(const QString &shownText, int position) const;
    // The section of the first digit at or after position (the first
    // character of a selection); the last section when none follows.
    int sectionFrom(const QString &shownText, int position) const;

    // A typing that began in section first of the box's own text shownText:
    // the typed fields (read as a whole typing) replace that section and the
    // ones after it they reach, and the other sections keep the text shown.
    struct Merged
    {
        QString text;      // the box's text with the typed fields in it
        int caret = 0;     // just after what was typed, in text
        int last = 0;      // the section the typing reached
        bool done = false; // the first section is full, or closed by a separator
    };
    // Nothing when the typing runs past the last section, holds a letter, or
    // shownText is not made of fields.
    std::optional<Merged> merge(const QString &typed, int first, const QString &shownText) const;

private:
    enum class Kind { Day, Month, Year, ShortYear, Hour, Minute, Second, Millisecond };
    struct Section
    {
        Kind kind;
        int digits; // a full field's length
    };
    struct Fields
    {
        QStringList text;     // one a section
        QList<int> start;     // where each field begins in the text (InPlace)
        QList<int> end;       // where each field ends
        int at = 0;           // the section the next digit would go to
        int last = -1;        // the section of the last digit
        QList<int> sectionOf; // of each character: its digit's section, or -1
    };

    // The fields of the text from section first on, or nothing when it is
    // no run of fields.
    std::optional<Fields> fields(const QString &text, Mode mode, int first = 0) const;

    QList<Section> m_sections;
    bool m_supported = true;
    bool m_hasDate = false;
    bool m_hasTime = false;
};

} // namespace qelm
