#pragma once

#include <QImage>
#include <QString>

namespace qelm::quillet {

// What a text-like box shows, decided by its tag: a case-insensitive
// substring test for "DATA", then for "FORMULA".
enum class BoxKind { Text, Data, Formula };

// One text, data or formula box of a report page. Positions and sizes are
// twips; colours 0x00BBGGRR (0xFFFFFF as BackColor means no fill).
struct LayoutBox
{
    double top = 0.0;
    double left = 0.0;
    double height = 0.0;
    double width = 0.0;
    QString caption;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;
    qint32 foreColor = 0;
    qint32 backColor = 0xFFFFFF;
    qint16 alignment = 0;   // 0 left, 1 right, 2 centre
    qint16 borderStyle = 0; // 1 single line
    QString tag;

    BoxKind kind() const;
    // A data box's statement: the tag after "DATA:" up to its last ".".
    QString statementName() const;
    // A data box's field: the tag after its last ".".
    QString fieldName() const;
};

// A picture box: its place, the picture it shows and the archive name the
// picture was read under.
struct LayoutPicture
{
    double top = 0.0;
    double left = 0.0;
    double height = 0.0;
    double width = 0.0;
    QImage image;
};

BoxKind boxKindOfTag(const QString &tag);

} // namespace qelm::quillet
