#pragma once

#include "twips.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

namespace qelm {

// The operations of the Printer and PictureBox objects that late-bound hosts
// and report layouts draw through. Every printed page, preview and picture of
// the suite is drawn through this interface; all positions and sizes are twips
// (1440 to the inch) from the top-left corner of the drawing area (for a
// printer, its printable area), y growing downwards; colours are 0x00BBGGRR
// values (values with the top bit set name system colours).
//
// Text is measured once, at a fixed resolution, never on the device, and a
// text is drawn with its top-left corner where it was asked for, so the same
// drawing lands on the same twips on paper, in a PDF and in a preview.
class DrawingSurface
{
public:
    DrawingSurface() = default;
    DrawingSurface(const DrawingSurface &) = delete;
    DrawingSurface &operator=(const DrawingSurface &) = delete;
    virtual ~DrawingSurface();

    // Font of the next text. An empty name means Arial.
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0; // points
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;

    quint32 foreColor = 0x000000; // text, lines and outlines given no colour
    // Interior of outlines (box) and circles while fillStyle is 0 (solid);
    // 1, the default, leaves them empty.
    quint32 fillColor = 0x000000;
    int fillStyle = 1;
    // Pen width in pixels of a 96-dpi screen (15 twips each), whatever the
    // device, so a line is as thick on paper as in the preview.
    int drawWidth = 1;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible,
    // 6 inside solid; the broken styles apply only at drawWidth 1.
    int drawStyle = 0;
    // 13 copies the pen; 1 draws every line and fill black, 16 white. Other
    // modes draw as 13.
    int drawMode = 13;

    double currentX = 0.0;
    double currentY = 0.0;

    // The current font as a QFont, and the font fields from one (assigning
    // a control's font).
    QFont font() const;
    void setFont(const QFont &font);

    // What one text may lay out: a line is cut after MaxLineLength characters
    // and a text after MaxLines lines, far more than a sheet can show.
    static constexpr qsizetype MaxLineLength = 4000;
    static constexpr qsizetype MaxLines = 2000;

    // Size of a text in the current font, the same on every surface. A text
    // with line breaks measures as its widest line and as many lines high.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = QStringLiteral("Ag")) const;
    // The distance printText moves down by per line.
    double lineHeight() const;

    // A line from (x1, y1) to (x2, y2) in foreColor or the given colour; the
    // current point moves to (x2, y2).
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, quint32 color);
    // A rectangle outline with corners (x1, y1) and (x2, y2), filled with
    // fillColor when fillStyle is 0; the current point moves to (x2, y2).
    void box(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, quint32 color);
    // A rectangle filled with one colour; the current point moves to (x2, y2).
    void filledBox(double x1, double y1, double x2, double y2, quint32 color);
    // A circle, ellipse or arc around (x, y). Angles are radians, counter-
    // clockwise from the positive x axis; the arc runs counter-clockwise from
    // start to end, and equal angles give the whole figure. A negative angle
    // also draws the radius to that angle (a pie; filled as a box is when
    // both are negative). aspect is height over width: below 1 the radius is
    // the horizontal one, above 1 the vertical one. The current point moves
    // to the centre.
    void circle(double x, double y, double radius, quint32 color, double start = 0.0,
                double end = 0.0, double aspect = 1.0);

    // Prints the text at the current point in the current font and
    // foreColor. A line break starts the next line at x = 0. With newLine the
    // current point ends at the start of the next line (currentX 0);
    // otherwise it ends just after the text, as "Print text;" did.
    void printText(const QString &text, bool newLine = true);
    // Draws the text with its top-left corner at (x, y), further lines below
    // it at the same x; leaves the current point alone.
    void drawText(double x, double y, const QString &text);
    // Puts the text where drawText would, without ink: where the output
    // keeps its text (a PDF) the words can be found and copied there, over a
    // picture that shows them. A surface that keeps no text draws nothing.
    void drawUnseenText(double x, double y, const QString &text);

