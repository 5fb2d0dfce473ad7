#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace qelm {

class DrawingSurface;

// A drawing surface as an object with the members of a Printer or a PictureBox
// object, for callers that reach a surface late bound (a host
// calling ctlRotavo.CreateRosterOutput, a report drawing on a preview).
// Positions and sizes are twips, colours 0x00BBGGRR values.
class SurfaceObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Width READ Width)
    Q_PROPERTY(double Height READ Height)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(double CurrentX READ CurrentX WRITE setCurrentX)
    Q_PROPERTY(double CurrentY READ CurrentY WRITE setCurrentY)

public:
    // A face for a surface that stays its owner's.
    explicit SurfaceObject(DrawingSurface *surface, QObject *parent = nullptr);
    // A face that owns its surface.
    explicit SurfaceObject(std::unique_ptr<DrawingSurface> surface, QObject *parent = nullptr);
    ~SurfaceObject() override;

    DrawingSurface *surface() const { return m_surface; }

    double Width() const;
    double Height() const;
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double size);
    bool FontBold() const;
    void setFontBold(bool bold);
    bool FontItalic() const;
    void setFontItalic(bool italic);
    bool FontUnderline() const;
    void setFontUnderline(bool underline);
    qint32 ForeColor() const;
    void setForeColor(qint32 color);
    double CurrentX() const;
    void setCurrentX(double x);
    double CurrentY() const;
    void setCurrentY(double y);

    // Prints the text at the print position and moves to the next line.
    Q_INVOKABLE void Print(const QString &text = QString());
    // The Line statement: flags "" a line, "B" a box, "BF" a
    // filled box; a colour below 0 takes ForeColor.
    Q_INVOKABLE void Line(double x1, double y1, double x2, double y2, qint32 color = -1,
                          const QString &flags = QString());
    Q_INVOKABLE double TextWidth(const QString &text) const;
    Q_INVOKABLE double TextHeight(const QString &text) const;
    Q_INVOKABLE void Cls();
    Q_INVOKABLE void NewPage();
    // False when the output could not be written.
    Q_INVOKABLE bool EndDoc();
    // Abandons the document: nothing is printed.
    Q_INVOKABLE void KillDoc();

private:
    DrawingSurface &require(const char *member) const;

    DrawingSurface *m_surface = nullptr;
    std::unique_ptr<DrawingSurface> m_owned;
};

} // namespace qelm
