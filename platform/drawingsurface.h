#pragma once

#include <QImage>
#include <QString>

namespace qelm {

// The operations of the original printer and picture objects. Every printed
// page, preview and picture of the suite is drawn through this interface;
// all positions and sizes are twips (1440 to the inch) from the top-left
// corner of the printable area, colours 0x00BBGGRR values.
class DrawingSurface
{
public:
    virtual ~DrawingSurface();

    // Font of the next text.
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0; // points
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;

    quint32 foreColor = 0x000000;  // text and lines
    quint32 fillColor = 0x000000;  // filled boxes when no colour is given
    int drawWidth = 1;             // line width in device pixels of a 96-dpi screen

    double currentX = 0.0;
    double currentY = 0.0;

    // Size of a text in the current font, the same on every surface: text is
    // measured at a fixed resolution, never on the device.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = QStringLiteral("Ag")) const;

    // A line from (x1, y1) to (x2, y2); moves the current point to its end.
    virtual void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, quint32 color);
    // An empty rectangle, and a rectangle filled with one colour.
    virtual void box(double x1, double y1, double x2, double y2, quint32 color);
    virtual void filledBox(double x1, double y1, double x2, double y2, quint32 color);

    // Prints the text at the current point. With newLine the current point
    // moves to the start of the next line (currentX back to 0), otherwise it
    // moves to the end of the text, as "Print text;" did.
    virtual void printText(const QString &text, bool newLine = true);
    // Draws the text with its top-left corner at (x, y); leaves the current
    // point alone.
    virtual void drawText(double x, double y, const QString &text) = 0;

    // Draws a picture scaled into the given rectangle; a width or height of 0
    // takes the picture's own size at 96 dpi.
    virtual void paintPicture(const QImage &picture, double x, double y,
                              double width = 0, double height = 0) = 0;

    // Clears the surface to white (pictures) or the page (printers).
    virtual void clear() = 0;
    virtual void newPage() = 0;
    // Finishes the document; false when the output could not be written.
    virtual bool endDoc() = 0;

    // Size of the drawing area in twips.
    virtual double width() const = 0;
    virtual double height() const = 0;
    int page() const { return m_page; }

protected:
    virtual void drawLine(double x1, double y1, double x2, double y2, quint32 color) = 0;
    virtual void drawBox(double x1, double y1, double x2, double y2, quint32 color,
                         bool filled) = 0;
    int m_page = 1;
};

} // namespace qelm