    // Draws a picture scaled into the box at (x, y). A width or height of 0
    // takes the picture's natural size, one pixel to 15 twips (a 96-dpi
    // screen); a negative one mirrors the picture. The source is a part of
    // the picture in twips of that natural size; a source width or height of
    // 0 runs to the picture's edge.
    void paintPicture(const QImage &picture, double x, double y, double width = 0.0,
                      double height = 0.0, double sourceX = 0.0, double sourceY = 0.0,
                      double sourceWidth = 0.0, double sourceHeight = 0.0);

    // Draws a picture as large as fits the box at (x, y) with its proportions
    // kept, centred in the box; the rest of the box stays as it was.
    void paintPictureWithin(const QImage &picture, double x, double y, double width, double height);

    // Clears the surface (a picture to its background, a printer's page to
    // white) and moves the current point to (0, 0).
    void clear();
    // Starts a new page; the current point goes to (0, 0).
    void newPage();
    // Finishes the document; false when the output could not be written.
    // Page numbers start again at 1.
    bool endDoc();
    // Abandons the document after a drawing failed: a printer sends nothing
    // and writes no file. Page numbers start again at 1.
    void killDoc();

    // Size of the drawing area in twips.
    virtual double width() const = 0;
    virtual double height() const = 0;
    // True for a printer; callers that size a picture or choose a page
    // orientation ask this.
    virtual bool isPrinter() const { return false; }
    // Twips of one device pixel where the output is pixels (a picture, a
    // screen); 0 where it is drawn exactly (printers, PDF, recordings).
    // Drawings that must scan (barcodes) put their edges on whole pixels.
    virtual double pixelTwips() const { return 0.0; }
    int page() const { return m_page; }

    static constexpr double twipsPerInch = kTwipsPerInch;
    static constexpr double twipsPerPixel = qelm::twipsPerPixel(kDefaultDpi);

protected:
    struct Pen
    {
        quint32 color = 0;
        double width = twipsPerPixel; // twips
        int style = 0;                // as drawStyle; 5 draws nothing
    };
    struct Fill
    {
        bool filled = false;
        quint32 color = 0;
    };
    struct Arc
    {
        QPointF centre;
        double radiusX = 0.0;
        double radiusY = 0.0;
        double start = 0.0; // radians, counter-clockwise
        double span = 0.0;  // radians, counter-clockwise, up to 2 pi
        bool whole = true;
        bool radiusAtStart = false;
        bool radiusAtEnd = false;
    };
    // One line of text laid out in the current font at the fixed
    // resolution: glyph positions in twips from the text's top-left corner,
    // and the underline and strike-out bars as rectangles.
    struct TextLine
    {
        QList<QGlyphRun> runs;
        QList<QRectF> bars;
        double width = 0.0;
    };
    TextLine layoutLine(const QString &text) const;
    // The font as text is laid out and measured, at the fixed resolution.
    QFont layoutFont() const;

    // The device's part. Coordinates are twips; colours already follow
    // drawMode.
    virtual void doLine(const QLineF &line, const Pen &pen) = 0;
    virtual void doBox(const QRectF &rect, const Pen &pen, const Fill &fill) = 0;
    virtual void doFilledBox(const QRectF &rect, quint32 color) = 0;
    virtual void doArc(const Arc &arc, const Pen &pen, const Fill &fill) = 0;
    // One line of text (no line breaks) in the current font and foreColor.
    virtual void doText(const QPointF &topLeft, const QString &text) = 0;
    // One line of text in the current font that leaves no ink.
    virtual void doUnseenText(const QPointF &, const QString &) {}
    // source is in the picture's pixels, target in twips (normalised).
    virtual void doPicture(const QImage &picture, const QRectF &target, const QRectF &source) = 0;
    virtual void doClear() = 0;
    virtual void doNewPage() = 0;
    virtual bool doEndDoc() = 0;
    virtual void doKillDoc() {}

private:
    // Each line of the text drawn by draw, further lines below the first.
    void drawLines(double x, double y, const QString &text,
                   void (DrawingSurface::*draw)(const QPointF &, const QString &));
    Pen currentPen(quint32 color) const;
    Fill currentFill() const;
    quint32 modeColor(quint32 color) const;

    int m_page = 1;
};

} // namespace qelm
